#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// One step of a game that Ctrl+Z takes back.
struct GameAction
{
    enum class Kind { Score, Closed };
    Kind kind = Kind::Closed;
    // Score: the team and its score before and after; `corrected` when the
    // host typed the new score rather than a question adding to it.
    int team = -1;
    qint64 before = 0;
    qint64 after = 0;
    bool corrected = false;
    // Closed: the question and its title line ("Звери - 300").
    qint64 questionId = 0;
    QString caption;

    bool operator==(const GameAction &) const = default;
};

// What a game is, apart from the widgets that show it: the theme, the teams
// and their scores, the questions closed in order and the steps that undo
// takes back. Any number of views follow it through its signals; a file keeps
// it (GameFile). Without teams it holds only the closings.
class GameState : public QObject
{
    Q_OBJECT
public:
    explicit GameState(QObject *parent = nullptr);

    // The teams of the next game and of this one (valid names, see teams::parse);
    // every score starts at 0 and the score steps leave the history.
    void setTeams(const QStringList &names);
    const QStringList &names() const { return m_names; }
    const QList<qint64> &scores() const { return m_scores; }
    bool hasTeams() const { return !m_names.isEmpty(); }

    // A new board: nothing closed, scores at 0.
    void start(qint64 themeId, const QString &themeName);
    // The last question closed ended the game: nothing left to undo or keep.
    void finish();
    bool inProgress() const { return m_inProgress; }
    qint64 themeId() const { return m_themeId; }
    QString themeName() const { return m_themeName; }

    void closeQuestion(qint64 questionId, const QString &caption);
    const QList<qint64> &closed() const { return m_closed; }

    // Adds `delta` to a team's score (kept within ±teams::MaxScore); a change of
    // nothing is still a step, so a press always shows in the undo item.
    void addScore(int team, qint64 delta);
    // The host's correction: the score becomes `score`.
    void setScore(int team, qint64 score);

    const QList<GameAction> &history() const { return m_history; }
    bool canUndo() const { return !m_history.isEmpty(); }
    // Takes the last step back and returns it; a closed question leaves the
    // closed list (the board shows its button again).
    std::optional<GameAction> undo();
    // The undo item's text for the last step ("Отменить: Совы +300"); empty when none.
    QString undoText() const;

    // A game kept in a file, taken as it is (the caller has checked it against the board).
    void restore(qint64 themeId, const QString &themeName, const QStringList &names, const QList<qint64> &scores,
                 const QList<qint64> &closed, const QList<GameAction> &history);

signals:
    void teamsChanged();
    void scoreChanged(int team);
    void questionClosed(qint64 questionId);
    void questionReopened(qint64 questionId);
    // After every change of any kind: what keeps the game writes it now.
    void changed();

private:
    void changeScore(int team, qint64 score, bool corrected);

    qint64 m_themeId = 0;
    QString m_themeName;
    bool m_inProgress = false;
    QStringList m_names;
    QList<qint64> m_scores;
    QList<qint64> m_closed;
    QList<GameAction> m_history;
};
