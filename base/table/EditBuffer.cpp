/*
 * Keeps the edited record's values and decides which fields count as changed.
 */
#include "base/table/EditBuffer.h"

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    // NULL equals only NULL, so clearing a field to empty text still differs from it.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.typeId() == b.typeId() && a.toByteArray() == b.toByteArray();
    return a == b;
}

} // namespace

void EditBuffer::start(const QList<QVariant> &read, const QList<QVariant> &lock)
{
    m_lock = lock;
    m_reservedKey = 0;
    m_values.clear();
    m_values.reserve(read.size());
    for (const QVariant &v : read)
        m_values.append(Value{v, v, false, false});
}

void EditBuffer::set(int field, const QVariant &value, bool isLong, bool inserting)
{
    Value &v = m_values[field];
    v.value = value;
    // Once set it stays: 5 edited to 7 and back to 5 still counts as changed.
    v.changed = isLong || inserting || v.changed || !sameValue(value, v.original);
    if (isLong)
        v.longLoaded = true;
}
