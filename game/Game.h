#pragma once

#include "game/BoardContent.h"
#include "game/GameRecord.h"
#include "game/QuestionKind.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// A game's rules, apart from every window that shows it: the board as values,
// the question open on it, the teams and their scores, and the one history of
// steps that undo takes back. Any number of views follow it through its
// signals (the host's board, the room's, the score strips); a file keeps it
// (GameFile, through saved()). Without teams the history holds closings only.
//
// Phases: no game (before the first board, or after the base changed); a
// game in progress; over, once its last question closed. Closing a question
// is closeQuestion(): the board loses it, the history gains it, and the last
// one ends the game.
class Game : public QObject
{
    Q_OBJECT
public:
    // A game of several rounds is between two of them in RoundOver: its
    // round's board is played out, and the next one follows nextRound().
    enum class Phase { None, Playing, RoundOver, Over };

    // The question open on the board: what the host and the room are shown.
    struct Open
    {
        qint64 id = 0;
        QString title;   // "Звери - 300", access key markers included
        QString text;
        QString answer;  // for the host's eyes until revealed
        qint64 cost = 0; // what a right answer adds (0 when it has none)
        bool revealed = false;
        QuestionKind kind = QuestionKind::Ordinary;
        // A question for one team (a stake, a cat in the bag): until the team
        // is named (`waiting`) the room is only told what kind it is.
        bool waiting = false;
        int team = -1;    // the one team that answers; -1: any
        qint64 stake = 0; // what it plays for, a stake question's
    };

    explicit Game(QObject *parent = nullptr);

    // --- teams ---------------------------------------------------------------
    // The teams of this game and the next (valid names, see teams::parse):
    // every score starts at 0 and the score steps leave the history.
    void setTeams(const QStringList &names);
    const QStringList &names() const { return m_names; }
    const QList<qint64> &scores() const { return m_scores; }
    bool hasTeams() const { return !m_names.isEmpty(); }

    // --- the board -------------------------------------------------------------
    // A new game on `rows` (their questions all open whatever `closed` says):
    // nothing closed, nothing to undo, scores at 0.
    void start(qint64 themeId, const QString &themeName, BoardRows rows);
    // A new game of `rounds` (at least one), the first on `rows`.
    void startRounds(const QList<Round> &rounds, BoardRows rows);
    // The next round on `rows`, once a round is over; the scores go on.
    void nextRound(BoardRows rows);
    const QList<Round> &rounds() const { return m_rounds; }
    int round() const { return m_round; }  // from 0
    // Whether a round follows the one played out (RoundOver).
    bool hasNextRound() const { return m_round + 1 < m_rounds.size(); }
    // "Тема игры: <theme>", and " (раунд N из M)" with several rounds; empty without a game.
    QString themeLine() const;
    // No game: the board goes, the theme too (another base is being played).
    void leave();
    Phase phase() const { return m_phase; }
    bool inProgress() const { return m_phase == Phase::Playing || m_phase == Phase::RoundOver; }
    bool isOver() const { return m_phase == Phase::Over; }
    // Whether the board's rows are on the screens: from start() until the
    // end has been told (hideBoard()) or the game left.
    bool boardShown() const { return m_boardShown; }
    qint64 themeId() const { return m_themeId; }
    const QString &themeName() const { return m_themeName; }
    const BoardRows &rows() const { return m_rows; }
    int questionsLeft() const { return m_left; }
    // The question ids closed in this game, in the order closed.
    const QList<qint64> &closed() const { return m_closed; }
    // The board leaves the screens once its end has been told; its title
    // picture shows again. Nothing when the game is not over.
    void hideBoard();

    // --- the open question -----------------------------------------------------
    // Opens the question at `row`, `column` of the board with what the base
    // says of it. False, changing nothing, when there is no open question
    // there or another one is open. Without teams, and in the final, every
    // kind is ordinary; a question for one team waits for setStake() or
    // handTo() (or cancelOpen()).
    bool open(int row, int column, const QString &title, const QString &text, const QString &answer, qint64 cost,
              QuestionKind kind = QuestionKind::Ordinary);
    // What a team may stake on the waiting stake question: from its cost up
    // to the larger of the team's score and the highest cost on the board.
    std::pair<qint64, qint64> stakeRange(int team) const;
    // The waiting stake question goes to `team` for `stake`; false, changing
    // nothing, for a stake outside stakeRange() or no such question.
    bool setStake(int team, qint64 stake);
    // The waiting cat in the bag goes to `team`.
    bool handTo(int team);
    // The waiting question is not played: it stays on the board.
    void cancelOpen();
    // Whether `team` may answer the open question now.
    bool canScore(int team) const;
    bool isOpen() const { return m_open.has_value(); }
    // The open question; only while isOpen().
    const Open &openQuestion() const { return *m_open; }
    // What the room is told of a question waiting for its team: its kind,
    // then its category ("Кот в мешке!\nЗвери"); empty for any other.
    QString announcement() const;
    // The answer shown to the room; once per question.
    void reveal();
    // The open question closes: it leaves the board, a step of the history;
    // the last question left ends the game (nothing is left to undo then).
    void closeQuestion();

    // --- scores ----------------------------------------------------------------
    // The open question's value to `team` (its kind says which, see
    // questionKind::answerValue). Nothing unless canScore(team).
    void score(int team, bool right);
    // Adds `delta` to a team's score (kept within ±teams::MaxScore); a change
    // of nothing is still a step, so a press always shows in the undo item.
    void addScore(int team, qint64 delta);
    // The host's correction: the score becomes `score`.
    void setScore(int team, qint64 score);
    // The teams best first, one line each ("1. Совы — 1200").
    QStringList standings() const;
    // What the end of the game says: "Игра закончена!", the standings under
    // it; at the end of a round "Раунд N окончен" and the standings.
    QString endMessage() const;

    // --- undo ------------------------------------------------------------------
    const QList<GameAction> &history() const { return m_history; }
    bool canUndo() const { return !m_history.isEmpty(); }
    // The undo command's text: without teams "Вернуть закрытый вопрос";
    // with teams the last step ("Отменить: Совы +300"), or "Отменить".
    QString undoText() const;
    // Takes the last step back and returns it; a closed question returns to
    // the board. Nothing when there is none.
    std::optional<GameAction> undo();

    // --- the final (GameFinal.cpp) ----------------------------------------------
    // A round of the final goes through these steps: the teams strike out
    // categories in turn, the lowest score first, until one is left; each
    // team above 0 stakes in secret; the question of the category left is
    // answered, the host marking each team; the results are told one team
    // at a time; then the game is over.
    enum class FinalStep { None, Striking, Staking, Answering, Telling };
    // Without teams a final is played as any other round: no team strikes or stakes.
    bool isFinal() const { return m_phase == Phase::Playing && m_rounds.value(m_round).final && hasTeams(); }
    FinalStep finalStep() const;
    // The team whose turn it is to strike out a category; -1 when none.
    int strikingTeam() const;
    bool isStruck(int row) const;
    // The striking team strikes out the category of `row`; never the last one left.
    bool strike(int row);
    // The teams that play the final's question: those with a score above 0, in their order.
    QList<int> finalists() const;
    bool hasStaked(int team) const;
    // A finalist's secret stake, from 1 to its score.
    bool setFinalStake(int team, qint64 stake);
    // The final's question: the cheapest of the category left; {-1, -1} before one is left.
    std::pair<int, int> finalQuestion() const;
    // The next finalist's result told: its stake added or taken away.
    bool tellNext();
    // What both screens show of the final now: whose turn, who has staked,
    // the results told so far. Never a stake before its result is told.
    QString finalLine() const;

    // --- keeping -----------------------------------------------------------------
    // Whether the game is worth a file: teams, in progress, something played
    // or a question open.
    bool worthKeeping() const;
    // What a file keeps of the game now.
    SavedGame saved(const QString &base) const;
    // What restore() could not bring back, and the question to open again.
    struct Restored
    {
        int missing = 0;  // closed questions no longer on the board
        // Where the question open when the game was kept stands: the host
        // opens it again, its answer shown when `revealed`. -1: none.
        int openRow = -1;
        int openColumn = -1;
        bool revealed = false;
        int openTeam = -1;    // the team it went to, a stake or a cat
        qint64 openStake = 0;
    };
    // The game `saved` kept, on the board the base gives now (`rows`, named
    // `themeName`): its teams and scores, its closings made again in their
    // order. Closings of questions no longer on the board are dropped with
    // their steps. A game all of whose questions are closed is over, and its
    // board hidden. The question that was open is not opened: it is said where it stands.
    Restored restore(const SavedGame &saved, const QString &themeName, BoardRows rows);

signals:
    // A new board, or none (start, the next round, restore, leave).
    void boardChanged();
    // The last question of a round or of the game closed: its end is told now.
    void ended();
    void boardHidden();
    void teamsChanged();
    void scoreChanged(int team);
    // A question for one team chosen: the room is told its kind, the host names the team.
    void questionAnnounced();
    void openCancelled();
    // The open question shows (for a question for one team: once it is named).
    void questionOpened();
    void answerRevealed();
    // The open question closed, or one put back by undo.
    void questionClosed(int row, int column);
    void questionReopened(int row, int column);
    // A step of the final: a category struck, a stake made, a result told.
    void finalChanged();
    // The undo command's text or state may have changed.
    void undoChanged();
    // After every change of any kind: what keeps the game writes it now.
    void changed();

private:
    // A board of its own for the round `m_round`; with `keepScores` the scores go on.
    void resetBoard(BoardRows rows, bool keepScores = false);
    void changeScore(int team, qint64 score, bool corrected);
    void closeAt(int row, int column);
    // The last not closed place of question `id`, or {-1, -1}.
    std::pair<int, int> openPlaceOf(qint64 id) const;
    qint64 highestCost() const;
    void notify();
    void emitScoresChangedSince(const QList<qint64> &before);
    // The final's state set out for its round (`m_finalMarks` kept or not).
    void resetFinal();
    // The final's state from the history restored, and its marks given so far.
    void replayFinal(const QList<int> &marks);
    // A step of the final taken back: true when `action` was one.
    bool undoFinal(const GameAction &action);
    QString finalUndoText(const GameAction &action) const;
    QString markText(int team) const;
    QList<int> strikeOrder() const;

    Phase m_phase = Phase::None;
    bool m_boardShown = false;
    qint64 m_themeId = 0;
    QString m_themeName;
    QList<Round> m_rounds;
    int m_round = 0;
    BoardRows m_rows;
    int m_left = 0;
    QList<qint64> m_closed;
    // Where each of m_closed stands, in the same order.
    std::vector<std::pair<int, int>> m_closedAt;
    std::optional<Open> m_open;
    std::pair<int, int> m_openAt{-1, -1};
    QStringList m_names;
    QList<qint64> m_scores;
    QList<GameAction> m_history;
    // The final: rows struck out, strikes made, stakes (-1: none) and marks
    // (-1: none, 0 wrong, 1 right) a team each, results told.
    std::vector<bool> m_struck;
    int m_strikes = 0;
    QList<qint64> m_finalStakes;
    QList<int> m_finalMarks;
    int m_told = 0;
    QString m_undoTextSaid;
    bool m_canUndoSaid = false;
};
