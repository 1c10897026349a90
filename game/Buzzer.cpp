/*
 * Decides which team answers an open question first, allowing for each player's connection delay.
 * A question takes the state from Idle to Waiting, openButtons() to Open, and decide() to
 * Answering; judge() then ends in Done or goes back to Open for the teams not yet locked out.
 * press() dates each press back by the player's compensation and sets a deadline, at which the
 * earliest one wins. Signals of Game start the round afresh, and a shortened history rewinds
 * judgements. Times are microseconds, and arrivals must come from the same clock as now().
 */
#include "game/Buzzer.h"
#include "game/Game.h"
#include "game/RoundTrips.h"

#include <QStringList>

#include <algorithm>
#include <chrono>

qint64 Buzzer::steadyMicros()
{
    using namespace std::chrono;
    // A steady clock does not jump when the system time is set, so locks and deadlines keep their
    // length.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

Buzzer::Buzzer(Game &game, QObject *parent) : QObject(parent), m_game(game), m_clock(&Buzzer::steadyMicros)
{
    m_settle.setSingleShot(true);
    m_settle.setTimerType(Qt::PreciseTimer);
    connect(&m_settle, &QTimer::timeout, this, &Buzzer::settle);
    connect(&game, &Game::questionOpened, this, [this] { reset(State::Waiting); });
    connect(&game, &Game::questionClosed, this, [this] { reset(State::Idle); });
    connect(&game, &Game::boardChanged, this, [this] { reset(m_game.isOpen() ? State::Waiting : State::Idle); });
    // Teams are known here by their index in Game::names(), so a change of teams drops what was
    // noted under the old indices.
    connect(&game, &Game::teamsChanged, this, [this] { reset(m_game.isOpen() ? State::Waiting : State::Idle); });
    // An undo shows only as a shorter history, so it is looked for at each change of the game.
    connect(&game, &Game::changed, this, &Buzzer::followUndo);
    // The question was opened before the connections above existed, so its signal will not come.
    if (game.isOpen())
        m_state = State::Waiting;
}

void Buzzer::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The timer runs in real time, which a supplied clock need not follow. From here on a waiting
    // deadline is met only by a further press() or by a call of settle().
    m_ownTimer = false;
    m_settle.stop();
}

void Buzzer::setLockLength(qint64 micros)
{
    m_lockLength = std::clamp<qint64>(micros, 0, MaxLock);
}

void Buzzer::setCompensation(int player, qint64 micros)
{
    m_compensation.insert(player, std::clamp<qint64>(micros, 0, RoundTrips::MaxCompensation));
}

void Buzzer::forget(int player)
{
    // A player who is gone must not go on lengthening the wait through maxCompensation().
    m_compensation.remove(player);
}

qint64 Buzzer::maxCompensation() const
{
    qint64 most = 0;
    for (qint64 c : m_compensation)
        most = std::max(most, c);
    return most;
}

// Locks for false starts are kept: one earned just before a reset still runs out at its own time.
void Buzzer::reset(State state)
{
    // Already so (a new board between questions, say): nothing to tell the phones.
    if (m_state == state && m_answering < 0 && m_lockedOut.isEmpty() && m_candidates.isEmpty() && !m_deadline
        && m_outcomes.isEmpty())
        return;
    m_settle.stop();
    m_state = state;
    m_answering = -1;
    m_lockedOut.clear();
    m_candidates.clear();
    m_deadline.reset();
    m_outcomes.clear();
    emit changed();
}

bool Buzzer::openButtons()
{
    if (m_state != State::Waiting)
        return false;
    m_state = State::Open;
    emit changed();
    return true;
}

Buzzer::Press Buzzer::press(int player, int team, qint64 arrival)
{
    if (m_state == State::Idle || m_state == State::Done || team < 0 || team >= m_game.names().size())
        return Press::Ignored;
    // A player without a lock gets `arrival` as the default, which is not later than itself. A
    // lock ends at its last microsecond: locked until 1500000, a press arriving at 1500000 passes.
    // Presses during a lock do not lengthen it.
    if (m_lockedUntil.value(player, arrival) > arrival)
        return Press::Locked;
    if (m_state == State::Waiting) {
        if (m_lockLength > 0)
            m_lockedUntil.insert(player, arrival + m_lockLength);
        emit changed();
        return Press::FalseStart;
    }
    if (m_lockedOut.contains(team))
        return Press::LockedOut;
    const qint64 made = arrival - m_compensation.value(player);
    // A team has one candidate, holding the earliest press of its players. Presses are noted in
    // Answering too: they show in order() but no longer change who answers.
    auto same = std::find_if(m_candidates.begin(), m_candidates.end(),
                             [team](const Candidate &c) { return c.team == team; });
    if (same == m_candidates.end())
        m_candidates.append(Candidate{team, made});
    else if (made < same->made)
        same->made = made;
    if (m_state == State::Open) {
        // No press still on its way can be earlier than the earliest by more
        // than the largest compensation.
        const qint64 deadline = made + maxCompensation();
        // With a largest compensation of 80 ms, a press arriving at 1000 ms and compensated by 20
        // was made at 980, so the deadline is 1060. Another arriving at 1050 with 80 was made at
        // 970: the deadline moves up to 1050, and that press wins.
        m_deadline = m_deadline ? std::min(*m_deadline, deadline) : deadline;
        const qint64 wait = *m_deadline - now();
        if (wait <= 0) {
            decide();
            return Press::Counted;
        }
        // Rounded up to whole milliseconds, so that the timer does not fire before the deadline:
        // 1500 microseconds wait 2 ms.
        if (m_ownTimer)
            m_settle.start(int((wait + 999) / 1000));
    }
    emit changed();
    return Press::Counted;
}

void Buzzer::settle()
{
    // Should the timer still fire early by m_clock, it is started again for the rest.
    if (m_state == State::Open && m_deadline && now() >= *m_deadline)
        decide();
    else if (m_state == State::Open && m_deadline && m_ownTimer)
        m_settle.start(int((*m_deadline - now() + 999) / 1000));
}

// Needs at least one candidate; callers come here only with a deadline set, which press() does
// after noting one.
void Buzzer::decide()
{
    m_settle.stop();
    m_deadline.reset();
    // The earliest made; of two made at once, the first to arrive.
    const auto first = std::min_element(m_candidates.cbegin(), m_candidates.cend(),
                                        [](const Candidate &a, const Candidate &b) { return a.made < b.made; });
    m_answering = first->team;
    m_state = State::Answering;
    emit changed();
}

bool Buzzer::judge(bool right)
{
    if (m_state != State::Answering || !m_game.isOpen())
        return false;
    // The round is copied before anything changes, while still Answering, so undoing the judgement
    // brings back the same team and candidates.
    Outcome outcome{round(), 0};
    const int team = m_answering;
    m_game.score(team, right);
    // Read after scoring, so a history shorter than this later means that this judgement was
    // undone.
    outcome.historySize = m_game.history().size();
    m_outcomes.append(outcome);
    m_answering = -1;
    // After a wrong answer the other teams have to press again; their earlier presses do not
    // count.
    m_candidates.clear();
    if (right) {
        m_state = State::Done;
    } else {
        m_lockedOut.insert(team);
        // With three teams, the first two wrong answers reopen the buttons at once and the third
        // ends the round.
        m_state = m_lockedOut.size() >= m_game.names().size() ? State::Done : State::Open;
    }
    emit changed();
    return true;
}

Buzzer::Round Buzzer::round() const
{
    return Round{m_state, m_answering, m_lockedOut, m_candidates};
}

// Emits nothing: the caller does so once, after the last step back.
void Buzzer::setRound(const Round &round)
{
    m_settle.stop();
    m_deadline.reset();
    m_state = round.state;
    m_answering = round.answering;
    m_lockedOut = round.lockedOut;
    m_candidates = round.candidates;
}

void Buzzer::followUndo()
{
    bool undone = false;
    // Several judgements may go at once: with sizes 5 and 6 noted, a history of 4 takes back both
    // and ends in the round before the first, while one of 5 takes back only the second.
    while (!m_outcomes.isEmpty() && m_game.history().size() < m_outcomes.last().historySize) {
        setRound(m_outcomes.takeLast().before);
        undone = true;
    }
    if (undone)
        emit changed();
}

QString Buzzer::teamName(int team) const
{
    return m_game.names().value(team);
}

qint64 Buzzer::lockLeft(int player) const
{
    return std::max<qint64>(0, m_lockedUntil.value(player) - now());
}

QList<Buzzer::Entry> Buzzer::order() const
{
    QList<Candidate> sorted = m_candidates;
    // Stable, so presses made at the same moment keep their order in m_candidates, as in decide().
    std::stable_sort(sorted.begin(), sorted.end(), [](const Candidate &a, const Candidate &b) { return a.made < b.made; });
    QList<Entry> entries;
    for (const Candidate &c : sorted)
        entries.append(Entry{c.team, c.made - sorted.first().made});
    return entries;
}

QString Buzzer::orderText() const
{
    QStringList parts;
    const QList<Entry> entries = order();
    for (int i = 0; i < entries.size(); ++i) {
        // The team's name goes in last, so a "%1" within it is not taken for a place to fill.
        QString part = QStringLiteral("%1. %2").arg(i + 1).arg(m_game.names().value(entries[i].team));
        if (i > 0) {
            // Rounded to the nearest hundredth of a second: 1046000 microseconds give 105, shown
            // as "+1,05".
            const qint64 centis = (entries[i].after + 5'000) / 10'000;
            part += QStringLiteral(" +%1,%2 с").arg(centis / 100).arg(centis % 100, 2, 10, QLatin1Char('0'));
        }
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QString Buzzer::statusFor(int player, int team) const
{
    // Once a team is answering or the round is done, the team's status matters more than a lock
    // still running.
    const bool lockShows = m_state == State::Waiting || m_state == State::Open;
    return lockShows && lockLeft(player) > 0 ? QStringLiteral("Фальстарт") : teamStatus(team);
}

QString Buzzer::teamStatus(int team) const
{
    switch (m_state) {
    case State::Idle:
    case State::Waiting:
        return QStringLiteral("Ждите вопроса");
    case State::Open:
        return m_lockedOut.contains(team) ? QStringLiteral("Кнопки закрыты") : QStringLiteral("Жмите!");
    case State::Answering:
        return team == m_answering ? QStringLiteral("Вы первые!")
                                   : QStringLiteral("Отвечает: %1").arg(m_game.names().value(m_answering));
    case State::Done:
        return QStringLiteral("Кнопки закрыты");
    }
    return {};
}
