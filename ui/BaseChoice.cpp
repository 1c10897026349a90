/*
 * Holds this run's location in one static string, apart from the one QSettings keeps for the next
 * start. atStart() fills it from the given or the kept location; setCurrent() alone leaves the
 * settings untouched.
 */
#include "ui/BaseChoice.h"
#include "base/Connection.h"

#include <QFileInfo>
#include <QSettings>

namespace baseChoice {

namespace {
const QString key = QStringLiteral("base/location");

QString &currentLocation()
{
    static QString location = Connection::defaultBase();
    return location;
}
}

QString current()
{
    return currentLocation();
}

void setCurrent(const QString &location)
{
    currentLocation() = location;
}

QString atStart(const std::optional<QString> &given)
{
    if (given)
        keep(*given);
    // The run uses the location as given; only the kept copy loses its password.
    setCurrent(given ? *given : kept());
    return current();
}

QString kept()
{
    const QString location = QSettings(QStringLiteral("tarvella"), QStringLiteral("tarvella")).value(key).toString();
    return location.isEmpty() ? Connection::defaultBase() : location;
}

void keep(const QString &location)
{
    // The default base is kept as an absent entry, which kept() reads back as the default.
    QSettings s(QStringLiteral("tarvella"), QStringLiteral("tarvella"));
    if (location == Connection::defaultBase())
        s.remove(key);
    else if (Connection::isServer(location))
        s.setValue(key, Connection::withoutPassword(location));
    else
        // A file the next start finds wherever it is started from.
        s.setValue(key, QFileInfo(location).absoluteFilePath());
}

} // namespace baseChoice
