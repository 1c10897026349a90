/*
 * Runs one statement text on a Connection and walks its rows forwards. open() binds the values,
 * notes the column names and steps to the first row, next() steps on, and the field reads find
 * their column by name in the current row. setSql(), open(), a failed step and the destructor go
 * through close(), which hands the statement back to the connection.
 */
#include "base/Query.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Statement.h"
#include "base/Values.h"

#include <algorithm>

Query::Query(Connection &connection, const QString &name, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    setObjectName(name);
}

Query::~Query()
{
    close();
}

void Query::setSql(const QString &statement)
{
    close();
    m_sql = statement;
}

void Query::open(const QVariantList &values)
{
    close();
    m_connection.ensureOpen();
    std::unique_ptr<Statement> statement = m_connection.statement(m_sql);
    // Before the columns are asked for: a server runs the statement to name them.
    for (int i = 0; i < values.size(); ++i)
        statement->bind(i, values[i]);
    for (int i = 0; i < statement->columnCount(); ++i)
        m_columns << statement->columnName(i);
    // Held by the query before the first step, so that close() can hand it back if fetch() fails.
    m_statement = std::move(statement);
    fetch();
}

void Query::next()
{
    if (m_statement && !m_eof)
        fetch();
}

void Query::fetch()
{
    try {
        m_eof = !m_statement->step();
    } catch (...) {
        // Stepping failed (a damaged or locked file): nothing stays open.
        close();
        throw;
    }
}

void Query::close()
{
    m_connection.recycle(std::move(m_statement));
    m_columns.clear();
    m_eof = true;
}

QVariant Query::fieldValue(const QString &field) const
{
    // Names match without regard to case, as the base's own do.
    const auto found = std::find_if(m_columns.cbegin(), m_columns.cend(), [&field](const QString &name) {
        return name.compare(field, Qt::CaseInsensitive) == 0;
    });
    // Checked before the end of the result, so a wrong field name fails even when no row was
    // found.
    if (!m_statement || found == m_columns.cend())
        throw DataError::fieldNotFound(objectName(), field);
    if (m_eof)
        return {};
    return m_statement->value(int(found - m_columns.cbegin()));
}

QString Query::fieldText(const QString &field) const
{
    return valueText(fieldValue(field));
}

qint64 Query::fieldInt(const QString &field) const
{
    return valueInt(fieldValue(field), field);
}
