/*
 * Joins the phones' server to the buzzer through signals. Presses, delays and departures go from
 * the server to the buzzer, and a change in either one runs sendStatuses(). That turns the
 * buzzer's state into a status for each listed phone and hands them to the server, or returns at
 * once when the server has stopped.
 */
#include "players/PlayersGame.h"

#include "game/Game.h"

PlayersGame::PlayersGame(Game &game, QObject *parent) : QObject(parent), m_game(game), m_buzzer(game)
{
    connect(&m_server, &PlayersServer::pressed, this,
            [this](int phone, int team, qint64 arrival) { m_buzzer.press(phone, team, arrival); });
    connect(&m_server, &PlayersServer::compensationChanged, &m_buzzer, &Buzzer::setCompensation);
    connect(&m_server, &PlayersServer::phoneLeft, &m_buzzer, &Buzzer::forget);
    connect(&m_server, &PlayersServer::phonesChanged, this, &PlayersGame::sendStatuses);
    connect(&m_buzzer, &Buzzer::changed, this, &PlayersGame::sendStatuses);
    connect(&game, &Game::teamsChanged, this, [this] { m_server.setTeams(m_game.names()); });
}

void PlayersGame::start(const QString &code, quint16 firstPort, const RoomLimits &limits)
{
    // Does nothing while the server already runs; setCode() changes the code then.
    m_server.start(code, m_game.names(), firstPort, limits);
}

void PlayersGame::stop()
{
    m_server.stop();
}

void PlayersGame::setCode(const QString &code)
{
    m_server.setCode(code);
}

Buzzer::Press PlayersGame::pressKey(int team)
{
    // Stamped by the same clock as Room::received(), so the two kinds of press compare. Team 0
    // presses as player -1, team 1 as -2.
    return m_buzzer.press(keyPlayer(team), team, Buzzer::steadyMicros());
}

void PlayersGame::sendStatuses()
{
    if (!m_server.isRunning())
        return;
    QHash<int, PhoneStatus> statuses;
    for (const PhoneInfo &phone : m_server.phones()) {
        const int team = int(m_game.names().indexOf(phone.team));
        const qint64 lock = m_buzzer.state() == Buzzer::State::Waiting || m_buzzer.state() == Buzzer::State::Open
                                ? m_buzzer.lockLeft(phone.id)
                                : 0;
        // Microseconds to milliseconds, rounded up: 1 gives 1, 1500 gives 2 and 0 stays 0, so a
        // lock still running is not sent as none.
        statuses.insert(phone.id, PhoneStatus{m_buzzer.teamStatus(team), int((lock + 999) / 1000)});
    }
    m_server.setStatuses(statuses);
}
