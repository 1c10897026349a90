#pragma once

#include "GameMoves.h"
#include "PhoneClient.h"

#include "game/Game.h"
#include "players/PlayersGame.h"

#include <QSignalSpy>

#include <memory>

// A game of three teams with the players' server on a free port, as the host
// starts it; phones made on it are the test's.
struct PlayersFixture
{
    Game game;
    PlayersGame players{game};
    quint16 port = 0;
    std::vector<std::unique_ptr<PhoneClient>> phones;
    static inline const QString code = QStringLiteral("4821");

    explicit PlayersFixture(const RoomLimits &limits = {})
    {
        game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи"), QStringLiteral("Лисы")});
        game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {1, 2, 3}}}));
        QSignalSpy listening(&players.server(), &PlayersServer::listening);
        players.start(code, 0, limits);
        if (listening.wait(5000))
            port = players.server().port();
    }

    // A phone on the server's port, or on another one (a proxy's).
    PhoneClient &phone(quint16 through = 0)
    {
        phones.push_back(std::make_unique<PhoneClient>(through ? through : port));
        return *phones.back();
    }
    // A phone joined to `team`, once the host's side has it.
    PhoneClient &joined(const QString &team)
    {
        PhoneClient &p = phone();
        p.join(code, team);
        return p;
    }
    bool open(int column = 0)
    {
        return game.open(0, column, QStringLiteral("Звери"), QStringLiteral("Q"), QStringLiteral("A"),
                         100 * (column + 1));
    }
};
