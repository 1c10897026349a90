/*
 * Finds a module's file by name, either the path chosen through setPath() or the default one, and
 * resolves symbols in it. The path is worked out anew on each resolve(), so a changed choice
 * applies from the next call.
 */
#include "modules/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

namespace programModule {

namespace {
QHash<QString, QString> &chosenPaths()
{
    static QHash<QString, QString> paths;
    return paths;
}
}

void setPath(const QString &name, const QString &path)
{
    if (path.isEmpty())
        chosenPaths().remove(name);
    else
        chosenPaths().insert(name, path);
}

QString path(const QString &name)
{
    const QString chosen = chosenPaths().value(name);
    if (!chosen.isEmpty())
        return chosen;
    // For "media" and a program in /usr/games this cleans up to
    // /usr/lib/games/tarvella/libtarvella_media.so.
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../lib/games/tarvella/libtarvella_%1.so").arg(name));
}

QFunctionPointer resolve(const QString &name, const char *symbol, QString *error)
{
    QLibrary library(path(name));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer found = library.resolve(symbol);
    if (!found && error)
        *error = library.errorString();
    return found;
}

} // namespace programModule
