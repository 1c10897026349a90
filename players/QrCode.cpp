/*
 * Encodes through the module's table; without one the code is empty.
 */
#include "players/QrCode.h"
#include "players/PlayersModule.h"

QrCode QrCode::encode(const QString &text)
{
    const PlayersModuleTable *module = playersModule::table(nullptr);
    return module ? module->encodeQr(text) : QrCode();
}
