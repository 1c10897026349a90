#pragma once

class Connection;

// A write transaction of a connection (Connection::begin), rolled back when
// the guard goes unless commit() ran: every way out of a write, an error
// too, leaves the base as it was or as committed.
class Transaction
{
public:
    // Begins at once: a base another program holds is refused here.
    explicit Transaction(Connection &connection);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Writes the transaction whole; when that fails the guard still rolls back.
    void commit();

private:
    Connection &m_connection;
    bool m_committed = false;
};
