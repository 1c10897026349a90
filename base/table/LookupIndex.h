#pragma once

#include "base/Fields.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class FieldList;
class Table;
class RowCache;

// Which row of a table holds a key, per key field, for the lookup fields of
// other tables: a map from the key's text (so 3, 3.0 and "3" meet) to the
// first row holding it, made on first need and forgotten whenever rows move.
// The row key itself needs no map while the keys are in key order, nor the
// keys not read yet when it is among those read.
class LookupIndex
{
public:
    // `keys(every)`: the rows' keys in row order, those read so far, or every
    // one (those not read yet read then).
    LookupIndex(RowCache &rows, std::function<const std::vector<qint64> &(bool every)> keys, const FieldList &fields)
        : m_rows(rows), m_keys(std::move(keys)), m_fields(fields) {}

    // The row whose `keyField` reads `text`, or -1. `insertRow` is the row of
    // a record being inserted (-1 for none), which holds no key yet.
    int row(int keyField, const QString &text, int insertRow);
    void clear()
    {
        m_maps.clear();
        m_sorted.reset();
    }

    // What lookup field `f` shows for `key`: the looked-up text in `other`,
    // cut to the field's size; null when `other` is closed or has no such key.
    static QVariant shownText(const Field &f, const Table *other, const QVariant &key);

private:
    QHash<QString, int> build(int keyField, int insertRow) const;

    RowCache &m_rows;
    std::function<const std::vector<qint64> &(bool every)> m_keys;
    const FieldList &m_fields;
    QHash<int, QHash<QString, int>> m_maps;
    std::optional<bool> m_sorted;  // whether the keys are in key order (none put among them)
};
