#pragma once

#include "base/Fields.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Connection;
class Table;

// The fields of an open table: every declared column, or a fixed list checked
// against the declared kinds, with each field's column in the base and, for a
// lookup, the table it looks in. Also turns a typed value into the field's kind.
class FieldList
{
public:
    FieldList() = default;

    // Reads how `tableName` is declared and builds the fields. A missing fixed
    // field, one of the wrong kind or a lookup whose table is closed raises,
    // prefixed with `objectName`; `owner` may not be its own lookup table.
    static FieldList read(Connection &connection, const QString &objectName, const QString &tableName,
                          const std::optional<QList<WantedField>> &wanted, const Table *owner);

    QString tableName() const { return m_tableName; }
    bool isView() const { return m_view; }
    int size() const { return int(m_fields.size()); }
    const Field &at(int index) const { return m_fields.at(index); }
    QString column(int index) const { return m_columns.at(index); }  // "" for a lookup
    Table *lookupTable(int index) const;
    int indexOf(const QString &name) const;  // without regard to case; -1 if none
    // Raises, prefixed with `objectName`, when a lookup's table is no longer open.
    void requireLookupsOpen(const QString &objectName) const;

    // The value as stored for a field: typed, cut to size; raises on a bad number.
    QVariant converted(int field, const QVariant &value) const;

private:
    QString m_tableName;
    bool m_view = false;
    QList<Field> m_fields;
    QStringList m_columns;
    QList<QPointer<Table>> m_lookups;
};
