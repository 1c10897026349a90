#pragma once

#include "players/PlayersRoom.h"

#include <QString>

// Where the players' module is and what it gives (a program's module:
// modules/ProgramModule).
namespace playersModule {

// Another module's file from now on (a test's); empty: the default again.
void setPath(const QString &path);

// The module's table, the module loaded on first use and kept loaded. Null,
// with `error` saying why in Russian, when the module cannot be loaded.
const PlayersModuleTable *table(QString *error);

} // namespace playersModule
