#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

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
//
// A write whose reply a server lost (DataError::replyLost) may have been done:
// the writer reconnects and looks (the new row's key, reserved before its
// insert; the deleted key; the update's values) and either goes on as written,
// with a notice, or raises "<table object>: Запись не сохранена: ..." ("не
// удалена"). When the server cannot be reached to look, it says that the
// outcome is not known, and the retry looks first: it never adds a second row,
// and a retried delete or update the first try did is not refused as another
// user's change.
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
    // On a server the key is reserved first and kept in `buffer` for a retry.
    qint64 insert(const QString &objectName, EditBuffer &buffer);
    // `lock`: RowCache::lockValues of the row.
    void remove(const QString &objectName, qint64 key, const QList<QVariant> &lock);
    // What the host is told of the last write that went through although its
    // reply was lost, once; empty when there is nothing to tell.
    QString takeNotice() { return std::exchange(m_notice, QString()); }

private:
    enum class Kind { Insert, Update, Remove };
    // "col = ?" of the fields the buffer changed, with their values.
    QStringList assignments(const EditBuffer &buffer, QList<QVariant> &values) const;
    // Whether the row of `key` is there; whether it holds the buffer's changed values.
    bool exists(qint64 key);
    bool holds(qint64 key, const EditBuffer &buffer);
    // After `lost`, asks `done` (reconnecting) whether the write of `key` is in
    // the base: returns when it is, with a notice; raises otherwise.
    void settle(const QString &objectName, const DataError &lost, Kind kind, qint64 key,
                const std::function<bool()> &done);
    // "<table object>: Связь с сервером прервалась, но запись сохранена (удалена) ...".
    static QString doneAnyway(const QString &objectName, bool removed);
    // Whether an earlier try of this write lost its reply unchecked; forgets
    // what was unsure of `key`.
    bool wasUnsure(Kind kind, qint64 key);
    // "<row key> = ?" and every column read as "col IS ?" (or its
    // fingerprint's "<fingerprint of col> IS ?"), with their values.
    void lockCheck(qint64 key, const QList<QVariant> &lock, QStringList &conditions, QList<QVariant> &values) const;
    int execute(const QString &sql, const QList<QVariant> &values);
    // Runs the update or delete `sql` of the row `key`; `done`: whether the
    // base holds what it writes.
    void writeRow(const QString &objectName, const QString &sql, const QList<QVariant> &values, Kind kind,
                  qint64 key, const std::function<bool()> &done);
    bool keysExhausted() const;
    static DataError refused(const QString &objectName);
    static DataError notStored(const QString &objectName);

    Connection &m_connection;
    const FieldList &m_fields;
    struct Unsure
    {
        Kind kind;
        qint64 key;
    };
    std::optional<Unsure> m_unsure;  // an update or delete whose outcome is not known
    QString m_notice;
};
