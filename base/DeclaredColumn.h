#pragma once

#include <QString>

// A column as its table declares it (Connection::declaredColumns).
struct DeclaredColumn
{
    QString name;
    QString type;         // the declared type as written, "" for none
    bool rowKey = false;  // the column is the row key itself (Connection::rowKey names it)
};
