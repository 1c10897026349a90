/*
 * Passes each call straight to the engine's prepared statement, so rows and values are neither
 * cached nor converted on this level. Only execute() combines calls, running a write from binding
 * to its end.
 */
#include "base/Statement.h"
#include "base/Connection.h"
#include "base/engine/Engine.h"

Statement::Statement(Connection &connection, const QString &sql)
    : m_engine(connection.engine().prepare(sql)), m_sql(sql), m_opening(connection.m_opening)
{
}

Statement::Statement(std::unique_ptr<EngineStatement> engine, QString sql, quint64 opening)
    : m_engine(std::move(engine)), m_sql(std::move(sql)), m_opening(opening)
{
}

Statement::~Statement() = default;

bool Statement::step() { return m_engine->step(); }
void Statement::reset() { m_engine->reset(); }
void Statement::bind(int index, const QVariant &value) { m_engine->bind(index, value); }
void Statement::bindUtf8(int index, QByteArrayView text) { m_engine->bindUtf8(index, text); }
int Statement::changes() const { return m_engine->changes(); }
qint64 Statement::lastInsertId() const { return m_engine->lastInsertId(); }
int Statement::columnCount() const { return m_engine->columnCount(); }
QString Statement::columnName(int column) const { return m_engine->columnName(column); }
QVariant Statement::value(int column) const { return m_engine->value(column); }
qint64 Statement::int64(int column) const { return m_engine->int64(column); }
QByteArrayView Statement::utf8(int column) const { return m_engine->utf8(column); }

int Statement::execute(const QVariantList &values)
{
    // Closes whatever an earlier run left open, including one that raised midway and so missed the
    // reset at the end. With fewer `values` than parameters, the rest keep what was bound before.
    reset();
    for (int i = 0; i < values.size(); ++i)
        bind(i, values.at(i));
    // Rows the statement returns are passed over.
    while (step()) {
    }
    const int changed = changes();
    reset();
    return changed;
}
