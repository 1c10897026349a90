// The final round: categories struck out in turn, secret stakes, the results
// told one team at a time.
#include "game/Game.h"
#include "game/Teams.h"

#include <algorithm>
#include <numeric>

// Puts the final back to its start, with -1 for a stake or mark not yet given. The sizes come from
// m_rows and m_names, so both must be filled before this is called.
void Game::resetFinal()
{
    m_struck.assign(m_rows.size(), false);
    m_strikes = 0;
    m_finalStakes = QList<qint64>(m_names.size(), -1);
    m_finalMarks = QList<int>(m_names.size(), -1);
    m_told = 0;
}

QList<int> Game::strikeOrder() const
{
    // The lowest score strikes first; teams alike keep the order they were named in.
    QList<int> order(m_names.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable to keep equal teams in order: scores 300, 100, 100 give 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return m_scores.value(a) < m_scores.value(b); });
    return order;
}

// Rebuilds strikes, stakes and the count of told results from m_history. It adds to the counters,
// so resetFinal() must come first or they would count double. The marks are not in the history and
// come separately; scores are left as they are.
void Game::replayFinal(const QList<int> &marks)
{
    for (const GameAction &a : m_history) {
        if (a.kind == GameAction::Kind::Struck && a.row >= 0 && a.row < int(m_struck.size())) {
            m_struck[std::size_t(a.row)] = true;
            ++m_strikes;
        } else if (a.kind == GameAction::Kind::FinalStake && a.team >= 0 && a.team < m_finalStakes.size()) {
            m_finalStakes[a.team] = a.after;
        } else if (a.kind == GameAction::Kind::FinalResult) {
            ++m_told;
        }
    }
    // The shorter list sets the limit, and values are brought to -1, 0 or 1: 7 becomes 1 and -5
    // becomes -1.
    for (int team = 0; team < std::min(marks.size(), m_finalMarks.size()); ++team)
        m_finalMarks[team] = marks[team] < 0 ? -1 : marks[team] > 0 ? 1 : 0;
}

bool Game::isStruck(int row) const
{
    return row >= 0 && row < int(m_struck.size()) && m_struck[std::size_t(row)];
}

// Gives the row of the last category and the index of its cheapest question, or {-1, -1} if
// several categories are left, none is, or the last one has no questions.
std::pair<int, int> Game::finalQuestion() const
{
    int left = -1;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (isStruck(row))
            continue;
        if (left >= 0)
            return {-1, -1};  // more than one category left
        left = row;
    }
    if (left < 0 || m_rows[std::size_t(left)].questions.empty())
        return {-1, -1};
    const std::vector<BoardQuestion> &questions = m_rows[std::size_t(left)].questions;
    // The first of equal costs wins: 200, 100, 100 gives index 1. A cost that is not a number
    // counts as 0.
    const auto cheapest = std::min_element(questions.begin(), questions.end(), [](const auto &a, const auto &b) {
        return a.cost.toLongLong() < b.cost.toLongLong();
    });
    return {left, int(cheapest - questions.begin())};
}

QList<int> Game::finalists() const
{
    // Until every stake is made, every team above 0; then those that staked,
    // in the order named (the order their results are told).
    const FinalStep step = finalStep();
    // After staking the list must rest on stakes and not on scores: a team that loses all its
    // points while results are told would otherwise drop out and shift the places that m_told
    // counts.
    const bool staking = step == FinalStep::Striking || step == FinalStep::Staking;
    QList<int> teams;
    for (int team = 0; team < m_names.size(); ++team)
        if (staking ? m_scores.value(team) > 0 : hasStaked(team))
            teams << team;
    return teams;
}

// Worked out afresh from strikes, stakes, the closed question and m_told, and not stored, so
// undoing an action brings the earlier step back by itself.
Game::FinalStep Game::finalStep() const
{
    if (!isFinal())
        return FinalStep::None;
    const int left = int(std::count(m_struck.begin(), m_struck.end(), false));
    if (left > 1 && hasTeams())
        return FinalStep::Striking;
    const auto [row, column] = finalQuestion();
    // No question counts as closed; the test on row also keeps -1 from being used as an index.
    const bool closed = row < 0 || m_rows[std::size_t(row)].questions[std::size_t(column)].closed;
    if (!closed) {
        for (int team = 0; team < m_names.size(); ++team)
            if (m_scores.value(team) > 0 && m_finalStakes.value(team) < 0)
                return FinalStep::Staking;
        return FinalStep::Answering;
    }
    // With three stakes, m_told of 2 still means Telling and 3 means the final is done.
    const auto toTell = std::count_if(m_finalStakes.begin(), m_finalStakes.end(), [](qint64 s) { return s >= 0; });
    return m_told < toTell ? FinalStep::Telling : FinalStep::None;
}

int Game::strikingTeam() const
{
    if (finalStep() != FinalStep::Striking)
        return -1;
    const QList<int> order = strikeOrder();
    // The turns go round the order: with 1, 2, 0 and four strikes made, 4 % 3 is 1, so team 2 is
    // next.
    return order[m_strikes % order.size()];
}

bool Game::strike(int row)
{
    // Asked before m_strikes grows, since that passes the turn on. It is -1 once a single category
    // is left, which protects the last one from being struck.
    const int team = strikingTeam();
    if (team < 0 || row < 0 || row >= int(m_rows.size()) || isStruck(row))
        return false;
    m_struck[std::size_t(row)] = true;
    ++m_strikes;
    GameAction action;
    action.kind = GameAction::Kind::Struck;
    action.team = team;
    action.row = row;
    action.caption = m_rows[std::size_t(row)].caption;
    m_history.append(action);
    emit finalChanged();
    notify();
    return true;
}

bool Game::hasStaked(int team) const
{
    return m_finalStakes.value(team, -1) >= 0;
}

bool Game::setFinalStake(int team, qint64 stake)
{
    // A stake is from 1 to the team's whole score and is made once; a second call is refused until
    // undoFinal() has set it back to -1.
    if (finalStep() != FinalStep::Staking || team < 0 || team >= m_names.size() || hasStaked(team)
        || m_scores[team] <= 0 || stake < 1 || stake > m_scores[team])
        return false;
    m_finalStakes[team] = stake;
    GameAction action;
    action.kind = GameAction::Kind::FinalStake;
    action.team = team;
    action.after = stake;
    m_history.append(action);
    emit finalChanged();
    notify();
    return true;
}

bool Game::tellNext()
{
    if (finalStep() != FinalStep::Telling)
        return false;
    // m_told is the place in the list of stakers, so the next result belongs to the team at that
    // index.
    const int team = finalists().value(m_told, -1);
    if (team < 0)
        return false;
    ++m_told;
    const qint64 stake = m_finalStakes[team];
    GameAction action;
    action.kind = GameAction::Kind::FinalResult;
    action.team = team;
    action.before = m_scores[team];
    // From 500 with a stake of 200 the team goes to 700 if marked 1 and to 300 otherwise; a
    // missing mark of -1 loses too. "before" is kept because clamping may make the change differ
    // from the stake.
    action.after = teams::clamped(m_scores[team] + (m_finalMarks[team] == 1 ? stake : -stake));
    m_scores[team] = action.after;
    m_history.append(action);
    emit scoreChanged(team);
    emit finalChanged();
    // Asked again after ++m_told, so it sees whether this was the last result.
    if (finalStep() == FinalStep::None) {
        // Every result told: the game is over, and its end is told now.
        m_phase = Phase::Over;
        m_history.clear();
        emit ended();
    }
    notify();
    return true;
}

QString Game::markText(int team) const
{
    const QString result = m_finalMarks.value(team) == 1 ? QStringLiteral("верно") : QStringLiteral("неверно");
    return QStringLiteral("%1: ставка %2 — %3").arg(m_names.value(team), QString::number(m_finalStakes.value(team)), result);
}

QString Game::finalLine() const
{
    switch (finalStep()) {
    case FinalStep::Striking:
        return QStringLiteral("Финал. Вычёркивает: %1").arg(m_names.value(strikingTeam()));
    // Names the teams that have staked but not the amounts, which stay secret until their results
    // are told.
    case FinalStep::Staking: {
        QStringList staked;
        for (int team = 0; team < m_names.size(); ++team)
            if (hasStaked(team))
                staked << m_names[team];
        return staked.isEmpty() ? QStringLiteral("Финал. Команды делают ставки")
                                : QStringLiteral("Финал. Ставку сделали: %1").arg(staked.join(QStringLiteral(", ")));
    }
    case FinalStep::Answering:
        // Answering is reached only with an open question, so the row here is valid.
        return QStringLiteral("Финал: %1").arg(m_rows[std::size_t(finalQuestion().first)].caption);
    case FinalStep::Telling:
    case FinalStep::None:
        break;
    }
    // Shared by Telling and None, so the told results stay in view after the last one.
    QStringList told;
    const QList<int> playing = finalists();
    for (int i = 0; i < m_told && i < playing.size(); ++i)
        told << markText(playing[i]);
    return told.join(u'\n');
}

// Takes back the effect of one action and returns false for kinds that are not the final's. It
// neither changes m_history nor calls notify(), so both are left to the caller. Results must be
// undone newest first, because m_told only counts them.
bool Game::undoFinal(const GameAction &action)
{
    switch (action.kind) {
    case GameAction::Kind::Struck:
        if (isStruck(action.row)) {
            m_struck[std::size_t(action.row)] = false;
            --m_strikes;
        }
        break;
    case GameAction::Kind::FinalStake:
        if (action.team >= 0 && action.team < m_finalStakes.size())
            m_finalStakes[action.team] = -1;
        break;
    case GameAction::Kind::FinalResult:
        if (action.team >= 0 && action.team < m_scores.size()) {
            m_scores[action.team] = action.before;
            --m_told;
            emit scoreChanged(action.team);
        }
        break;
    default:
        return false;
    }
    emit finalChanged();
    return true;
}

QString Game::finalUndoText(const GameAction &action) const
{
    switch (action.kind) {
    case GameAction::Kind::Struck:
        return QStringLiteral("Отменить: вычеркнута тема %1").arg(action.caption);
    case GameAction::Kind::FinalStake:
        // The amount is left out, as this text would give away a secret stake.
        return QStringLiteral("Отменить: ставка %1").arg(m_names.value(action.team));
    case GameAction::Kind::FinalResult:
        return QStringLiteral("Отменить: итог %1").arg(m_names.value(action.team));
    default:
        return {};
    }
}
