#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class Game;

// Who answers the open question: the players' buttons (phones, or keys of
// the host's keyboard) beside a Game. The host opens the buttons once the
// question has been read; a press before that locks that player for the
// false-start time. Of the presses after it the first wins, each press
// counted as made its player's compensation (half its round trip) before it
// arrived: the decision waits until no press still on its way could have
// been earlier. A wrong answer opens the buttons again for the other teams,
// the team that answered locked out until the next question. The judgement
// scores through the Game, so its undo takes it back, and the buttons then
// stand as they did before it.
//
// Players are numbers the caller chooses (a phone, a key); each press names
// the team it is for. Times are microseconds of one monotonic clock.
class Buzzer : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,       // no question open
        Waiting,    // a question open, the buttons not opened yet
        Open,       // pressing counts
        Answering,  // a team answers; later presses only join the order
        Done,       // answered right, or every team has answered
    };
    enum class Press {
        Ignored,    // no question, no such team, or nothing left to win
        FalseStart, // before the buttons opened: the player is locked now
        Locked,     // still locked from a false start
        LockedOut,  // the team has answered this question
        Counted,
    };
    static constexpr qint64 DefaultLock = 1'000'000;
    static constexpr qint64 MaxLock = 3'000'000;

    using Clock = std::function<qint64()>;
    // The monotonic clock every part stamps presses with.
    static qint64 steadyMicros();

    explicit Buzzer(Game &game, QObject *parent = nullptr);
    // A test's clock; presses are then decided when settle() is called.
    void setClock(Clock clock);
    qint64 now() const { return m_clock(); }

    // The false-start lock, 0 to MaxLock.
    void setLockLength(qint64 micros);
    qint64 lockLength() const { return m_lockLength; }
    // What a player's presses are credited with (0 to the round trips' limit);
    // the largest of them is how long a decision may wait.
    void setCompensation(int player, qint64 micros);
    qint64 compensation(int player) const { return m_compensation.value(player); }
    // A player gone from the room: its delay no longer holds a decision up.
    // Its lock stays, so that coming back does not lift it.
    void forget(int player);

    State state() const { return m_state; }
    // The host opens the buttons; false when there is nothing to open.
    bool openButtons();
    // A press of `player` for `team` that arrived at `arrival`.
    Press press(int player, int team, qint64 arrival);
    // Decides the first press once its wait is over (the timer calls it).
    void settle();

    // The team answering (Answering), else -1.
    int answeringTeam() const { return m_state == State::Answering ? m_answering : -1; }
    // A team's name as the game has it; empty for none.
    QString teamName(int team) const;
    bool isLockedOut(int team) const { return m_lockedOut.contains(team); }
    // The host's verdict on the answering team's answer; false when none answers.
    bool judge(bool right);

    // What is left of a player's false-start lock, 0 when none.
    qint64 lockLeft(int player) const;
    // The presses of this round, each team's first, the earliest first, with
    // the time after the first: "1. Совы, 2. Ежи +0,12 с".
    QString orderText() const;
    struct Entry
    {
        int team;
        qint64 after;  // microseconds after the first
    };
    QList<Entry> order() const;
    // The line a player of `team` reads on the phone: "Фальстарт" while
    // locked, else the team's line.
    QString statusFor(int player, int team) const;
    QString teamStatus(int team) const;

signals:
    // After every change of state, order or lock.
    void changed();

private:
    struct Candidate
    {
        int team;
        qint64 made;  // arrival less the player's compensation
    };
    // What a judgement changed, for undo to put back.
    struct Round
    {
        State state = State::Idle;
        int answering = -1;
        QSet<int> lockedOut;
        QList<Candidate> candidates;
    };
    struct Outcome
    {
        Round before;
        qsizetype historySize;  // the game's history with the verdict's score in it
    };

    void reset(State state);
    qint64 maxCompensation() const;
    void decide();
    void followUndo();
    Round round() const;
    void setRound(const Round &round);

    Game &m_game;
    Clock m_clock;
    bool m_ownTimer = true;
    QTimer m_settle;
    qint64 m_lockLength = DefaultLock;
    QHash<int, qint64> m_compensation;
    QHash<int, qint64> m_lockedUntil;
    State m_state = State::Idle;
    int m_answering = -1;
    QSet<int> m_lockedOut;
    QList<Candidate> m_candidates;
    std::optional<qint64> m_deadline;
    QList<Outcome> m_outcomes;
};
