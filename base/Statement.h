#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite statement on the connection's own handle, stepped directly: the
// game's reads and the table objects' key scans run here without Qt SQL's row
// cache, which costs more than SQLite itself on short reads and long scans.
// Values reach it only through bound parameters. Errors raise DataError with
// the engine's text.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();

    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // `identifier` quoted as SQLite quotes a name ("%w"): in double quotes,
    // a double quote in it doubled.
    static QString quoted(const QString &identifier);

    QString sql() const { return m_sql; }
    sqlite3 *handle() const { return m_db; }  // the connection it was prepared on
    // Moves to the next row; false past the last one.
    bool step();
    // Back before the first row, ready to run again; any result is closed.
    // Bound values stay until bound again.
    void reset();

    // Binds the value of the `index`th "?" (from 0): an invalid or null QVariant
    // as NULL, integers and booleans as integers, reals as reals, QByteArray as
    // binary data, everything else as its text.
    void bind(int index, const QVariant &value);
    // Binds UTF-8 text as it stands, without a trip through QString: for rows
    // read from files. A null view binds NULL.
    void bindUtf8(int index, QByteArrayView text);
    // Resets, binds `values` in order and runs the statement to its end: for
    // writes. Returns the number of rows it changed.
    int execute(const QVariantList &values = {});
    // The rows changed by the last write of this connection, and its last new rowid.
    int changes() const;
    qint64 lastInsertId() const;

    int columnCount() const;
    QString columnName(int column) const;
    // The current row's value: NULL as an invalid QVariant, integers as qint64,
    // reals as double, text as QString, binary data as QByteArray.
    QVariant value(int column) const;
    qint64 int64(int column) const;
    // The current row's value as UTF-8 text (NULL as empty, numbers as the
    // engine writes them), without a copy: valid until the next step or reset.
    QByteArrayView utf8(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};
