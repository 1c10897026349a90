/*
 * Builds the descriptions from which the editor's tables check their fields and its grids take
 * their columns. The functions only fill and return lists, and read nothing from the base. The two
 * lookup fields chain the tables: a question finds its category's name, a category its theme's
 * name. Field lists and column lists are tied by name alone, so a renamed field must be changed in
 * both.
 */
#include "ui/EditorFields.h"

namespace {
using Kind = Table::Kind;
const QList<Kind> integerKinds{Kind::Integer, Kind::AutoInc};
const QList<Kind> keyKinds{Kind::AutoInc, Kind::Integer};

// A column an older base may lack: its control is then disabled.
Table::WantedField optionalColumn(const QString &name, const QList<Kind> &accepted)
{
    Table::WantedField wanted = EditorFields::column(name, accepted);
    wanted.optional = true;
    return wanted;
}

// Describes a field that takes its value from another table: the row of `table` whose lookupKey
// equals this row's keyField gives its lookupResult. With theme_id 3, l_theme is the th_name of
// the theme whose th_id is 3. The pointer is only stored, so the table must outlive the use of the
// description.
Table::WantedField lookup(const QString &name, const QString &keyField, Table *table,
                          const QString &lookupKey, const QString &lookupResult)
{
    Table::WantedField wanted;
    wanted.name = name;
    wanted.size = EditorFields::nameLength;
    wanted.keyField = keyField;
    wanted.lookupTable = table;
    wanted.lookupKeyField = lookupKey;
    wanted.lookupResultField = lookupResult;
    return wanted;
}
}

Table::WantedField EditorFields::column(const QString &name, const QList<Kind> &accepted, int size)
{
    Table::WantedField wanted;
    wanted.name = name;
    wanted.accepted = accepted;
    wanted.size = size;
    return wanted;
}

QList<Table::WantedField> EditorFields::categories(Table *themes)
{
    return {column(QStringLiteral("cat_id"), keyKinds),
            column(QStringLiteral("cat_name"), {Kind::WideString}, nameLength),
            column(QStringLiteral("theme_id"), integerKinds),
            lookup(QStringLiteral("l_theme"), QStringLiteral("theme_id"), themes,
                   QStringLiteral("th_id"), QStringLiteral("th_name"))};
}

// The columns made with column() are required, while those made with optionalColumn() may be
// missing, so code using them must first check that the field exists.
QList<Table::WantedField> EditorFields::questions(Table *categories)
{
    return {column(QStringLiteral("q_id"), keyKinds),
            column(QStringLiteral("q_text"), {Kind::Memo, Kind::Blob}),
            column(QStringLiteral("category_id"), integerKinds),
            column(QStringLiteral("q_img"), {Kind::Blob, Kind::Memo}),
            column(QStringLiteral("q_cost"), integerKinds),
            lookup(QStringLiteral("l_category"), QStringLiteral("category_id"), categories,
                   QStringLiteral("cat_id"), QStringLiteral("cat_name")),
            // Not in the grid: the answer box and the check boxes show them.
            // A q_answer declared TEXT is a memo: answers may be long.
            optionalColumn(QStringLiteral("q_answer"), {Kind::Memo, Kind::String, Kind::WideString}),
            optionalColumn(QStringLiteral("q_en"), {Kind::Integer}),
            optionalColumn(QStringLiteral("q_img_first"), {Kind::Integer}),
            optionalColumn(QStringLiteral("q_kind"), {Kind::Integer}),
            optionalColumn(QStringLiteral("q_media"), {Kind::Blob})};
}

// Both names are also the lookup key and result in categories(), so they change together.
QList<GridColumn> EditorFields::themeColumns()
{
    return {{QStringLiteral("th_id"), 0, false}, {QStringLiteral("th_name")}};
}

QList<GridColumn> EditorFields::categoryColumns()
{
    return {{QStringLiteral("cat_id"), 0, false},
            {QStringLiteral("cat_name"), 200},
            {QStringLiteral("theme_id"), 0, false},
            {QStringLiteral("l_theme"), 200}};
}

// Lists no optional field, since a base may lack it; category_id stays beside l_category, which is
// found through it.
QList<GridColumn> EditorFields::questionColumns()
{
    return {{QStringLiteral("q_id")},
            {QStringLiteral("q_text")},
            {QStringLiteral("category_id"), 0, false},
            {QStringLiteral("q_img")},
            {QStringLiteral("q_cost")},
            {QStringLiteral("l_category"), 150}};
}
