#pragma once

#include "game/BoardContent.h"
#include "game/Game.h"

#include <QList>
#include <QString>

#include <utility>

// A board as values: one row a category, each question its id (its cost
// shown as 100 times its place in the row).
inline BoardRows boardOf(const QList<std::pair<QString, QList<qint64>>> &rows)
{
    BoardRows board;
    for (const auto &[caption, ids] : rows) {
        BoardRow row{caption, qint64(board.size()) + 1, {}};
        for (qint64 id : ids)
            row.questions.push_back(BoardQuestion{id, QString::number(100 * (row.questions.size() + 1))});
        board.push_back(row);
    }
    return board;
}

// Where question `id` stands on the game's board, open or not; {-1, -1} when nowhere.
inline std::pair<int, int> placeOf(const Game &game, qint64 id)
{
    for (int r = 0; r < int(game.rows().size()); ++r)
        for (int c = 0; c < int(game.rows()[r].questions.size()); ++c)
            if (game.rows()[r].questions[c].id == id)
                return {r, c};
    return {-1, -1};
}

// Question `id` opened with `title` and `cost`, then closed; false when it could not open.
inline bool playQuestion(Game &game, qint64 id, const QString &title, qint64 cost = 0)
{
    const auto [row, column] = placeOf(game, id);
    if (!game.open(row, column, title, QString(), QString(), cost))
        return false;
    game.closeQuestion();
    return true;
}
