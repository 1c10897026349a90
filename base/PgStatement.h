#pragma once

#include "base/Engine.h"
#include "base/PgSession.h"

#include <memory>
#include <vector>

// "?" marks numbered "$1", "$2", ... outside quotes and comments; `count`
// gets how many there are.
QByteArray numberedMarks(const QString &sql, int *count);
// `text` (already with "$n" marks, `count` of them) with each whole number
// compared by "=" made a mark of its own, numbered on from `count`, and the
// numbers in `values`: reads that differ only in their numbers are one text.
QByteArray literalsAsMarks(const QByteArray &text, int count, std::vector<PgParameter> &values);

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
    // A read whose numbers were made marks (literalsAsMarks): prepared once
    // per connection for every statement of the same text, and run with them.
    void shareWith(std::vector<PgParameter> literals);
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

private:
    PgParameter &parameter(int index);
    void execute() const;
    // The columns are known from a result: one is made when none is there yet.
    void described() const;

    std::shared_ptr<PgSession> m_session;
    QByteArray m_sql;
    std::vector<PgParameter> m_parameters;
    std::vector<PgParameter> m_literals;
    bool m_shared = false;
    bool m_insert;
    bool m_write;
    mutable PgResult m_result;
    mutable bool m_sent = false;  // run in a transaction without waiting: no rows to read
    mutable int m_row = -1;
    mutable int m_runs = 0;
    mutable QByteArray m_name;
    mutable quint64 m_prepared = 0;
};
