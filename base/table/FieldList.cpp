/*
 * Turns a table's declared column types into typed fields and converts values to the kind a field
 * stores. Reading goes from the connection's declared columns through kindOfDeclared to a list
 * that is either every column or the wanted ones, matched by name. Fields, column names and lookup
 * tables are kept in three lists under one index. Lookups are checked at the end of the read, and
 * their tables can be checked again later, since a table may close in between.
 */
#include "base/table/FieldList.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Statement.h"
#include "base/Table.h"
#include "base/Values.h"

#include <QLocale>

#include <algorithm>

namespace {

// Declared types are read by hand, not by regular expressions: compiling
// those cost more at start-up than reading every table's declaration.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

// A result equal to `i` tells the caller that no digit stood there.
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// TEXT, or TEXT(n), blanks allowed around the parts, letters' case aside.
bool isPlainText(const QString &declared)
{
    const QStringView type = QStringView(declared).trimmed();
    if (!type.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive))
        return false;
    // 4 is the length of "TEXT". For "TEXTILE" the scan stops at the I, which is no bracket, so
    // the type is not plain.
    qsizetype i = skipBlanks(type, 4);
    if (i == type.size())
        return true;
    if (type[i] != u'(')
        return false;
    i = skipBlanks(type, i + 1);
    const qsizetype digits = i;
    i = skipDigits(type, i);
    if (i == digits)
        return false;
    i = skipBlanks(type, i);
    // The bracket must be the last character. The length is compared first, so for "TEXT(10",
    // where `i` is already 7, the size, nothing is read past the end.
    return i + 1 == type.size() && type[i] == u')';
}

// The number after the first "(" that has one, blanks allowed before it; 0 for none.
int declaredSizeOf(QStringView type)
{
    // "DECIMAL(10,2)" gives 10; in "X(A)(20)" the first bracket has no digits after it, so the
    // second gives 20.
    for (qsizetype open = type.indexOf(u'('); open >= 0; open = type.indexOf(u'(', open + 1)) {
        const qsizetype start = skipBlanks(type, open + 1);
        const qsizetype end = skipDigits(type, start);
        // Digits too large for an int make toInt return 0, which reads as no size declared.
        if (end > start)
            return type.sliced(start, end - start).toInt();
    }
    return 0;
}

// The kind of a column from its declared type, and the size of text kinds.
Kind kindOfDeclared(const QString &declared, bool rowKey, int *size)
{
    const QString type = declared.trimmed().toUpper();
    *size = 0;
    const int declaredSize = declaredSizeOf(type);

    // Comes first, or a row key declared INTEGER would become a plain, writable Integer field.
    if (rowKey)
        return Kind::AutoInc;
    if (type.isEmpty())
        return Kind::Blob;
    if (type.contains(QLatin1String("INT")) || type.startsWith(QLatin1String("BOOL"))
        || type == QLatin1String("BIT"))
        return Kind::Integer;
    // Plain TEXT, the type most tools give a text column: text like any other,
    // without a limit unless one is declared.
    if (isPlainText(type)) {
        *size = declaredSize;
        return Kind::String;
    }
    // Plain TEXT has already returned, so this takes longer names such as LONGTEXT.
    if (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("MEMO"))
        || type.contains(QLatin1String("CLOB")))
        return Kind::Memo;
    // Must come before the CHAR test, which NVARCHAR would also pass. NVARCHAR(40) gets size 40,
    // NVARCHAR alone 255.
    if (type.startsWith(QLatin1String("NCHAR")) || type.startsWith(QLatin1String("NVARCHAR"))
        || type.contains(QLatin1String("WIDE")) || type.contains(QLatin1String("NATIONAL"))) {
        *size = declaredSize > 0 ? declaredSize : 255;
        return Kind::WideString;
    }
    if (type.contains(QLatin1String("CHAR"))) {
        *size = declaredSize > 0 ? declaredSize : 255;
        return Kind::String;
    }
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY"))
        || type.contains(QLatin1String("IMAGE")))
        return Kind::Blob;
    // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL and the rest of numeric affinity.
    return Kind::Float;
}

struct Column
{
    QString name;
    Kind kind;
    // 0 when the kind has no size or plain TEXT declares none.
    int size;
    bool plainText;  // declared TEXT: a fixed list may take it as a memo
};

QList<Column> declaredColumns(Connection &connection, const QString &tableName)
{
    QList<Column> declared;
    for (const DeclaredColumn &c : connection.declaredColumns(tableName)) {
        int size = 0;
        const Kind kind = kindOfDeclared(c.type, c.rowKey, &size);
        declared << Column{c.name, kind, size, isPlainText(c.type)};
    }
    return declared;
}

// Only builds the error, for the caller to throw. A null lookup table leaves its name empty in the
// message.
DataError lookupNotOpen(const QString &objectName, const Field &f)
{
    return DataError::named(objectName, QStringLiteral("Lookup table %1 of field '%2' is not open")
                                            .arg(f.lookupTable ? f.lookupTable->objectName() : QString(), f.name));
}

} // namespace

FieldList FieldList::read(Connection &connection, const QString &objectName, const QString &tableName,
                          const std::optional<QList<WantedField>> &wanted, const Table *owner)
{
    const QList<Column> declared = declaredColumns(connection, tableName);
    if (declared.isEmpty()) {
        // No such table: let the engine say so in its own words.
        Statement(connection, QStringLiteral("select * from %1").arg(connection.quotedTable(tableName)));
        // Reached only if the statement above raised nothing.
        throw DataError::named(objectName, QStringLiteral("Table '%1' not found").arg(tableName));
    }
    FieldList list;
    list.m_tableName = tableName;
    list.m_view = connection.isView(tableName);
    // The single place that appends, so the three lists stay equally long and one index serves
    // them all.
    const auto add = [&list](const Field &f, const QString &column, Table *lookup) {
        list.m_fields << f;
        list.m_columns << column;
        list.m_lookups << QPointer<Table>(lookup);
    };
    if (!wanted) {
        for (const Column &c : declared) {
            Field f;
            f.name = c.name;
            f.kind = c.kind;
            f.size = c.size;
            f.readOnly = c.kind == Kind::AutoInc;
            add(f, c.name, nullptr);
        }
        return list;
    }
    for (const WantedField &w : *wanted) {
        Field f;
        f.name = w.name;
        // A lookup has no column of its own: it skips the match against declared columns and
        // stores an empty column name.
        if (w.lookupTable) {
            f.kind = Kind::Lookup;
            f.size = w.size;
            f.readOnly = true;
            f.keyField = w.keyField;
            f.lookupTable = w.lookupTable;
            f.lookupKeyField = w.lookupKeyField;
            f.lookupResultField = w.lookupResultField;
            add(f, QString(), w.lookupTable);
            continue;
        }
        const auto c = std::find_if(declared.cbegin(), declared.cend(), [&w](const Column &c) {
            return c.name.compare(w.name, Qt::CaseInsensitive) == 0;
        });
        // Blob is only a placeholder for a missing column; the tests below skip the field or raise
        // before it is used.
        Kind kind = c != declared.cend() ? c->kind : Kind::Blob;
        // With Memo before String in the accepted list the field becomes a memo, with String first
        // a string. With neither, the kind stays String and fails the check below.
        if (c != declared.cend() && c->plainText) {
            // TEXT is the first of text and memo that the list asks for.
            const auto text = std::find_if(w.accepted.cbegin(), w.accepted.cend(),
                                           [](Kind k) { return k == Kind::String || k == Kind::Memo; });
            if (text != w.accepted.cend())
                kind = *text;
        }
        // An empty accepted list takes any kind, but the column must still exist.
        const bool fits = c != declared.cend() && (w.accepted.isEmpty() || w.accepted.contains(kind));
        if (!fits && w.optional)
            continue;
        if (c == declared.cend())
            throw DataError::fieldNotFound(objectName, w.name);
        if (!w.accepted.isEmpty() && !w.accepted.contains(kind))
            throw DataError::typeMismatch(objectName, w.name, kindName(w.accepted.first()),
                                          kindName(kind));
        f.kind = kind;
        // A wanted size wins over the declared one: for VARCHAR(40), wanting 20 gives 20 and
        // wanting 0 gives 40. A memo has no limit.
        f.size = kind == Kind::Memo ? 0 : w.size > 0 ? w.size : c->size;
        f.readOnly = kind == Kind::AutoInc;
        // The field keeps the wanted spelling of the name, the column the declared one.
        add(f, c->name, nullptr);
    }
    // Lookups are checked once every field is known.
    for (const Field &f : list.m_fields) {
        if (!f.isLookup())
            continue;
        // The key may come after the lookup in the list. It must be a stored field, so one lookup
        // cannot be the key of another.
        const auto keyIt = std::find_if(list.m_fields.cbegin(), list.m_fields.cend(), [&f](const Field &g) {
            return !g.isLookup() && g.name.compare(f.keyField, Qt::CaseInsensitive) == 0;
        });
        if (keyIt == list.m_fields.cend())
            throw DataError::fieldNotFound(objectName, f.keyField);
        // Comparing with `owner` first refuses a table that looks in itself, whether or not it is
        // open.
        if (f.lookupTable == owner || !f.lookupTable->isOpen())
            throw lookupNotOpen(objectName, f);
        if (f.lookupTable->fieldIndex(f.lookupKeyField) < 0)
            throw DataError::fieldNotFound(objectName, f.lookupKeyField);
        if (f.lookupTable->fieldIndex(f.lookupResultField) < 0)
            throw DataError::fieldNotFound(objectName, f.lookupResultField);
    }
    return list;
}

void FieldList::requireLookupsOpen(const QString &objectName) const
{
    for (const Field &f : m_fields) {
        if (f.isLookup() && (!f.lookupTable || !f.lookupTable->isOpen()))
            throw lookupNotOpen(objectName, f);
    }
}

Table *FieldList::lookupTable(int index) const
{
    // The list holds QPointers, so this is null for an ordinary field and also once the lookup
    // table has been destroyed.
    return m_lookups.at(index);
}

int FieldList::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Null stays null for every kind, and blank text becomes null for numbers. `field` must be a valid
// index.
QVariant FieldList::converted(int field, const QVariant &value) const
{
    const Field &f = m_fields[field];
    if (value.isNull())
        return {};
    switch (f.kind) {
    case Kind::AutoInc:
    case Kind::Integer:
    case Kind::Lookup: {
        // Empty text stores no value; anything else must be a whole number.
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return {};
        // A lookup's value is its key, so an error names the key field.
        return valueInt(value, f.isLookup() ? f.keyField : f.name);
    }
    case Kind::Float: {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::LongLong)
            return value.toDouble();
        const QString text = valueText(value).trimmed();
        if (text.isEmpty())
            return {};
        bool ok = false;
        // The C locale makes "1.5" read the same whatever the user's regional settings.
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            throw DataError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                .arg(valueText(value), f.name));
        return number;
    }
    case Kind::String:
    case Kind::WideString: {
        return cutToSize(valueText(value), f.size);
    }
    case Kind::Memo:
        return valueText(value);
    case Kind::Blob:
        // Text is stored in a blob as its UTF-8 bytes.
        return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    }
    return value;
}
