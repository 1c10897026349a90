#pragma once

#include "base/QuestionCounts.h"

#include <QString>

class Connection;

// Writes themes to a CSV file with the header theme,category,cost,question,
// answer,in_play, one row per question, in the order the board shows them: the
// categories of a theme and the questions of a category as the game's reads
// deliver them, questions out of play included (in_play 0). Pictures are not
// written. Categories of no theme and questions of no category never reach a
// board and are left out. The file appears only when everything is written.
class QuestionExport
{
public:
    explicit QuestionExport(Connection &connection);

    // The theme whose th_id is `themeId`; a missing theme raises DataError.
    QuestionCounts theme(qint64 themeId, const QString &path);
    // Every theme, in the order the base delivers them.
    QuestionCounts allThemes(const QString &path);

private:
    QuestionCounts write(const QString &themesSql, const QVariantList &values, const QString &path);

    Connection &m_connection;
};
