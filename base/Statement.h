#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

class Connection;
class EngineStatement;

// One statement of the connection's engine, stepped directly: the game's reads
// and the table objects' key scans run here without a row cache, which would
// cost more than the engine itself on short reads and long scans. Values reach
// it only through bound parameters; the text marks them with "?". Errors raise
// DataError with the engine's text.
class Statement
{
public:
    // Prepared on `connection`, which must be open; raises when the text is wrong.
    Statement(Connection &connection, const QString &sql);
    ~Statement();

    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    QString sql() const { return m_sql; }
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
    // The rows changed by the last write of this connection, and the row key
    // (Connection::rowKey) its last insert gave: an insert whose text ends
    // with Connection::returningKey().
    int changes() const;
    qint64 lastInsertId() const;

    int columnCount() const;
    QString columnName(int column) const;
    // The current row's value: NULL as an invalid QVariant, integers as qint64,
    // reals as double, text as QString, binary data as QByteArray.
    QVariant value(int column) const;
    // The current row's value as a whole number (NULL as 0): for keys and counts.
    qint64 int64(int column) const;
    // The current row's value as UTF-8 text (NULL as empty, numbers as the
    // engine writes them), without a copy: valid until the next step or reset.
    QByteArrayView utf8(int column) const;

private:
    friend class Connection;
    Statement(std::unique_ptr<EngineStatement> engine, QString sql, quint64 opening);

    std::unique_ptr<EngineStatement> m_engine;
    QString m_sql;
    quint64 m_opening;  // the connection's opening it was prepared in
};
