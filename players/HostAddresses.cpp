/*
 * Gathers the addresses of interfaces that are both up and running, leaves out repeats and
 * link-local IPv6 ones, and sorts the rest by rank().
 */
#include "players/HostAddresses.h"

#include <QNetworkInterface>

#include <algorithm>

namespace hostAddresses {
namespace {
// Lower is likelier: a 192.168 address gives 0, a public IPv4 one 2, a global IPv6 one 3. Loopback
// is tested first, since its IPv4 form would otherwise get 2.
int rank(const QHostAddress &a)
{
    if (a.isLoopback())
        return 5;
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        // Home and club networks first; the 172.16/12 range last of them,
        // as containers and virtual machines often take it.
        if (a.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16)
            || a.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8))
            return 0;
        if (a.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12))
            return 1;
        return 2;
    }
    return a.isLinkLocal() ? 4 : 3;
}
}

QList<QHostAddress> likeliestFirst(QList<QHostAddress> all)
{
    // Stable, so addresses of equal rank keep the order they came in.
    std::stable_sort(all.begin(), all.end(), [](const QHostAddress &a, const QHostAddress &b) { return rank(a) < rank(b); });
    return all;
}

QList<QHostAddress> ofThisMachine()
{
    QList<QHostAddress> found;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || !(i.flags() & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : i.addressEntries()) {
            QHostAddress a = entry.ip();
            // Cleared before the duplicate check, because the scope counts when IPv6 addresses are
            // compared.
            a.setScopeId(QString());
            // A link-local IPv6 address cannot be typed into a browser.
            if (!a.isNull() && !(a.protocol() == QAbstractSocket::IPv6Protocol && a.isLinkLocal())
                && !found.contains(a))
                found << a;
        }
    }
    return likeliestFirst(found);
}

}
