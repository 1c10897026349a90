#pragma once

#include "game/Buzzer.h"
#include "players/PlayersServer.h"

#include <QObject>

class Game;

// The phones and the keys given to teams, playing a Game through its Buzzer:
// what a phone presses goes to the rule, what the rule says goes back to every
// phone as its status line, the teams follow the game's.
class PlayersGame : public QObject
{
    Q_OBJECT
public:
    explicit PlayersGame(Game &game, QObject *parent = nullptr);

    Buzzer &buzzer() { return m_buzzer; }
    PlayersServer &server() { return m_server; }
    const PlayersServer &server() const { return m_server; }
    Game &game() { return m_game; }

    void start(const QString &code, quint16 firstPort = PlayersServer::DefaultPort, const RoomLimits &limits = {});
    void stop();
    void setCode(const QString &code);

    // A key given to `team` was pressed: the same path as a phone's press.
    Buzzer::Press pressKey(int team);
    // The player a team's key presses as; never a phone's number.
    static int keyPlayer(int team) { return -1 - team; }

private:
    void sendStatuses();

    Game &m_game;
    Buzzer m_buzzer;
    PlayersServer m_server;
};
