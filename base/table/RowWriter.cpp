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

QStringList RowWriter::assignments(const EditBuffer &buffer, QList<QVariant> &values) const
{
    QStringList sets;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!buffer[i].changed || m_fields.at(i).isLookup() || m_fields.at(i).readOnly)
            continue;
        sets << QStringLiteral("%1 = ?").arg(m_connection.quoted(m_fields.column(i)));
        values << buffer[i].value;
    }
    return sets;
}

bool RowWriter::exists(qint64 key)
{
    RecentStatement stored(m_connection, QStringLiteral("select 1 from %1 where %2 = ?")
                                             .arg(m_connection.quotedTable(m_fields.tableName()),
                                                  m_connection.rowKey(m_fields.tableName())));
    stored->bind(0, key);
    const bool there = stored->step();
    stored->reset();
    return there;
}

bool RowWriter::holds(qint64 key, const EditBuffer &buffer)
{
    QStringList conditions{QStringLiteral("%1 = ?").arg(m_connection.rowKey(m_fields.tableName()))};
    QList<QVariant> values{key};
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!buffer[i].changed || m_fields.at(i).isLookup() || m_fields.at(i).readOnly)
            continue;
        conditions << m_connection.matches(m_connection.quoted(m_fields.column(i)));
        values << buffer[i].value;
    }
    RecentStatement read(m_connection, QStringLiteral("select 1 from %1 where %2")
                                           .arg(m_connection.quotedTable(m_fields.tableName()),
                                                conditions.join(QStringLiteral(" and "))));
    for (int i = 0; i < values.size(); ++i)
        read->bind(i, values[i]);
    const bool there = read->step();
    read->reset();
    return there;
}

QString RowWriter::doneAnyway(const QString &objectName, bool removed)
{
    return DataError::named(objectName, removed ? QStringLiteral("Связь с сервером прервалась, но запись удалена: "
                                                                 "сервер удалил её до разрыва")
                                                : QStringLiteral("Связь с сервером прервалась, но запись сохранена: "
                                                                 "сервер записал её до разрыва"))
        .message();
}

bool RowWriter::wasUnsure(Kind kind, qint64 key)
{
    if (!m_unsure || m_unsure->key != key)
        return false;
    const bool unsure = m_unsure->kind == kind;
    m_unsure.reset();
    return unsure;
}

void RowWriter::settle(const QString &objectName, const DataError &lost, Kind kind, qint64 key,
                       const std::function<bool()> &done)
{
    const bool remove = kind == Kind::Remove;
    bool there = false;
    try {
        there = done();  // its statement connects again
    } catch (const DataError &) {
        if (kind != Kind::Insert)  // an insert's key is kept in its record
            m_unsure = Unsure{kind, key};
        throw DataError(lost.message() +
                        (remove ? QStringLiteral(". Сервер мог успеть удалить запись: когда связь вернётся, удалите "
                                                 "её снова — программа проверит, осталась ли она в базе")
                                : QStringLiteral(". Сервер мог успеть сохранить запись: когда связь вернётся, "
                                                 "сохраните её снова — программа проверит, есть ли она в базе, "
                                                 "и не запишет её дважды")));
    }
    if (there) {
        m_notice = doneAnyway(objectName, remove);
        return;
    }
    throw DataError::named(objectName, remove ? QStringLiteral("Запись не удалена: связь с сервером прервалась "
                                                               "раньше, чем он её удалил. Связь восстановлена: "
                                                               "удалите запись снова")
                                              : QStringLiteral("Запись не сохранена: связь с сервером прервалась "
                                                               "раньше, чем он её записал. Связь восстановлена: "
                                                               "сохраните запись снова"));
}

void RowWriter::update(const QString &objectName, qint64 key, const EditBuffer &buffer)
{
    QList<QVariant> values;
    const QStringList sets = assignments(buffer, values);
    if (sets.isEmpty())
        return;
    QStringList conditions;
    lockCheck(key, buffer.lockValues(), conditions, values);
    const QString sql = QStringLiteral("update %1 set %2 where %3")
                            .arg(m_connection.quotedTable(m_fields.tableName()), sets.join(QStringLiteral(", ")),
                                 conditions.join(QStringLiteral(" and ")));
    writeRow(objectName, sql, values, Kind::Update, key, [&] { return holds(key, buffer); });
}

void RowWriter::writeRow(const QString &objectName, const QString &sql, const QList<QVariant> &values, Kind kind,
                         qint64 key, const std::function<bool()> &done)
{
    int changed = 0;
    try {
        changed = execute(sql, values);
    } catch (const DataError &e) {
        if (!e.replyLost())
            throw;
        settle(objectName, e, kind, key, done);
        return;
    }
    // Keyed by the row key, so one row or none: none when the row is gone or
    // changed, or a trigger ignored the write; or when an earlier try whose
    // reply was lost did it.
    const bool unsure = wasUnsure(kind, key);
    if (changed == 1)
        return;
    if (!unsure || !done())
        throw refused(objectName);
    m_notice = doneAnyway(objectName, kind == Kind::Remove);
}

qint64 RowWriter::insert(const QString &objectName, EditBuffer &buffer)
{
    const QString table = m_connection.quotedTable(m_fields.tableName());
    const QString rowKey = m_connection.rowKey(m_fields.tableName());
    qint64 key = buffer.reservedKey();
    if (key != 0 && exists(key)) {
        // An earlier try whose reply was lost left the row: it gets what the record holds now.
        QList<QVariant> values;
        const QStringList sets = assignments(buffer, values);
        values << key;
        execute(QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(QStringLiteral(", ")), rowKey),
                values);
        m_notice = doneAnyway(objectName, false);
        return key;
    }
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
    try {
        if (key == 0 && m_connection.reservesKeys()) {
            const QList<qint64> keys = m_connection.reserveKeys(m_fields.tableName(), 1);
            if (!keys.isEmpty())
                buffer.reserveKey(key = keys.first());
        }
        if (key != 0) {
            names << rowKey;
            marks << QStringLiteral("?");
            values << key;
        }
        // The reserved key goes in also where the server would make the key itself.
        const QString sql = (names.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1 (%2)%3 values (%4)")
                  .arg(table, names.join(QStringLiteral(", ")),
                       key != 0 ? QStringLiteral(" overriding system value") : QString(),
                       marks.join(QStringLiteral(", "))))
            + m_connection.returningKey(m_fields.tableName());
        RecentStatement statement(m_connection, sql);
        if (statement->execute(values) != 1)
            throw notStored(objectName);
        key = statement->lastInsertId();
    } catch (const DataError &e) {
        if (e.replyLost() && key != 0) {
            settle(objectName, e, Kind::Insert, key, [&] { return exists(key); });
            return key;
        }
        // The engine's words for it ("database or disk is full") mislead.
        if (keysExhausted())
            throw DataError::named(objectName, QStringLiteral("Запись не сохранена: в таблице %1 больше нет "
                                                              "свободных номеров строк")
                                                   .arg(m_fields.tableName()));
        throw;
    }
    // A trigger may take the new row back at once: the table shows only what the base holds.
    if (!exists(key))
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
                            .arg(m_connection.quotedTable(m_fields.tableName()), conditions.join(QStringLiteral(" and ")));
    writeRow(objectName, sql, values, Kind::Remove, key, [&] { return !exists(key); });
}
