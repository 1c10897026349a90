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
// empty row. The table signals before and after it changes its rows, and the
// model begins and ends its own row changes on those signals.
//
// Edits follow Qt's model contract: setData() hands a cell's value to the
// current record's field, submit() posts a changed record and revert()
// cancels it. Each reports a refusal in the standard error box and answers
// false. A row the base fails to deliver shows empty, the failure in the
// error box once, and so do keys that fail while the rest of them arrive; a lookup cell whose looked-up table fails shows empty and
// leaves that failure to the grid of that table.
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
    // EditRole on the current record's row (or the empty row of an open empty
    // table, which starts a record): typed text for a text column, the chosen
    // key for a lookup column. False, with the error box, when the table refuses.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

public slots:
    // Posts the record being edited or inserted once it was changed (an
    // untouched one is left to the move that drops it); false, with the error
    // box, when the base refuses it.
    bool submit() override;
    // Cancels the record's changes.
    void revert() override;

public:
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

    // Hands a cell's text to the current record's field: empty text stores no
    // value. Raises what the table raises (a text that is no whole number);
    // setData() is the same with the refusal shown.
    void setCellText(int column, const QString &text);

private:
    void reset();
    void resolveColumns();
    void onRowsAboutToBeInserted(int first, int count);
    void onRowsInserted(int first, int count);
    void onRowsAboutToBeRemoved(int first, int count);
    void onRowsRemoved(int first, int count);
    void onRowChanged(int row);
    void onCurrentChanged();
    void onLookupTableChanged();
    void markRow(int row);
    QVariant displayText(int row, int column) const;
    QVariant lookupText(int row, int column) const;
    // The standard error box for a row the base failed to deliver, once.
    void reportFetchFailure(const QString &message) const;

    TableBinding m_table{this};
    QList<GridColumn> m_columns;       // visible columns only
    QList<int> m_fields;               // field index per visible column, -1 if none
    QList<int> m_keyFields;            // a lookup column's key field in this table, else -1
    int m_records = 0;                 // records as the views know them
    int m_current = -1;
    // After a failed fetch the cells ask nothing until the rows are read again
    // or the record moves (a locked base would make every cell wait); a lookup
    // column likewise until the looked-up table changes. The failure shown
    // last is not shown again until the rows are read again.
    mutable bool m_fetchFailed = false;
    mutable bool m_lookupFailed = false;
    mutable QString m_reportedFailure;
    bool m_rowsChanging = false;       // between the table's about-to and done signals
    std::vector<std::unique_ptr<TableBinding>> m_lookupTables;  // the tables lookup columns show
};
