#pragma once

#include "ui/TableBinding.h"

#include "base/Table.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>
#include <vector>

// One column of a grid as stored with its window: the field it shows, a width
// (0: from the field's display width) and whether it is drawn at all.
struct GridColumn
{
    QString fieldName;
    int width = 0;
    bool visible = true;
};

// A grid's view of one table object: a row per record, a column per visible
// grid column, titled with the field's name. A closed or empty table shows one
// empty row. The table signals after it has changed; the model brackets its
// begin/end calls around its own row count, so views always see a consistent
// layout.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The vertical header's role for the record state marker of a row.
    enum { IndicatorRole = Qt::UserRole + 1 };
    enum class Indicator { None, Browsing, Editing, Inserting };

    TableModel(Table *table, QList<GridColumn> columns, QObject *parent = nullptr);
    ~TableModel() override;

    Table *table() const { return m_table.table(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The table's field shown in a column; -1 while closed or when the table
    // has no such field.
    int fieldOf(int column) const;
    const Table::Field *fieldAt(int column) const;
    QString columnTitle(int column) const;
    int storedWidth(int column) const;
    int columnOfField(const QString &name) const;  // -1 if not shown

    // A row that stands for a record (not the one empty row of a closed or empty table).
    bool isRecordRow(int row) const;
    // Tab stops here: the field is not a read-only value (a lookup is chosen
    // from its list), and the table can be changed.
    bool takesInput(int column) const;
    // The cell opens for editing: memo and blob fields never do.
    bool opensCell(int column) const;
    // Typed characters reach the cell: plain small values only.
    bool takesTyping(int column) const;
    bool isIntegerColumn(int column) const;

    // Hands a cell's text to its field: empty text stores no value. Raises
    // what the table raises (a text that is no whole number).
    void setCellText(int column, const QString &text);
    // Chooses a lookup column's entry by the looked-up key.
    void chooseLookup(int column, const QVariant &key);

private:
    struct Pending
    {
        int first = -1;
        int count = 0;
        bool inserting = false;
    };

    void reset();
    void resolveColumns();
    void onRowsInserted(int first, int count);
    void onRowsRemoved(int first, int count);
    void onRowChanged(int row);
    void onCurrentChanged();
    void onLookupTableChanged();
    void markRow(int row);
    int tableRow(int row) const;
    QVariant displayText(int row, int column) const;
    // The standard error box for a row the base failed to deliver, once.
    void reportFetchFailure(const QString &message) const;

    TableBinding m_table{this};
    QList<GridColumn> m_columns;       // visible columns only
    QList<int> m_fields;               // field index per visible column, -1 if none
    int m_records = 0;                 // records as the views know them
    int m_current = -1;
    Pending m_pending;
    mutable bool m_fetchFailed = false;  // until the rows are read again or the record moves
    std::vector<std::unique_ptr<TableBinding>> m_lookupTables;  // the tables lookup columns show
};
