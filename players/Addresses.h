#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// The addresses a phone on the room's network may type: every address of the
// machine, the likeliest first (a private IPv4 network's, then other IPv4,
// then IPv6 ones, the machine's own loopback last).
namespace addresses {
QList<QHostAddress> likeliestFirst(QList<QHostAddress> all);
QList<QHostAddress> ofThisMachine();
// "http://192.168.1.20:8080/", with "?code=1234" when a code is given.
QString pageUrl(const QHostAddress &address, quint16 port, const QString &code = QString());
}
