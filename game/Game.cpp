/*
 * Holds the state of a quiz game and changes it one step at a time, telling its listeners through
 * signals. Starting a game or a round goes through resetBoard(). Play then runs from open()
 * through setStake() or handTo(), when the question is for one team, to score(), reveal() and
 * closeQuestion(). Score changes and closings are appended to m_history, and undo() takes them off
 * its end. The state is changed before the signals go out, so a slot that reads the game finds the
 * new values.
 */
#include "game/Game.h"
#include "game/Mnemonic.h"
#include "game/Standings.h"
#include "game/Teams.h"

#include <QSet>
#include <QtGlobal>

#include <algorithm>

Game::Game(QObject *parent) : QObject(parent) {}

// Tells of the undo command when its text or its availability differs from what was last told.
// Both are compared because without teams the text stays the same while canUndo() flips with the
// first closing.
void Game::notify()
{
    const QString text = undoText();
    if (text != m_undoTextSaid || canUndo() != m_canUndoSaid) {
        m_undoTextSaid = text;
        m_canUndoSaid = canUndo();
        emit undoChanged();
    }
    emit changed();
}

// Compares by index with a copy the caller took before the reset; a team beyond the end of that
// copy counts as having had 0.
void Game::emitScoresChangedSince(const QList<qint64> &before)
{
    for (int team = 0; team < m_scores.size(); ++team)
        if (before.value(team) != m_scores[team])
            emit scoreChanged(team);
}

void Game::setTeams(const QStringList &names)
{
    m_names = names;
    m_scores = QList<qint64>(names.size(), 0);
    // The final's steps are the teams' too: they start again with the new teams.
    m_history.removeIf([](const GameAction &a) { return a.kind != GameAction::Kind::Closed; });
    // Follows the new names and scores, since the final keeps a stake and a mark for each team.
    resetFinal();
    emit teamsChanged();
    notify();
}

// Lays out the board of round m_round without emitting anything: callers set m_rounds and m_round
// beforehand, and the phase and signals afterwards. Takes the rows by value, so clearing the
// closed flags below does not touch the caller's board.
void Game::resetBoard(BoardRows rows, bool keepScores)
{
    const Round round = m_rounds.value(m_round);
    m_themeId = round.themeId;
    m_themeName = round.themeName;
    m_rows = std::move(rows);
    // Cut to the board's size before its questions are counted.
    if (int(m_rows.size()) > board::MaxRows)
        m_rows.resize(board::MaxRows);
    m_left = 0;
    for (BoardRow &row : m_rows) {
        if (int(row.questions.size()) > board::MaxColumns)
            row.questions.resize(board::MaxColumns);
        for (BoardQuestion &q : row.questions)
            q.closed = false;
        m_left += int(row.questions.size());
    }
    // The closed places and the history steps refer to rows and columns of the old board, so they
    // go together with it.
    m_closed.clear();
    m_closedAt.clear();
    m_history.clear();
    m_open.reset();
    m_openAt = {-1, -1};
    if (!keepScores)
        m_scores = QList<qint64>(m_names.size(), 0);
    resetFinal();
}

void Game::start(qint64 themeId, const QString &themeName, BoardRows rows)
{
    startRounds({Round{themeId, themeName}}, std::move(rows));
}

void Game::startRounds(const QList<Round> &rounds, BoardRows rows)
{
    // An empty list becomes one default round, so the list holds at least one round for m_round to
    // point at.
    m_rounds = rounds.isEmpty() ? QList<Round>{Round{}} : rounds;
    m_round = 0;
    const QList<qint64> before = m_scores;
    resetBoard(std::move(rows));
    m_phase = Phase::Playing;
    m_boardShown = true;
    // The same teams, every score back at 0: the views show the scores that
    // changed, nothing that follows the teams themselves is made anew.
    emitScoresChangedSince(before);
    emit boardChanged();
    notify();
}

void Game::nextRound(BoardRows rows)
{
    if (m_phase != Phase::RoundOver || !hasNextRound())
        return;
    // Advanced before resetBoard(), which takes the theme from the round m_round points at.
    ++m_round;
    resetBoard(std::move(rows), true);
    m_phase = Phase::Playing;
    m_boardShown = true;
    emit boardChanged();
    notify();
}

QString Game::themeLine() const
{
    if (m_phase == Phase::None)
        return {};
    const QString line = QStringLiteral("Тема игры: ") + m_themeName;
    if (m_rounds.size() < 2)
        return line;
    // Rounds are counted from 0 inside: m_round 1 of 3 rounds reads "(раунд 2 из 3)".
    return line + QStringLiteral(" (раунд %1 из %2)").arg(m_round + 1).arg(m_rounds.size());
}

// The rounds are replaced before the reset, otherwise resetBoard() would take the theme of the
// game being left. The team names stay; their scores go back to 0.
void Game::leave()
{
    m_rounds = {Round{}};
    m_round = 0;
    const QList<qint64> before = m_scores;
    resetBoard({});
    m_phase = Phase::None;
    m_boardShown = false;
    emitScoresChangedSince(before);
    emit boardChanged();
    notify();
}

void Game::hideBoard()
{
    if (m_phase != Phase::Over || !m_boardShown)
        return;
    m_boardShown = false;
    emit boardHidden();
}

bool Game::open(int row, int column, const QString &title, const QString &text, const QString &answer, qint64 cost,
                QuestionKind kind)
{
    // The bounds are tested before the closed flag, so the row and column are never used as
    // indexes out of range.
    if (m_open || m_phase != Phase::Playing || row < 0 || row >= int(m_rows.size()) || column < 0
        || column >= int(m_rows[row].questions.size()) || m_rows[row].questions[column].closed)
        return false;
    // The final opens its one question, once the stakes are made.
    if (isFinal() && (finalStep() != FinalStep::Answering || finalQuestion() != std::make_pair(row, column)))
        return false;
    m_open = Open{m_rows[row].questions[column].id, title, text, answer, cost, false,
                  hasTeams() && !isFinal() ? kind : QuestionKind::Ordinary};
    m_open->waiting = questionKind::goesToOneTeam(m_open->kind);
    m_openAt = {row, column};
    if (m_open->waiting)
        emit questionAnnounced();
    else
        emit questionOpened();
    notify();
    return true;
}

// The category comes from m_openAt, which open() sets before it emits questionAnnounced().
QString Game::announcement() const
{
    if (!m_open || !m_open->waiting)
        return {};
    return questionKind::announcement(m_open->kind) + u'\n' + m_rows[m_openAt.first].caption;
}

// The question being staked on still counts, as it is marked closed only when it closes. A cost
// that does not read as a number counts as 0, which is also the result for a board played out.
qint64 Game::highestCost() const
{
    qint64 highest = 0;
    for (const BoardRow &row : m_rows)
        for (const BoardQuestion &q : row.questions)
            if (!q.closed)
                highest = std::max(highest, q.cost.toLongLong());
    return highest;
}

// With a cost of 300, a score of 200 and 500 the dearest question left, the range is 300 to 500. A
// team with a score of 1200 could go up to 1200. The lower bound is among the values compared for
// the upper one, so the range is never turned round, even for a score below 0.
std::pair<qint64, qint64> Game::stakeRange(int team) const
{
    if (!m_open || team < 0 || team >= m_scores.size())
        return {0, 0};
    const qint64 least = std::max<qint64>(m_open->cost, 0);
    return {least, std::max({least, m_scores[team], highestCost()})};
}

bool Game::setStake(int team, qint64 stake)
{
    if (!m_open || !m_open->waiting || m_open->kind != QuestionKind::Stake || team < 0 || team >= m_scores.size())
        return false;
    const auto [least, most] = stakeRange(team);
    if (stake < least || stake > most)
        return false;
    // Cleared before questionOpened() goes out: canScore() refuses every team while the question
    // waits.
    m_open->waiting = false;
    m_open->team = team;
    m_open->stake = stake;
    emit questionOpened();
    notify();
    return true;
}

bool Game::handTo(int team)
{
    if (!m_open || !m_open->waiting || m_open->kind != QuestionKind::Cat || team < 0 || team >= m_scores.size())
        return false;
    m_open->waiting = false;
    m_open->team = team;
    emit questionOpened();
    notify();
    return true;
}

void Game::cancelOpen()
{
    if (!m_open || !m_open->waiting)
        return;
    m_open.reset();
    m_openAt = {-1, -1};
    emit openCancelled();
    notify();
}

// Outside the final, a question with team -1 may be scored for any team, and one given by
// setStake() or handTo() for that team alone.
bool Game::canScore(int team) const
{
    if (isFinal())  // the final's question: the teams that staked are marked
        return m_open && finalStep() == FinalStep::Answering && hasStaked(team);
    return m_open && !m_open->waiting && team >= 0 && team < m_scores.size()
           && (m_open->team < 0 || m_open->team == team);
}

void Game::reveal()
{
    if (!m_open || m_open->waiting || m_open->revealed)
        return;
    m_open->revealed = true;
    emit answerRevealed();
    notify();
}

// Keeps m_closed, m_closedAt and m_left in step; undo() reverses the same three and the flag, so a
// change here needs its match there.
void Game::closeAt(int row, int column)
{
    m_rows[row].questions[column].closed = true;
    m_closed.append(m_rows[row].questions[column].id);
    m_closedAt.emplace_back(row, column);
    --m_left;
}

// Needs no reveal() first. A waiting question is refused, and leaves through cancelOpen() instead.
void Game::closeQuestion()
{
    if (!m_open || m_open->waiting)
        return;
    // The question is taken out before any signal, so slots of questionClosed() already see
    // isOpen() false and may open another.
    const Open open = *std::exchange(m_open, std::nullopt);
    const auto [row, column] = std::exchange(m_openAt, {-1, -1});
    closeAt(row, column);
    GameAction action;
    action.kind = GameAction::Kind::Closed;
    action.questionId = open.id;
    action.caption = mnemonic::shownText(open.title);
    // Worked out after closeAt(), so that the last question has brought m_left from 1 to 0, and
    // before the phase changes, since isFinal() holds only while Playing.
    m_history.append(action);
    // The final ends once its results are told; with no team to tell of, now.
    const bool ends = isFinal() ? finalStep() == FinalStep::None : m_left == 0;
    if (ends) {
        // Over: nothing it closed can come back; a game over leaves nothing to keep.
        m_phase = hasNextRound() ? Phase::RoundOver : Phase::Over;
        m_history.clear();
    }
    emit questionClosed(row, column);
    if (ends)
        emit ended();
    notify();
}

void Game::score(int team, bool right)
{
    if (!canScore(team))
        return;
    if (isFinal()) {
        // Marked only: the result is told, the score changed, once the question has closed.
        m_finalMarks[team] = right ? 1 : 0;
        emit finalChanged();
        notify();
        return;
    }
    // The kind decides what the answer is worth; the result goes through addScore() and so becomes
    // a step that undo can take back.
    addScore(team, questionKind::answerValue(m_open->kind, m_open->cost, m_open->stake, right));
}

void Game::addScore(int team, qint64 delta)
{
    if (team < 0 || team >= m_scores.size())
        return;
    changeScore(team, teams::clamped(m_scores[team] + delta), false);
}

void Game::setScore(int team, qint64 score)
{
    if (team < 0 || team >= m_scores.size())
        return;
    changeScore(team, teams::clamped(score), true);
}

// Does not check the team: addScore() and setScore() do that and clamp the score before calling.
// The old score is recorded before it is overwritten.
void Game::changeScore(int team, qint64 score, bool corrected)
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
    notify();
}

QStringList Game::standings() const
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    return ::standings(m_names, m_scores);
}

QString Game::endMessage() const
{
    const QString end = m_phase == Phase::RoundOver ? QStringLiteral("Раунд %1 окончен").arg(m_round + 1)
                                                    : QStringLiteral("Игра закончена!");
    const QStringList lines = standings();
    return lines.isEmpty() ? end : end + QStringLiteral("\n\n") + lines.join(u'\n');
}

QString Game::undoText() const
{
    if (!hasTeams())
        return QStringLiteral("Вернуть закрытый вопрос");
    if (m_history.isEmpty())
        return QStringLiteral("Отменить");
    const GameAction &a = m_history.last();
    if (a.kind == GameAction::Kind::Closed)
        return QStringLiteral("Отменить: вопрос %1").arg(a.caption);
    if (const QString final = finalUndoText(a); !final.isEmpty())
        return final;
    const QString team = m_names.value(a.team);
    if (a.corrected)
        return QStringLiteral("Отменить: %1 = %2").arg(team, QString::number(a.after));
    // Taken from the two recorded scores, so a change cut short by the limit shows what was really
    // added. From 500 to 800 reads "+300", from 500 to 200 "−300", and no change "+0".
    const qint64 delta = a.after - a.before;
    const QString sign = delta < 0 ? QStringLiteral("−") : QStringLiteral("+");
    return QStringLiteral("Отменить: %1 %2%3").arg(team, sign, QString::number(qAbs(delta)));
}

// Returns the step taken back so that the caller can tell what it was. A score goes back to the
// recorded value rather than by subtraction, which stays exact when the change had been clamped.
std::optional<GameAction> Game::undo()
{
    if (m_history.isEmpty())
        return std::nullopt;
    const GameAction action = m_history.takeLast();
    if (undoFinal(action)) {
        // A step of the final, taken back.
    } else if (action.kind == GameAction::Kind::Score) {
        if (action.team >= 0 && action.team < m_scores.size()) {
            m_scores[action.team] = action.before;
            emit scoreChanged(action.team);
        }
    } else if (!m_closedAt.empty()) {
        // The last closing step is the last question closed: the two grow together.
        const auto [row, column] = m_closedAt.back();
        // The row and column above are copies, so they stay valid after the pair is removed.
        m_closedAt.pop_back();
        m_closed.removeLast();
        m_rows[row].questions[column].closed = false;
        ++m_left;
        emit questionReopened(row, column);
    }
    notify();
    return action;
}
