#pragma once

#include "base/Connection.h"
#include "base/Statement.h"

#include <memory>

// A statement taken from the connection's recently used ones (prepared when
// not there) and handed back when it goes out of scope, raised or not.
class RecentStatement
{
public:
    RecentStatement(Connection &connection, const QString &sql)
        : m_connection(connection), m_statement(connection.statement(sql)) {}
    ~RecentStatement() { m_connection.recycle(std::move(m_statement)); }

    RecentStatement(const RecentStatement &) = delete;
    RecentStatement &operator=(const RecentStatement &) = delete;

    Statement *operator->() const { return m_statement.get(); }
    Statement &operator*() const { return *m_statement; }

private:
    Connection &m_connection;
    std::unique_ptr<Statement> m_statement;
};
