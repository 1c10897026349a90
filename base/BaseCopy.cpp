/*
 * Copies the three tables of a question base into an empty base, which may be on another engine.
 * Both ends are checked first; then the target's tables are made and filled inside one
 * transaction. The overload taking locations opens the source, makes a missing target file and
 * hands both connections to the other overload. Columns are chosen by what the source has, so a
 * base without the optional ones can be copied.
 */
#include "base/BaseCopy.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Statement.h"
#include "base/Transaction.h"

#include <QFile>
#include <QStringList>

#include <array>

namespace {

struct CopiedTable
{
    QString name;
    QString key;
    QStringList columns;  // the key first; optional ones are copied when the source has them
};

// The order matters: categories refer to themes and questions to categories, so the rows referred
// to are there first. copyBase() also picks the tables by index.
const std::array<CopiedTable, 3> tables{{
    {QStringLiteral("Themes"), QStringLiteral("th_id"), {QStringLiteral("th_id"), QStringLiteral("th_name"), QStringLiteral("th_kind")}},
    {QStringLiteral("Categories"), QStringLiteral("cat_id"),
     {QStringLiteral("cat_id"), QStringLiteral("cat_name"), QStringLiteral("theme_id")}},
    {QStringLiteral("Questions"), QStringLiteral("q_id"),
     {QStringLiteral("q_id"), QStringLiteral("q_text"), QStringLiteral("category_id"), QStringLiteral("q_img"),
      QStringLiteral("q_cost"), QStringLiteral("q_answer"), QStringLiteral("q_en"), QStringLiteral("q_img_first"),
      QStringLiteral("q_kind"), QStringLiteral("q_media")}},
}};

// The columns of `table` that `connection` has, in the copy's order.
QStringList presentColumns(Connection &connection, const CopiedTable &table)
{
    QStringList names;
    // Lowered because the names above are in lower case: a column declared as "TH_ID" is still
    // found.
    for (const DeclaredColumn &c : connection.declaredColumns(table.name))
        names << c.name.toLower();
    QStringList present;
    for (const QString &column : table.columns) {
        if (names.contains(column))
            present << column;
    }
    return present;
}

// Each side quotes names through its own connection, as the engines may differ. One insert is
// prepared and used again for every row.
int copyRows(Connection &from, Connection &to, const CopiedTable &table, const QStringList &columns)
{
    QStringList quotedFrom, quotedTo, marks;
    for (const QString &c : columns) {
        quotedFrom << from.quoted(c);
        quotedTo << to.quoted(c);
        marks << QStringLiteral("?");
    }
    Statement read(from, QStringLiteral("select %1 from %2 order by %3")
                             .arg(quotedFrom.join(QStringLiteral(", ")), from.quotedTable(table.name),
                                  from.quoted(table.key)));
    Statement write(to, QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(to.quotedTable(table.name), quotedTo.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", "))));
    int rows = 0;
    while (read.step()) {
        // Makes the insert ready for another run before new values are bound.
        write.reset();
        for (int i = 0; i < columns.size(); ++i)
            write.bind(i, read.value(i));
        // An insert gives no rows to read; stepping until false carries it to its end.
        while (write.step()) {
        }
        ++rows;
    }
    // The rows brought their own keys, so the engine is told of them; new rows must get keys past
    // the copied ones.
    to.keysTaken(table.name);
    return rows;
}

} // namespace

QuestionCounts copyBase(Connection &from, Connection &to)
{
    from.ensureOpen();
    to.ensureOpen();
    std::array<QStringList, 3> columns;
    for (size_t i = 0; i < tables.size(); ++i) {
        columns[i] = presentColumns(from, tables[i]);
        // The key and at least one more column are needed. A table that is not there gives an
        // empty list, and the size test keeps first() from being called on it.
        if (columns[i].size() < 2 || columns[i].first() != tables[i].key)
            throw DataError(QStringLiteral("В базе %1 нет таблицы %2 с ключом %3: копировать нечего")
                                .arg(from.location().shown(), tables[i].name, tables[i].key));
    }
    // All three are checked before the first write, so a refused target is left untouched.
    for (const CopiedTable &table : tables) {
        if (!to.declaredColumns(table.name).isEmpty())
            throw DataError(QStringLiteral("В базе %1 уже есть таблица %2: копируют только в пустую базу")
                                .arg(to.location().shown(), table.name));
    }
    if (!to.canWrite())
        throw DataError(QStringLiteral("База %1 открыта только для чтения: копировать в неё нельзя")
                            .arg(to.location().shown()));
    QuestionCounts counts;
    Transaction transaction(to);
    // The statements come from the target's engine, so the tables are made in its own dialect.
    for (const QString &statement : to.baseTables())
        Statement(to, statement).execute();
    counts.themes = copyRows(from, to, tables[0], columns[0]);
    counts.categories = copyRows(from, to, tables[1], columns[1]);
    counts.questions = copyRows(from, to, tables[2], columns[2]);
    transaction.commit();
    return counts;
}

QuestionCounts copyBase(const BaseLocation &from, const BaseLocation &to)
{
    // Opened before the target file is made: a source that cannot be opened leaves no new file
    // behind.
    Connection source(from);
    source.open();
    // Made empty: SQLite takes an empty file for an empty base.
    const QString file = to.connectText();
    // True only when this call made the file. A server target never reaches the disk, and a file
    // that was already there is not removed below.
    const bool made = !to.isServer() && !QFile::exists(file) && QFile(file).open(QIODevice::WriteOnly);
    try {
        Connection target(to);
        return copyBase(source, target);
    } catch (const DataError &) {
        // The target connection was destroyed on the way here, so the file is no longer held open
        // by it.
        if (made)
            QFile::remove(file);
        throw;
    }
}
