#include "base/table/RowWriter.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/table/EditBuffer.h"
#include "base/table/FieldList.h"
#include "base/table/Fingerprint.h"
#include "base/RecentStatement.h"

void RowWriter::lockCheck(qint64 key, const QList<QVariant> &lock, QStringList &conditions,
                          QList<QVariant> &values) const
{
    conditions << QStringLiteral("%1 = ?").arg(m_connection.rowKey(m_fields.tableName()));
    values << key;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).isLookup())
            continue;
        const QString column = m_connection.quoted(m_fields.column(i));
        const QVariant &v = lock[i];
        if (v.metaType() == QMetaType::fromType<Fingerprint>()) {
            const QByteArray &print = v.value<Fingerprint>().bytes;
            conditions << m_connection.matches(m_connection.fingerprint(column));
            values << (print.isNull() ? QVariant() : QVariant(print));
        } else {
            conditions << m_connection.matches(column);
            values << v;
        }
    }
}

int RowWriter::execute(const QString &sql, const QList<QVariant> &values)
{
    RecentStatement statement(m_connection, sql);
    return statement->execute(values);
}

DataError RowWriter::refused(const QString &objectName)
{
    return DataError::named(objectName, QStringLiteral("Record is changed or deleted by another user"));
}

DataError RowWriter::notStored(const QString &objectName)
{
    return DataError::named(objectName, QStringLiteral("Запись не сохранена: база не сохранила новую строку"));
}

void RowWriter::update(const QString &objectName, qint64 key, const EditBuffer &buffer)
{
    QStringList sets;
    QList<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!buffer[i].changed || m_fields.at(i).isLookup() || m_fields.at(i).readOnly)
            continue;
        sets << QStringLiteral("%1 = ?").arg(m_connection.quoted(m_fields.column(i)));
        values << buffer[i].value;
    }
    if (sets.isEmpty())
        return;
    QStringList conditions;
    lockCheck(key, buffer.lockValues(), conditions, values);
    const QString sql = QStringLiteral("update %1 set %2 where %3")
                            .arg(m_connection.quoted(m_fields.tableName()), sets.join(QStringLiteral(", ")),
                                 conditions.join(QStringLiteral(" and ")));
    // Keyed by the row key, so one row or none: none when the row is gone or changed,
    // or a trigger ignored the write.
    if (execute(sql, values) != 1)
        throw refused(objectName);
}

qint64 RowWriter::insert(const QString &objectName, const EditBuffer &buffer)
{
    QStringList names;
    QStringList marks;
    QList<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Columns not given a value keep the base's default.
        if (!buffer[i].changed || m_fields.at(i).isLookup() || m_fields.at(i).readOnly || buffer[i].value.isNull())
            continue;
        names << m_connection.quoted(m_fields.column(i));
        marks << QStringLiteral("?");
        values << buffer[i].value;
    }
    const QString table = m_connection.quoted(m_fields.tableName());
    const QString sql = (names.isEmpty()
        ? QStringLiteral("insert into %1 default values").arg(table)
        : QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))
        + m_connection.returningKey(m_fields.tableName());
    qint64 key = 0;
    try {
        RecentStatement statement(m_connection, sql);
        if (statement->execute(values) != 1)
            throw notStored(objectName);
        key = statement->lastInsertId();
    } catch (const DataError &) {
        // The engine's words for it ("database or disk is full") mislead.
        if (keysExhausted())
            throw DataError::named(objectName, QStringLiteral("Запись не сохранена: в таблице %1 больше нет "
                                                              "свободных номеров строк")
                                                   .arg(m_fields.tableName()));
        throw;
    }
    // A trigger may take the new row back at once: the table shows only what the base holds.
    RecentStatement stored(m_connection,
                           QStringLiteral("select 1 from %1 where %2 = ?").arg(table, m_connection.rowKey(m_fields.tableName())));
    stored->bind(0, key);
    const bool there = stored->step();
    stored->reset();
    if (!there)
        throw notStored(objectName);
    return key;
}

bool RowWriter::keysExhausted() const
{
    try {
        return m_connection.rowKeysExhausted(m_fields.tableName());
    } catch (const DataError &) {
        return false;  // the insert's own error says more
    }
}

void RowWriter::remove(const QString &objectName, qint64 key, const QList<QVariant> &lock)
{
    QStringList conditions;
    QList<QVariant> values;
    lockCheck(key, lock, conditions, values);
    const QString sql = QStringLiteral("delete from %1 where %2")
                            .arg(m_connection.quoted(m_fields.tableName()), conditions.join(QStringLiteral(" and ")));
    if (execute(sql, values) != 1)
        throw refused(objectName);
}
