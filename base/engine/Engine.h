#pragma once

#include "base/DeclaredColumn.h"
#include "base/Values.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// What a database engine provides behind Connection and Statement. Nothing
// outside base/ sees these classes: callers hold a Connection and Statements,
// and the engine behind them is chosen when the Connection is made. Every
// contract is written beside the public function that forwards to it
// (base/Connection.h, base/Statement.h); errors raise DataError with the
// engine's own words.
//
// Statement texts are written with "?" marks, numbered from 0 in order; an
// engine with marks of its own ("$1") numbers them when it prepares, and
// changes nothing else: what a statement needs of the engine (the key order,
// the new key back) its author asks for (keyOrder(), returningKey()). An
// engine without a connection-wide last new key answers lastInsertId() from
// the row an insert's returningKey() gives back.

// One prepared statement of an engine.
class EngineStatement
{
public:
    virtual ~EngineStatement() = default;

    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual void bind(int index, const QVariant &value) = 0;
    virtual void bindUtf8(int index, QByteArrayView text) = 0;
    virtual int changes() const = 0;
    virtual qint64 lastInsertId() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
    virtual QByteArrayView utf8(int column) const = 0;
};

// One base of an engine, open or closed.
class Engine
{
public:
    virtual ~Engine() = default;

    // --- the connection (Connection's functions of the same names) ------------
    virtual void open() = 0;
    // Statements prepared before may outlive it: what they need stays until they go.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Open, but the base in its place is no longer the one opened.
    virtual bool isReplaced() const = 0;
    virtual bool canWrite() const = 0;
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    // `insert` ("insert into T (columns) values (?, ...)") of `table`'s
    // `columns`, whose rows may go in bulk (Connection::bulkInsert).
    virtual std::unique_ptr<EngineStatement> prepareBulk(const QString &insert, const QString &table,
                                                         const QStringList &columns) = 0;

    // --- the dialect (Connection's functions of the same names) ----------------
    virtual QString quoted(const QString &identifier) const = 0;
    virtual QString ownName(const QString &table) = 0;
    virtual QString tableName(const QString &table) = 0;
    virtual QList<DeclaredColumn> declaredColumns(const QString &table) = 0;
    virtual bool isView(const QString &table) = 0;
    virtual QString rowKey(const QString &table) = 0;
    virtual QString rowSource(const QString &table, bool view) = 0;
    virtual QString keyScan(const QString &table, bool view) = 0;
    virtual QString keyOrder(const QString &table) = 0;
    virtual QString returningKey(const QString &table) = 0;
    virtual QString hasValue(const QString &column) const = 0;
    virtual QString fingerprint(const QString &column) const = 0;
    virtual QString briefColumns(const QString &column) const = 0;
    virtual std::optional<ValueBrief> readBrief(const QString &table, const QString &column, qint64 key,
                                                qsizetype headBytes) = 0;
    virtual QString matches(const QString &expression) const = 0;
    virtual QStringList baseTables() const = 0;
    virtual void keysTaken(const QString &table) = 0;
    virtual bool rowKeysExhausted(const QString &table) = 0;
    virtual bool reservesKeys() const = 0;
    virtual QList<qint64> reserveKeys(const QString &table, qsizetype count) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};
