// A game as a file keeps it, and a kept game restored.
#include "game/Game.h"

#include <QSet>

bool Game::worthKeeping() const
{
    // A question still waiting for its team was not shown: it is nothing played.
    const bool shown = m_open && !m_open->waiting;
    return hasTeams() && inProgress() && !(m_history.isEmpty() && m_closed.isEmpty() && !shown);
}

SavedGame Game::saved(const QString &base) const
{
    SavedGame s;
    s.base = base;
    s.themeId = m_themeId;
    s.themeName = m_themeName;
    s.rounds = m_rounds;
    s.round = m_round;
    if (isFinal())
        s.finalMarks = m_finalMarks;
    s.names = m_names;
    s.scores = m_scores;
    s.closed = m_closed;
    s.history = m_history;
    // A question still waiting for its team was not shown: nothing to keep of it.
    if (m_open && !m_open->waiting) {
        s.open = m_open->id;
        s.revealed = m_open->revealed;
        s.openTeam = m_open->team;
        s.openStake = m_open->stake;
    }
    return s;
}

std::pair<int, int> Game::openPlaceOf(qint64 id) const
{
    std::pair<int, int> found{-1, -1};
    for (int r = 0; r < int(m_rows.size()); ++r)
        for (int c = 0; c < int(m_rows[r].questions.size()); ++c)
            if (m_rows[r].questions[c].id == id && !m_rows[r].questions[c].closed)
                found = {r, c};
    return found;
}

Game::Restored Game::restore(const SavedGame &saved, const QString &themeName, BoardRows rows)
{
    m_names = saved.names;
    m_rounds = saved.rounds;
    m_round = saved.round;
    if (m_round < 0 || m_round >= m_rounds.size()) {
        m_rounds = {Round{saved.themeId, saved.themeName}};
        m_round = 0;
    }
    m_rounds[m_round].themeId = saved.themeId;
    m_rounds[m_round].themeName = themeName;
    resetBoard(std::move(rows));
    m_scores = saved.scores;
    m_scores.resize(m_names.size());
    resetFinal();  // a team each, for the teams kept
    Restored restored;
    QSet<qint64> kept;
    for (qint64 id : saved.closed) {
        const auto [row, column] = openPlaceOf(id);
        if (row < 0) {
            ++restored.missing;
            continue;
        }
        closeAt(row, column);
        kept.insert(id);
    }
    m_history = saved.history;
    m_history.removeIf([&](const GameAction &a) {
        return (a.kind == GameAction::Kind::Closed && !kept.contains(a.questionId))
               || (a.kind != GameAction::Kind::Closed && (a.team < 0 || a.team >= m_names.size()))
               || (a.kind == GameAction::Kind::Struck && (a.row < 0 || a.row >= int(m_rows.size())));
    });
    replayFinal(saved.finalMarks);
    m_phase = Phase::Playing;
    m_boardShown = true;
    if (saved.open) {
        const auto [row, column] = openPlaceOf(*saved.open);
        restored.openRow = row;
        restored.openColumn = column;
        restored.revealed = row >= 0 && saved.revealed;
        if (row >= 0 && saved.openTeam >= 0 && saved.openTeam < m_names.size()) {
            restored.openTeam = saved.openTeam;
            restored.openStake = saved.openStake;
        }
    }
    if (!m_closed.isEmpty() && m_left == 0) {
        // Played out: a round's end is told again, a game's board is hidden.
        m_history.clear();
        m_phase = hasNextRound() ? Phase::RoundOver : Phase::Over;
        m_boardShown = hasNextRound();
    }
    emit teamsChanged();
    emit boardChanged();
    notify();
    return restored;
}
