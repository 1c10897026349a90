/*
 * Finds the module's exported function by name and calls it for the table; a failed lookup becomes
 * a Russian message and null.
 */
#include "players/PlayersModule.h"

#include "modules/ProgramModule.h"

namespace playersModule {

namespace {
const QString name = QStringLiteral("players");
}

void setPath(const QString &path)
{
    programModule::setPath(name, path);
}

const PlayersModuleTable *table(QString *error)
{
    QString reason;
    const auto entry = reinterpret_cast<PlayersModuleEntry>(programModule::resolve(name, TARVELLA_PLAYERS_ENTRY, &reason));
    if (!entry) {
        // QrCode::encode() passes null here and wants no reason.
        if (error)
            *error = QStringLiteral("не загружен модуль кнопок игроков %1: %2").arg(programModule::path(name), reason);
        return nullptr;
    }
    return entry();
}

} // namespace playersModule
