#pragma once

#include "base/NameIndex.h"
#include "base/QuestionCounts.h"

#include <QString>

#include <optional>

class Connection;

// Adds the questions of a CSV file (columns theme, category, cost, question and
// optionally answer and in_play, in any order) to the base. A theme the base
// has under the same name, letters' case aside, receives the rows; otherwise a
// new theme is made; categories likewise within their theme.
//
// The file is read one record at a time: check() validates every row and
// counts what would be added without writing anything; commit() reads it
// again and writes it in one transaction, all or nothing (where the engine
// reserves keys ahead, it takes those of the new themes and categories in one
// go, as check() counted them or, without check(), as a pass of its own
// counts them: no row waits for the key of the one before). A base open
// read-only (a read-only file, a read-only server session) is refused
// before anything is written. Only the names of
// themes and categories are held meanwhile. Every error is a DataError naming
// the line and the column.
class QuestionImport
{
public:
    QuestionImport(Connection &connection, const QString &path);

    QuestionCounts check();
    QuestionCounts commit();

    // The question before commit(): "Будет добавлено: 2 темы, …", with a
    // second line "Кодировка файла: …" when the file is not UTF-8.
    QString toAddText(const QuestionCounts &counts) const;
    // What commit() did: "Добавлено из «file»: 2 темы, …", likewise.
    QString addedText(const QuestionCounts &counts) const;

private:
    struct Columns;
    class Writer;
    QuestionCounts pass(Writer *writer);
    void loadNames();
    qint64 themeOf(const QString &name, Writer *writer, QuestionCounts &counts);
    qint64 categoryOf(qint64 themeId, const QString &name, Writer *writer, QuestionCounts &counts);

    Connection &m_connection;
    QString m_path;
    QString m_encodingNote; // of the last pass
    std::optional<QuestionCounts> m_checked; // what check() found
    // Themes and categories still to be made carry pending keys during check().
    NameIndex m_names;
    bool m_withKind = false;  // the base has q_kind
};
