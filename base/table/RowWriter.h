#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Connection;
class DataError;
class EditBuffer;
class FieldList;

// The table's writes: each one statement with bound parameters, keyed by the
// row's key. A change or deletion is checked against the values read
// (optimistic locking; long values and text that is not valid UTF-8 by their
// fingerprints, so by their exact bytes): when the row no longer holds them, nothing is written
// and the write is refused with "<table object>: Record is changed or deleted
// by another user" (so is one a trigger ignored: every write must change
// exactly one row). The engine's own errors raise with its text.
class RowWriter
{
public:
    RowWriter(Connection &connection, const FieldList &fields) : m_connection(connection), m_fields(fields) {}

    // Writes the changed fields; nothing at all when none is changed.
    void update(const QString &objectName, qint64 key, const EditBuffer &buffer);
    // Writes the fields given a value, the others taking the base's defaults;
    // returns the new row's key. An insert the base did not keep (a trigger
    // ignored it or took the row back) raises "<table object>: Запись не
    // сохранена: база не сохранила новую строку"; one refused because the
    // table's row keys are used up, "<table object>: Запись не сохранена: в
    // таблице <table> больше нет свободных номеров строк".
    qint64 insert(const QString &objectName, const EditBuffer &buffer);
    // `lock`: RowCache::lockValues of the row.
    void remove(const QString &objectName, qint64 key, const QList<QVariant> &lock);

private:
    // "<row key> = ?" and every column read as "col IS ?" (or its
    // fingerprint's "<fingerprint of col> IS ?"), with their values.
    void lockCheck(qint64 key, const QList<QVariant> &lock, QStringList &conditions, QList<QVariant> &values) const;
    int execute(const QString &sql, const QList<QVariant> &values);
    bool keysExhausted() const;
    static DataError refused(const QString &objectName);
    static DataError notStored(const QString &objectName);

    Connection &m_connection;
    const FieldList &m_fields;
};
