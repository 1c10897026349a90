#pragma once

#include "base/Table.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

class Connection;

// Characters as the base counts them (its length()): code points, so a
// character that takes two UTF-16 units, such as an emoji, counts once.
qsizetype characterCount(QStringView text);
// Text cut to at most `size` characters (0: no limit), never between the two
// halves of a character that takes two.
QString cutToSize(QString text, int size);
// The units [first, second) to drop so that `text` keeps at most `size`
// characters: those just before `cursor`, where typed or pasted text went in,
// else the tail; never half a character. Empty when the text fits.
std::pair<qsizetype, qsizetype> excessBefore(QStringView text, int size, qsizetype cursor);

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
                          const std::optional<QList<Table::WantedField>> &wanted, const Table *owner);

    QString tableName() const { return m_tableName; }
    bool isView() const { return m_view; }
    int size() const { return int(m_fields.size()); }
    const Table::Field &at(int index) const { return m_fields.at(index); }
    QString column(int index) const { return m_columns.at(index); }  // "" for a lookup
    Table *lookupTable(int index) const { return m_lookups.at(index); }
    int indexOf(const QString &name) const;  // without regard to case; -1 if none
    // Raises, prefixed with `objectName`, when a lookup's table is no longer open.
    void requireLookupsOpen(const QString &objectName) const;

    // The value as stored for a field: typed, cut to size; raises on a bad number.
    QVariant converted(int field, const QVariant &value) const;

private:
    QString m_tableName;
    bool m_view = false;
    QList<Table::Field> m_fields;
    QStringList m_columns;
    QList<QPointer<Table>> m_lookups;
};
