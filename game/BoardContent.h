#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>
#include <vector>

// What a board holds, as values: its rows top to bottom, each a category's
// caption and the questions beside it, left to right.
struct BoardQuestion
{
    qint64 id = 0;
    QString cost;  // as the base gives it, shown on the button
    bool closed = false;

    bool operator==(const BoardQuestion &) const = default;
};

struct BoardRow
{
    QString caption;
    qint64 categoryId = 0;
    std::vector<BoardQuestion> questions;

    bool operator==(const BoardRow &) const = default;
};

using BoardRows = std::vector<BoardRow>;

namespace board {
constexpr int MaxRows = 7;
constexpr int MaxColumns = 6;
}

class Query;

// A theme's board as the base gives it: its first categories, and the first
// enabled questions of each. Reading stops at the first failure, which comes
// back with what was read until then: the rows read before it, the failing
// row's caption too when its name was read (without questions), and, when
// the questions could not be read, the first row's caption alone.
struct BoardRead
{
    BoardRows rows;
    std::exception_ptr failure;
};

// Two statements a board, however many rows: `categories` reads the rows,
// `questions` the questions of them all.
BoardRead readBoard(Query &categories, Query &questions, qint64 themeId);
