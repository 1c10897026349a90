#include "base/table/LookupIndex.h"
#include "base/table/FieldList.h"
#include "base/table/RowCache.h"
#include "base/Table.h"
#include "base/Values.h"

#include <algorithm>

QVariant LookupIndex::shownText(const Field &f, const Table *other, const QVariant &key)
{
    if (key.isNull() || !other || !other->isOpen())
        return {};
    const int otherKey = other->fieldIndex(f.lookupKeyField);
    const int otherResult = other->fieldIndex(f.lookupResultField);
    if (otherKey < 0 || otherResult < 0)
        return {};
    const int row = other->lookupRow(otherKey, key);
    if (row < 0)
        return {};
    return cutToSize(valueText(other->wholeValue(row, otherResult)), f.size);
}

int LookupIndex::row(int keyField, const QString &text, int insertRow)
{
    if (m_fields.at(keyField).kind == Kind::AutoInc) {
        // Only a key's own digits name it, as the map's text would.
        bool ok = false;
        const qint64 key = text.toLongLong(&ok);
        if (ok && QString::number(key) == text) {
            const std::vector<qint64> *keys = &m_keys(false);
            // Keys not read yet all lie past those read: the rest is read
            // for a key past them. Reading it moves rows, which clears m_sorted.
            if (keys->empty() || keys->back() < key)
                keys = &m_keys(true);
            if (!m_sorted)
                m_sorted = std::is_sorted(keys->begin(), keys->end());
            if (*m_sorted) {
                const auto at = std::lower_bound(keys->begin(), keys->end(), key);
                if (at == keys->end() || *at != key)
                    return -1;
                const int index = int(at - keys->begin());
                return insertRow >= 0 && index >= insertRow ? index + 1 : index;
            }
        }
    }
    // Every key first: reading the rest signals rows moved, which clears the maps.
    m_keys(true);
    auto it = m_maps.find(keyField);
    if (it == m_maps.end())
        it = m_maps.insert(keyField, build(keyField, insertRow));
    return it->value(text, -1);
}

QHash<QString, int> LookupIndex::build(int keyField, int insertRow) const
{
    QHash<QString, int> map;
    const auto add = [&map](const QString &text, int row) {
        if (!text.isEmpty() && !map.contains(text))
            map.insert(text, row);
    };
    const auto rowOf = [insertRow](int index) { return insertRow >= 0 && index >= insertRow ? index + 1 : index; };
    const std::vector<qint64> &keys = m_keys(true);
    if (m_fields.at(keyField).kind == Kind::AutoInc) {
        // The row key itself: no statement needed.
        for (size_t i = 0; i < keys.size(); ++i)
            add(QString::number(keys[i]), rowOf(int(i)));
        return map;
    }
    const QHash<qint64, QString> byKey = m_rows.columnTexts(keyField);
    for (size_t i = 0; i < keys.size(); ++i) {
        auto it = byKey.constFind(keys[i]);
        if (it != byKey.constEnd())
            add(*it, rowOf(int(i)));
    }
    return map;
}
