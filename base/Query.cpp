#include "base/Query.h"
#include "base/Connection.h"
#include "base/DataError.h"

#include <QSqlError>
#include <cmath>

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

void Query::open()
{
    close();
    m_connection.ensureOpen();
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(m_sql))
        throw DataError::engine(query.lastError());
    m_columns = query.record();
    m_query.emplace(std::move(query));
    fetch();
}

void Query::next()
{
    if (m_query && !m_eof)
        fetch();
}

void Query::fetch()
{
    if (m_query->next()) {
        m_eof = false;
        return;
    }
    m_eof = true;
    // next() also returns false when stepping failed (a damaged or locked file).
    if (m_query->lastError().isValid()) {
        const QSqlError error = m_query->lastError();
        close();
        throw DataError::engine(error);
    }
}

void Query::close()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_eof = true;
}

QVariant Query::fieldValue(const QString &field) const
{
    const int index = m_columns.indexOf(field);
    if (!m_query || index < 0)
        throw DataError::fieldNotFound(objectName(), field);
    if (m_eof)
        return {};
    return m_query->value(index);
}

QString Query::fieldText(const QString &field) const
{
    return valueText(fieldValue(field));
}

qint64 Query::fieldInt(const QString &field) const
{
    return valueInt(fieldValue(field), field);
}

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double: {
        // A whole number kept as a real (a NUMBER column) still shows as digits.
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 valueInt(const QVariant &value, const QString &field)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        break;
    }
    const QString text = valueText(value);
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw DataError::notAnInteger(text, field);
    return number;
}
