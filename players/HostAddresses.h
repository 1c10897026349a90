#pragma once

#include <QHostAddress>
#include <QList>

// The addresses a phone on the room's network may type: every address of the
// machine, the likeliest first (a private IPv4 network's, then other IPv4,
// then IPv6 ones, the machine's own loopback last). In the players' module;
// the program reads them as text (players/Addresses).
namespace hostAddresses {
QList<QHostAddress> likeliestFirst(QList<QHostAddress> all);
QList<QHostAddress> ofThisMachine();
}
