#pragma once

#include "base/engine/Engine.h"
#include "base/engine/PgSession.h"

#include <memory>
#include <vector>

// "?" marks numbered "$1", "$2", ... outside quotes and comments; `count`
// gets how many there are.
QByteArray numberedMarks(const QString &sql, int *count);

// One statement on a PostgreSQL server (base/PgEngine). Values are sent as text
// (binary data as bytes) and read as text, bytea decoded; text with a NUL
// character is refused before it is sent, as the server cannot store it.
class PgStatement : public EngineStatement
{
public:
    // `write`: prepared on the server at once, so a wrong text (a column the
    // table lacks) fails here, before anything runs; reads are sent whole on
    // their first run, one round trip. `insert`: its result row is the key it gave.
    PgStatement(std::shared_ptr<PgSession> session, QByteArray sql, int marks, bool insert, bool write);
    ~PgStatement() override;

    bool step() override;
    void reset() override;
    void bind(int index, const QVariant &value) override;
    void bindUtf8(int index, QByteArrayView text) override;
    // Both wait for writes sent without waiting (in a transaction) first.
    int changes() const override;
    qint64 lastInsertId() const override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QVariant value(int column) const override;
    qint64 int64(int column) const override;
    QByteArrayView utf8(int column) const override;
    const std::vector<PgParameter> &parameters() const { return m_parameters; }

private:
    PgParameter &parameter(int index);
    void execute() const;
    // The columns are known from a result: one is made when none is there yet.
    void described() const;

    std::shared_ptr<PgSession> m_session;
    QByteArray m_sql;
    std::vector<PgParameter> m_parameters;
    bool m_insert;
    bool m_write;
    mutable PgResult m_result;
    mutable bool m_sent = false;  // run in a transaction without waiting: no rows to read
    mutable int m_row = -1;
    mutable int m_runs = 0;
    mutable QByteArray m_name;
    mutable quint64 m_prepared = 0;
};

// An insert whose runs within a transaction go as lines of one COPY ... FROM
// STDIN (PgSession::copyRow): no round trip and no statement per row. Outside
// a transaction it is the insert itself, which is prepared on the server at
// once, so a wrong column fails when it is made.
class PgCopyStatement : public EngineStatement
{
public:
    PgCopyStatement(std::shared_ptr<PgSession> session, QByteArray copy, std::unique_ptr<EngineStatement> insert);

    bool step() override;
    void reset() override { m_insert->reset(); }
    void bind(int index, const QVariant &value) override { m_insert->bind(index, value); }
    void bindUtf8(int index, QByteArrayView text) override { m_insert->bindUtf8(index, text); }
    int changes() const override { return m_insert->changes(); }
    qint64 lastInsertId() const override { return m_insert->lastInsertId(); }
    int columnCount() const override { return m_insert->columnCount(); }
    QString columnName(int column) const override { return m_insert->columnName(column); }
    QVariant value(int column) const override { return m_insert->value(column); }
    qint64 int64(int column) const override { return m_insert->int64(column); }
    QByteArrayView utf8(int column) const override { return m_insert->utf8(column); }

private:
    std::shared_ptr<PgSession> m_session;
    QByteArray m_copy;
    std::unique_ptr<PgStatement> m_insert;
    QByteArray m_line;
};
