#include "base/Transaction.h"
#include "base/Connection.h"
#include "base/DataError.h"

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (m_committed)
        return;
    try {
        m_connection.rollback();
    } catch (const DataError &) {
        // The engine rolled back by itself when the transaction failed.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_committed = true;
}
