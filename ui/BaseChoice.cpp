/*
 * Keeps the chosen base in the program's settings between runs; at start, a base given for this
 * run replaces the kept one.
 */
#include "ui/BaseChoice.h"

#include <QSettings>

namespace baseChoice {

namespace {
const QString key = QStringLiteral("base/location");
}

BaseLocation atStart(const std::optional<BaseLocation> &given)
{
    if (given)
        keep(*given);
    return given ? *given : kept();
}

BaseLocation kept()
{
    const QString location = QSettings(QStringLiteral("tarvella"), QStringLiteral("tarvella")).value(key).toString();
    return location.isEmpty() ? BaseLocation() : BaseLocation(location);
}

void keep(const BaseLocation &location)
{
    QSettings s(QStringLiteral("tarvella"), QStringLiteral("tarvella"));
    // The default is stored as no entry: kept() then reads an empty string and returns
    // BaseLocation().
    if (location.isDefault())
        s.remove(key);
    else
        s.setValue(key, location.kept());
}

} // namespace baseChoice
