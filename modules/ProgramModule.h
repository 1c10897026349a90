#pragma once

#include <QFunctionPointer>
#include <QString>

// The program's modules, each a library of its own loaded on first use so
// that starting the game does not load what only a module needs. A module
// `name` lies in lib/games/tarvella/ one level above the program's folder
// (the build's app/ and tests/ as well as an installed /usr/games/; Debian
// keeps a game's own libraries in /usr/lib/games) as libtarvella_<name>.so.
namespace programModule {

// Another file for module `name` from now on (a test's); empty: the default again.
void setPath(const QString &name, const QString &path);
// The file module `name` is loaded from: the chosen one, or libtarvella_<name>.so there.
QString path(const QString &name);

// `symbol` of module `name`, the module loaded on first use and never
// unloaded (what it loads keeps threads of its own). Null, with `error`
// saying why (the system's words), when it cannot be loaded or lacks the symbol.
QFunctionPointer resolve(const QString &name, const char *symbol, QString *error);

} // namespace programModule
