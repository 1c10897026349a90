#pragma once

#include <QLineEdit>
#include <QTableView>

class CellEditing;
class ColumnWidths;
class GridDelegate;
class Table;
class TableModel;

// A data grid over one table object: a title row, an indicator column, one
// row per record and the editing keys of the question editor. The current
// cell follows the table's current record, and moving the cell moves the
// record: the open cell's text goes to the model first (setData), then a
// changed record is posted through the model's submit(). Cell text reaches
// the field when the cell is left, on Enter, or when the grid loses the focus;
// what the table refuses shows in the standard error box and leaves things
// where they were, a refused cell open with its text.
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    void setDataSource(TableModel *model);
    TableModel *dataSource() const { return m_model; }

    void setTitleColor(const QColor &color);

    // The open cell, if any.
    QLineEdit *cellEditor() const;

    // Hands the open cell's changed text to its field; false, with the error
    // shown and the text kept, when the field refuses it.
    bool commitCell();
    // A navigation bar's Post: the open cell's text, then the record posted
    // through the model; false when either is refused (the error shown).
    bool postRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Table *table() const;
    bool isLive() const;
    int viewRow() const;
    int pageRows() const;

    bool handleKey(QKeyEvent *event, bool inEditor);
    void typeInto(QKeyEvent *event);
    void moveToRecord(int row);
    void appendAtEnd();
    void tab(bool forward);
    void escape();
    void deleteRecord();
    void setColumn(int column);
    int stepColumn(int from, int step, bool inputOnly) const;
    int edgeColumn(bool last, bool inputOnly) const;

    void openCell(QKeyEvent *typed = nullptr);
    void closeCell();
    // The open cell's text handed over and the cell closed, then a changed
    // record posted through the model: what comes before leaving the record.
    bool leaveRecord();
    bool submitChanged();
    void focusMoved(QWidget *from, QWidget *to);
    void followTable();
    void updateMetrics();

    TableModel *m_model = nullptr;
    GridDelegate *m_delegate = nullptr;
    CellEditing *m_cell = nullptr;
    ColumnWidths *m_widths = nullptr;
    int m_column = 0;
};
