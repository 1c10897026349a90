#pragma once

#include "base/Table.h"
#include "ui/TableModel.h"

#include <QList>

// The question editor's fixed field lists and grid columns, written once: the
// editor builds its tables and grids from them, and so do the tests of those
// tables and grids.
class EditorFields
{
public:
    static constexpr int nameLength = 50;

    // One column of a fixed list, of one of the `accepted` kinds; `size` 0 takes
    // the size its declared type gives.
    static Table::WantedField column(const QString &name, const QList<Table::Kind> &accepted, int size = 0);

    // categoryTable's fields, its l_theme looking up th_name in `themes`.
    static QList<Table::WantedField> categories(Table *themes);
    // questionTable's fields, its l_category looking up cat_name in `categories`.
    static QList<Table::WantedField> questions(Table *categories);

    static QList<GridColumn> themeColumns();
    static QList<GridColumn> categoryColumns();
    static QList<GridColumn> questionColumns();
};
