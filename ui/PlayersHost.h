#pragma once

#include "players/PlayersGame.h"

#include <QObject>

class Game;
class QAction;
class PlayersPanel;
class PlayersWindow;
class QMenu;
class QuestionWindow;
class TeamKeys;
class QWidget;

// The players' buttons in the host's program: "Кнопки игроков…" appended to
// the menu, its window, the teams' keys, and the question window's row of
// them, shown while the phones' buttons are on or a team has a key (the window
// grows by it, so every other control keeps its place). The server stops with
// the program.
class PlayersHost : public QObject
{
    Q_OBJECT
public:
    PlayersHost(Game &game, QMenu *menu, QWidget *host);
    ~PlayersHost() override;

    void attachQuestion(QuestionWindow *question);
    PlayersGame &players() { return m_players; }
    PlayersWindow *window();
    PlayersPanel *panel() const { return m_panel; }
    TeamKeys &keys() { return *m_keys; }
    QAction *action() const { return m_action; }

    // The address a phone types, the likeliest first, and the same with the
    // room code as the QR code carries it; empty while the buttons are off.
    QString address() const;
    QString scanAddress() const;
    QString code() const;
    // The players' window open, the buttons on: the room's screen invites the room to join.
    bool inviting() const;
    // The players' buttons are played: phones on, or a key given to a team.
    bool buttonsOn() const;

signals:
    // The address, the code, the window's showing or the buttons' state changed.
    void roomChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followServer();
    void grow();

    PlayersGame m_players;
    QWidget *m_host;
    TeamKeys *m_keys;
    QAction *m_action;
    PlayersWindow *m_window = nullptr;
    QuestionWindow *m_question = nullptr;
    PlayersPanel *m_panel = nullptr;
    bool m_grown = false;
};
