#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class Query;

// The three reads of the game. Each replaces the statement of its query object
// and leaves it open on its first row; the caller closes it. Rows come in the
// order the base delivers them.
void CategoriesOfTheme(Query &query, qint64 themeId);
void EnabledQuestionsOfCategory(Query &query, qint64 categoryId);
void QuestionWithCategory(Query &query, qint64 questionId);
// The enabled questions of several categories in one statement, at most
// `perCategory` of each: the first ones EnabledQuestionsOfCategory gives, in
// its order. A board costs the base two reads, not one per row. The rows of
// different categories may come mixed: tell them apart by category_id. A
// category named twice comes once; no categories: no rows.
void EnabledQuestionsOfCategories(Query &query, const QList<qint64> &categoryIds, int perCategory);

class Connection;

// The picture stored with a question (its q_img), read by its id when the
// answer is revealed: empty when there is none, and in a base whose
// Questions table has no such column. Raises when the base cannot be read.
QByteArray QuestionPicture(Connection &connection, qint64 questionId);

// The sound or video stored with a question (its q_media), read by its id
// when the question opens: empty when there is none, when a text or number is
// stored there, and in a base whose Questions table has no such column.
// Raises when the base cannot be read. A server gives it in pieces of 4 MB,
// read again whole when another program changed it meanwhile. A value over
// `largest` bytes (when it is not negative) is not read: empty. `size`, when
// given, gets the size of what was read, or of the value not read; 0 for none.
QByteArray QuestionMediaBytes(Connection &connection, qint64 questionId, qint64 largest = -1, qint64 *size = nullptr);
// The size in bytes of what q_media holds, read without the value itself: 0
// as QuestionMediaBytes gives none (NULL, no column, no question); for a
// text stored there, its length in characters. Raises when the base cannot be read.
qint64 QuestionMediaSize(Connection &connection, qint64 questionId);
// The largest sound or video a question holds: what the editor takes and the
// game plays, on a file and on a server alike. Another program may store a
// larger one; the game then says so rather than read it.
constexpr qint64 largestMediaBytes = 100 * 1024 * 1024;

// Whether the question is a picture question, its picture shown from the
// opening: its q_img_first holds the integer 1. False for anything else
// (0, NULL, text) and in a base whose Questions table has no such column, or
// no such table. Raises when the base cannot be read, on either engine.
bool QuestionPictureFirst(Connection &connection, qint64 questionId);

// The question's kind as the base stores it (its q_kind): the integer there,
// 0 for NULL, text, no such question and a base whose Questions table has no
// such column. Raises when the base cannot be read.
qint64 QuestionKindOf(Connection &connection, qint64 questionId);

// The theme's kind as the base stores it (its th_kind, 1 for a final): the
// integer there, 0 for NULL, text, no such theme and a base whose Themes
// table has no such column. Raises when the base cannot be read.
qint64 ThemeKindOf(Connection &connection, qint64 themeId);
