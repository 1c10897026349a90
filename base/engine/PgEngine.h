#pragma once

#include "base/engine/Engine.h"

#include <QHash>

#include <memory>

class BaseLocation;
class PgSession;
class PgStatement;

// PostgreSQL behind Connection, through libpq: a base on a server named by a
// connection URI ("postgresql://user@host:port/dbname?..."). The password
// comes from where libpq looks (the URI, ~/.pgpass, PGPASSWORD) and is never
// shown. A table is found by its name in any case, as on a file: the server
// folds names written without quotes to lower case, and keeps a name made in
// quotes ("Themes") as it was made; statements name it as the server has it.
// A table's row key is its one-column integer primary key; a table without
// one, like a view, opens read-only with its rows numbered in the order the
// server delivers them. A hot standby, or a
// read-only server or user, opens read-only like a read-only file.
class PgEngine : public Engine
{
public:
    explicit PgEngine(const BaseLocation &base);
    ~PgEngine() override;

    void open() override;
    void close() override;
    bool isOpen() const override;
    // Never: a connection the server dropped is made again by the next statement.
    bool isReplaced() const override { return false; }
    bool canWrite() const override;
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    // Within a transaction the rows go as one COPY ... FROM STDIN (PgCopyStatement).
    std::unique_ptr<EngineStatement> prepareBulk(const QString &insert, const QString &table,
                                                 const QStringList &columns) override;

    // As given, whatever its case: a column's name comes from the server.
    QString quoted(const QString &identifier) const override;
    QString ownName(const QString &table) override;
    // Without quotes when the server folds `table` to its name, else quoted.
    QString tableName(const QString &table) override;
    QList<DeclaredColumn> declaredColumns(const QString &table) override;
    bool isView(const QString &table) override;
    QString rowKey(const QString &table) override;
    QString rowSource(const QString &table, bool view) override;
    QString keyScan(const QString &table, bool view) override;
    // "order by <key>", as the server keeps no order of its own.
    QString keyOrder(const QString &table) override;
    // "returning <key>": the insert's one row, which its statement reads.
    QString returningKey(const QString &table) override;
    QString hasValue(const QString &column) const override;
    QString fingerprint(const QString &column) const override;
    QString briefColumns(const QString &column) const override;
    // The server reads a part of a value itself (briefColumns()).
    std::optional<ValueBrief> readBrief(const QString &, const QString &, qint64, qsizetype) override
    {
        return std::nullopt;
    }
    QString matches(const QString &expression) const override;
    QStringList baseTables() const override;
    void keysTaken(const QString &table) override;
    bool rowKeysExhausted(const QString &table) override;
    // From the key column's sequence (nextval), so a transaction's inserts
    // can all go without waiting for the keys they would return.
    bool reservesKeys() const override { return true; }
    QList<qint64> reserveKeys(const QString &table, qsizetype count) override;
    void begin() override;
    void commit() override;
    void rollback() override;

    // Where the base is, for messages: "HOST:PORT, база DB", never the password.
    QString where() const;

private:
    struct TableInfo
    {
        bool found = false;
        QString name;              // the server's own name for it
        bool addressable = false;  // a table with a one-column integer primary key
        QString key;               // that key's name
    };
    // `columns`, when given, gets the table's columns (declaredColumns()) if they are read now.
    const TableInfo &info(const QString &table, QList<DeclaredColumn> *columns = nullptr);

    std::shared_ptr<PgSession> m_session;
    QHash<QString, TableInfo> m_tables;
};
