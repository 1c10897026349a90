#include "game/BoardContent.h"

#include "base/Query.h"
#include "base/QuestionReads.h"

#include <QHash>
#include <QList>

namespace {
// Reads the theme's first rows into `rows`; raises where reading fails, `rows`
// keeping those read until then. `keyRead` is false when the last row's
// caption was read but not its key.
void readRows(Query &categories, qint64 themeId, BoardRows &rows, bool &keyRead)
{
    CategoriesOfTheme(categories, themeId);
    ResultScope scope(categories);
    while (!categories.eof() && int(rows.size()) < board::MaxRows) {
        keyRead = false;
        rows.push_back(BoardRow{categories.fieldText(QStringLiteral("cat_name")), 0, {}});
        rows.back().categoryId = categories.fieldInt(QStringLiteral("cat_id"));
        keyRead = true;
        categories.next();
    }
}

void readQuestions(Query &questions, BoardRows &rows, qsizetype withKeys)
{
    QList<qint64> ids;
    QHash<qint64, std::vector<BoardQuestion>> byCategory;
    for (qsizetype i = 0; i < withKeys; ++i) {
        ids << rows[i].categoryId;
        byCategory[rows[i].categoryId];
    }
    if (ids.isEmpty())
        return;
    EnabledQuestionsOfCategories(questions, ids, board::MaxColumns);
    {
        ResultScope scope(questions);
        for (; !questions.eof(); questions.next())
            byCategory[questions.fieldInt(QStringLiteral("category_id"))].push_back(
                BoardQuestion{questions.fieldInt(QStringLiteral("q_id")), questions.fieldText(QStringLiteral("q_cost"))});
    }
    // A category standing in two rows shows its questions in both.
    for (qsizetype i = 0; i < withKeys; ++i)
        rows[i].questions = byCategory.value(rows[i].categoryId);
}
}

BoardRead readBoard(Query &categories, Query &questions, qint64 themeId)
{
    BoardRead read;
    bool keyRead = true;
    try {
        readRows(categories, themeId, read.rows, keyRead);
    } catch (...) {
        read.failure = std::current_exception();
    }
    const qsizetype withKeys = qsizetype(read.rows.size()) - (keyRead ? 0 : 1);
    try {
        readQuestions(questions, read.rows, withKeys);
    } catch (...) {
        // What is said is the last failure; a failed questions' read leaves the first caption.
        read.failure = std::current_exception();
        read.rows.resize(std::min<std::size_t>(read.rows.size(), 1));
        if (!read.rows.empty())
            read.rows.front().questions.clear();
    }
    return read;
}
