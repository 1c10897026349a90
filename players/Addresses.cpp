/*
 * Gets the machine's addresses as text through the players' module table, and builds the page link
 * a phone opens, leaving the brackets of an IPv6 host to QUrl.
 */
#include "players/Addresses.h"
#include "players/PlayersModule.h"

#include <QUrl>

namespace addresses {

QStringList ofThisMachine()
{
    const PlayersModuleTable *module = playersModule::table(nullptr);
    return module ? module->addresses() : QStringList();
}

QString pageUrl(const QString &address, quint16 port, const QString &code)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    if (!code.isEmpty())
        url.setQuery(QStringLiteral("code=") + code);
    return url.toString();
}

}
