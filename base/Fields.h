#pragma once

#include <QList>
#include <QString>

class Table;

// The words for a table's fields, shared by the table object and the parts
// built for it (the field list, the lookup index) and by the controls.

// Field kinds, named as the type-mismatch message names them.
enum class Kind { AutoInc, Integer, Float, String, WideString, Memo, Blob, Lookup };

// "AutoInc", "Integer", ...
QString kindName(Kind kind);

struct Field
{
    QString name;
    Kind kind = Kind::Integer;
    int size = 0;          // characters for String, WideString and Lookup (0: no limit)
    bool readOnly = false; // AutoInc keys and lookups are read-only as values

    // Lookup fields only: this table's key field, and in `lookupTable` the
    // field matched against it and the field shown.
    QString keyField;
    Table *lookupTable = nullptr;
    QString lookupKeyField;
    QString lookupResultField;

    bool isLookup() const { return kind == Kind::Lookup; }
    bool isLong() const { return kind == Kind::Memo || kind == Kind::Blob; }
    bool isNumeric() const { return kind == Kind::AutoInc || kind == Kind::Integer || kind == Kind::Float; }
};

// An entry of a fixed field list: a column and the kinds that fit it
// (checked at opening), or a lookup field.
struct WantedField
{
    QString name;
    QList<Kind> accepted;  // empty for a lookup
    int size = 0;          // 0: the size the column's declared type gives
    QString keyField;      // lookup only
    Table *lookupTable = nullptr;
    QString lookupKeyField;
    QString lookupResultField;
    // A column the base may lack: missing, or of a kind not accepted, it is
    // left out of the field list (fieldIndex() gives -1) and the opening goes on.
    bool optional = false;
};
