/*
 * Holds the game's data and the undo history, and reports each change through signals. Mutators
 * update the fields before they emit, with changed() last, so a slot reading the getters sees the
 * finished state. Scores match names by index. addScore() and setScore() share changeScore(),
 * which, like closeQuestion(), appends to m_history the step that undo() later takes from the end.
 */
#include "game/GameState.h"
#include "game/Teams.h"

#include <QtGlobal>

GameState::GameState(QObject *parent) : QObject(parent) {}

void GameState::setTeams(const QStringList &names)
{
    m_names = names;
    m_scores = QList<qint64>(names.size(), 0);
    // Score steps hold indexes into the old team list, so undoing one now would change the wrong
    // team. Closings name no team and stay undoable.
    m_history.removeIf([](const GameAction &a) { return a.kind == GameAction::Kind::Score; });
    emit teamsChanged();
    emit changed();
}

void GameState::start(qint64 themeId, const QString &themeName)
{
    m_themeId = themeId;
    m_themeName = themeName;
    m_inProgress = true;
    m_closed.clear();
    m_history.clear();
    m_scores = QList<qint64>(m_names.size(), 0);
    emit teamsChanged();
    emit changed();
}

void GameState::finish()
{
    m_inProgress = false;
    // Only the steps go: names, scores and the closed list can still be read after the end.
    m_history.clear();
    emit changed();
}

void GameState::closeQuestion(qint64 questionId, const QString &caption)
{
    m_closed.append(questionId);
    GameAction action;
    action.kind = GameAction::Kind::Closed;
    action.questionId = questionId;
    action.caption = caption;
    m_history.append(action);
    emit questionClosed(questionId);
    emit changed();
}

void GameState::addScore(int team, qint64 delta)
{
    if (team < 0 || team >= m_scores.size())
        return;
    // Clamping comes before the step is recorded, so a team 100 below MaxScore given 300 gets a
    // step of 100, and undo returns it to exactly where it was.
    changeScore(team, teams::clamped(m_scores[team] + delta), false);
}

void GameState::setScore(int team, qint64 score)
{
    if (team < 0 || team >= m_scores.size())
        return;
    changeScore(team, teams::clamped(score), true);
}

void GameState::changeScore(int team, qint64 score, bool corrected)
{
    GameAction action;
    action.kind = GameAction::Kind::Score;
    action.team = team;
    action.before = m_scores[team];
    action.after = score;
    action.corrected = corrected;
    m_history.append(action);
    m_scores[team] = score;
    emit scoreChanged(team);
    emit changed();
}

std::optional<GameAction> GameState::undo()
{
    if (m_history.isEmpty())
        return std::nullopt;
    const GameAction action = m_history.takeLast();
    if (action.kind == GameAction::Kind::Score) {
        // restore() takes its history unchecked, so a step's team may lie outside the list; such a
        // step is dropped without touching a score.
        if (action.team >= 0 && action.team < m_scores.size()) {
            m_scores[action.team] = action.before;
            emit scoreChanged(action.team);
        }
    } else {
        // The last closing is the last one closed: the two lists grow together.
        if (!m_closed.isEmpty())
            m_closed.removeLast();
        emit questionReopened(action.questionId);
    }
    emit changed();
    return action;
}

QString GameState::undoText() const
{
    if (m_history.isEmpty())
        return {};
    const GameAction &a = m_history.last();
    if (a.kind == GameAction::Kind::Closed)
        return QStringLiteral("Отменить: вопрос %1").arg(a.caption);
    const QString team = a.team >= 0 && a.team < m_names.size() ? m_names[a.team] : QString();
    if (a.corrected)
        return QStringLiteral("Отменить: %1 = %2").arg(team, QString::number(a.after));
    // The sign is written apart from the magnitude: 500 to 200 gives -300, shown as "−300", and a
    // step of nothing shows "+0".
    const qint64 delta = a.after - a.before;
    const QString sign = delta < 0 ? QStringLiteral("−") : QStringLiteral("+");
    return QStringLiteral("Отменить: %1 %2%3").arg(team, sign, QString::number(qAbs(delta)));
}

void GameState::restore(qint64 themeId, const QString &themeName, const QStringList &names,
                        const QList<qint64> &scores, const QList<qint64> &closed, const QList<GameAction> &history)
{
    m_themeId = themeId;
    m_themeName = themeName;
    m_inProgress = true;
    m_names = names;
    m_scores = scores;
    // Keeps one score per name: three names with two scores give the third team 0, and surplus
    // scores are cut.
    m_scores.resize(names.size());
    m_closed = closed;
    m_history = history;
    emit teamsChanged();
    emit changed();
}
