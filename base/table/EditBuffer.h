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

private:
    QList<Value> m_values;
    QList<QVariant> m_lock;
};
