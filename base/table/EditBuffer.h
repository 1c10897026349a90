#pragma once

#include <QList>
#include <QVariant>

#include <algorithm>

// The record being edited or inserted: per field the value as read, the value
// now, whether it counts as changed, and whether a long value held is the
// whole value (until then a long field holds only the "has a value" flag).
class EditBuffer
{
public:
    struct Value
    {
        QVariant original;
        QVariant value;
        bool changed = false;
        bool longLoaded = false;
    };

    // `lock`: what a write of the record checks the row against (RowCache::lockValues).
    void start(const QList<QVariant> &read, const QList<QVariant> &lock = {});
    void clear()
    {
        m_values.clear();
        m_lock.clear();
        m_reservedKey = 0;
    }

    const Value &operator[](int field) const { return m_values.at(field); }
    // Sets a field's value. A long value, any value of a new record, and a
    // value that differs from the one read count as changed.
    void set(int field, const QVariant &value, bool isLong, bool inserting);
    void markLongLoaded(int field) { m_values[field].longLoaded = true; }

    bool anyChanged() const
    {
        return std::any_of(m_values.cbegin(), m_values.cend(), [](const Value &v) { return v.changed; });
    }
    const QList<QVariant> &lockValues() const { return m_lock; }
    // The key a new record was given before its first try at being inserted,
    // kept for every retry (0: none yet), so a retry finds the row an earlier
    // try left in the base instead of adding a second one.
    qint64 reservedKey() const { return m_reservedKey; }
    void reserveKey(qint64 key) { m_reservedKey = key; }

private:
    QList<Value> m_values;
    QList<QVariant> m_lock;
    qint64 m_reservedKey = 0;
};
