#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One step of a game that undo takes back.
struct GameAction
{
    enum class Kind {
        Score,
        Closed,
        Struck,      // the final: `team` struck out the category of row `row`
        FinalStake,  // the final: `team` staked `after`
        FinalResult, // the final: `team`'s result told, its score `before` → `after`
    };
    Kind kind = Kind::Closed;
    // Score: the team and its score before and after; `corrected` when the
    // host typed the new score rather than a question adding to it.
    int team = -1;
    qint64 before = 0;
    qint64 after = 0;
    bool corrected = false;
    // Closed: the question and its title line as shown ("Звери - 300").
    qint64 questionId = 0;
    QString caption;
    int row = -1;  // Struck: the row struck out

    bool operator==(const GameAction &) const = default;
};

// One round of a game: a theme and its board.
struct Round
{
    qint64 themeId = 0;
    QString themeName;
    bool final = false;  // played as the final: categories struck out, secret stakes

    bool operator==(const Round &) const = default;
};

// A game as a file keeps it: enough to go on with it on the same base.
struct SavedGame
{
    QString base;  // the question base as GameKeeper names it
    qint64 themeId = 0;  // the round being played
    QString themeName;
    // Every round of the game, in order (one: the theme above), and the one being played.
    QList<Round> rounds;
    int round = 0;
    QStringList names;
    QList<qint64> scores;
    QList<qint64> closed;  // in the order closed
    QList<GameAction> history;
    // The question open when it was kept, and whether the room had seen its answer.
    std::optional<qint64> open;
    bool revealed = false;
    int openTeam = -1;  // a question for one team: the team named, and its stake
    qint64 openStake = 0;
    // The final's marks given so far, a team each: -1 none, 0 wrong, 1 right.
    QList<int> finalMarks;

    bool operator==(const SavedGame &) const = default;
};
