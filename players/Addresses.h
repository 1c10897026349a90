#pragma once

#include <QStringList>

// The addresses a phone on the room's network may type, as text: every
// address of the machine, the likeliest first (players/HostAddresses, read
// through the players' module).
namespace addresses {
// None when the module cannot be loaded.
QStringList ofThisMachine();
// "http://192.168.1.20:8080/", an IPv6 address in brackets, with "?code=1234" when a code is given.
QString pageUrl(const QString &address, quint16 port, const QString &code = QString());
}
