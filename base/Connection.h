#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "base/BaseLocation.h"
#include "base/DeclaredColumn.h"
#include "base/Values.h"

class Engine;
class Statement;

// Raised when the database access layer itself cannot be made (an engine this
// program was not built with). Start-up ends on it; nothing else catches it.
class AccessLayerError : public std::exception
{
public:
    explicit AccessLayerError(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    static const char *kind() noexcept { return "EAccessLayerError"; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The one connection to the question base. Every read and table opening calls
// ensureOpen() first, so a base put in place after a failed start is picked up
// without a restart. The engine behind it is chosen when it is made; nothing
// that uses it knows which one it is.
class Connection : public QObject
{
    Q_OBJECT
public:
    // The engine SQLite files are read with, by name.
    static QString sqliteEngine() { return QStringLiteral("SQLite"); }
    // The engine PostgreSQL servers are reached with, by name.
    static QString serverEngine() { return QStringLiteral("PostgreSQL"); }

    // `engine`: an engine by name, or empty for the one `location` calls for
    // (a file: SQLite; a server: PostgreSQL). An engine this program was not
    // built with raises AccessLayerError.
    explicit Connection(const BaseLocation &location = BaseLocation(), const QString &engine = QString(),
                        QObject *parent = nullptr);
    ~Connection() override;

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Where the base is; messages name it by its shown().
    const BaseLocation &location() const { return m_location; }

    // Opens the base; raises DataError ("Не удалось открыть базу вопросов
    // <file>: <what is wrong and what to do>") and stays closed on failure.
    // A missing file is never made.
    void open();
    // Opens the base when it is closed, and opens it again when the file in
    // its place is no longer the one opened (a host copied a new base in by
    // renaming it over the old one): the next use reads the file that is there.
    void ensureOpen();
    void close();
    // Closed, and from now on the base at `location` (of the engine it calls
    // for). Statements prepared before only fail.
    void relocate(const BaseLocation &location);
    bool isOpen() const;
    // Whether changes can be written: the base opened for writing, the file
    // and its folder (where the journal goes) writable. False when closed.
    bool canWrite() const;

    // A prepared statement of `sql`, taken from the recently used ones when it
    // is there. Boards of the same theme run the same texts over and over, and
    // preparing costs more than running them. The base must be open.
    std::unique_ptr<Statement> statement(const QString &sql);
    // An insert of one row of `table` per run (its `columns`, bound in order),
    // whose runs within a transaction the engine may send as one stream: then
    // nothing comes back per row (no lastInsertId(), no changes()), and a row
    // the base refuses fails the next other statement or commit(), the
    // transaction with it. Outside a transaction, and on SQLite, the plain insert.
    std::unique_ptr<Statement> bulkInsert(const QString &table, const QStringList &columns);
    // Hands a statement back when its result is closed (null is ignored).
    void recycle(std::unique_ptr<Statement> statement);

    // --- the engine's dialect: what a statement text must say differently ------
    // The base must be open for each of these.

    // `identifier` quoted as a name in a statement text ("Themes" -> "\"Themes\"",
    // a double quote in it doubled), whatever it holds.
    QString quoted(const QString &identifier) const;
    // The name the base itself has for the table or view `table` names
    // (names match without regard to case): a server folds a name made
    // without quotes to lower case and keeps one made in quotes ("Themes").
    // `table` itself where the engine takes a name in any case (SQLite), and
    // when there is no such table.
    QString ownName(const QString &table);
    // quoted(ownName(table)): `table` in a statement text, whatever it holds.
    QString quotedTable(const QString &table);
    // `table`, a plain word as this program's own statements name a table,
    // as they must write it for this base: unchanged where the engine finds
    // the table so (SQLite, whatever the case; a server, when the table's
    // name is `table` in lower case), else quotedTable(table).
    QString tableName(const QString &table);
    // The columns `table` declares, in their order: name, declared type ("" for
    // none) and whether the column is the row key itself. Empty when there is no
    // table or view of that name (names match without regard to case).
    QList<DeclaredColumn> declaredColumns(const QString &table);
    // Whether `table` has a column named `column` (letters' case aside): an
    // optional column of a base made before it is not there.
    bool hasColumn(const QString &table, const QString &column);
    // Whether `table` names a view (or anything else that is not a table);
    // false for a table and for no such name.
    bool isView(const QString &table);
    // The expression naming a row's key in `table` and in its rowSource(): a
    // whole number, unique within the table, fixed for the row's life
    // (SQLite's "rowid"; an engine without one names the table's key column).
    QString rowKey(const QString &table);
    // What statements read `table`'s rows from so that rowKey() names each
    // row's key: the table itself, or for a view its rows numbered 1, 2, ...
    // in the order it delivers them.
    QString rowSource(const QString &table, bool view);
    // A whole statement reading rowKey() of every row of `table`, from its rows
    // themselves (never from an index that could disagree with them).
    QString keyScan(const QString &table, bool view);
    // What ends a read of `table`'s own rows (of that one table, without an
    // order or a limit of its own) so that they come in key order, the order
    // they were added in, as a file gives them by itself: boards, exports and
    // names looked up see the same order on both engines. A space first; empty
    // where the engine needs nothing for it (SQLite).
    QString keyOrder(const QString &table);
    // What ends an insert into `table` so that its Statement::lastInsertId()
    // gives the new row's key. A space first; empty where the engine keeps the
    // last new key itself (SQLite), and for a table without a key of its own.
    QString returningKey(const QString &table);
    // A condition true when `expression` equals the next "?" value, NULL
    // matching NULL (SQLite's "IS ?").
    QString matches(const QString &expression) const;
    // The statements making the three tables (and their indexes) of a new base.
    QStringList baseTables() const;
    // Rows of `table` were written with their own keys: new rows get keys past them.
    void keysTaken(const QString &table);
    // An expression, true when `column` holds a value (not NULL), that does
    // not read a long value itself.
    QString hasValue(const QString &column) const;
    // Two expressions, "<size>, <head>", of `column`'s value: its size in bytes
    // and its first bytes, as many as the statement's next "?" mark says;
    // NULL for NULL. Where the engine can, without reading the rest (not
    // SQLite's: readBrief() is its way).
    QString briefColumns(const QString &column) const;
    // The size and first `headBytes` bytes of the text or binary value of
    // `column` in the row `key` (rowKey()) of the table `table` itself, read
    // without the rest where the engine can (SQLite's incremental reading of
    // a value); nothing when it cannot, nor for NULL, a number or a row not
    // there: briefColumns() reads them then. Other errors raise.
    std::optional<ValueBrief> readBrief(const QString &table, const QString &column, qint64 key,
                                        qsizetype headBytes);
    // An expression giving Fingerprint::of the value in `column` (NULL for
    // NULL), computed in the base, so a write compares there.
    QString fingerprint(const QString &column) const;
    // Whether `table` can take no new row because its row keys are used up
    // (the largest key taken). Asked after an insert failed, to say why.
    bool rowKeysExhausted(const QString &table);
    // Whether reserveKeys() gives keys ahead. False for an engine whose
    // insert hands its new key back at once, without a wait (SQLite).
    bool reservesKeys() const;
    // `count` keys for new rows of `table`, from the base's own source of new
    // keys, in one round trip: given to no other row, whoever inserts, also
    // after a rollback; rows inserted with them (rowKey() named) need not wait
    // for a key each. Empty when !reservesKeys() or when `table` has no such
    // source (a key it does not make itself): insert without a key then.
    QList<qint64> reserveKeys(const QString &table, qsizetype count);
    // A write transaction, taken at once: a base another program holds is
    // refused here, before anything is written. commit() writes it whole;
    // rollback() leaves the base as it was before begin().
    void begin();
    void commit();
    void rollback();

private:
    friend class Statement;
    Engine &engine() const;

    std::unique_ptr<Engine> m_engine;
    std::deque<std::unique_ptr<Statement>> m_recent;
    BaseLocation m_location;
    // Counts openings: a statement prepared before the last one is not kept.
    quint64 m_opening = 0;
};
