#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>

class GridDelegate;
class QKeyEvent;
class QTableView;
class TableModel;

// The grid's one open cell: opened on the current cell (with the character
// that opened it), its first change putting the record into editing, its
// typed text handed to the model by the delegate's setModelData(), and
// closed. When the focus leaves the cell for somewhere else than its own grid
// (which hands the text over as it acts on the click), the text is handed
// over, and the cell closes if it was taken.
class CellEditing : public QObject
{
    Q_OBJECT
public:
    // `currentCell` is the cell the grid stands on.
    CellEditing(QTableView *view, GridDelegate *delegate, std::function<QModelIndex()> currentCell);

    void setModel(TableModel *model) { m_model = model; }
    // The open cell; one the view has closed itself (its row removed, the
    // rows reset, the focus gone with the text taken) is hidden on closing.
    QLineEdit *editor() const { return m_editor && !m_editor->isHidden() ? m_editor.data() : nullptr; }
    bool isModified() const { return editor() && editor()->isModified(); }

    void open(QKeyEvent *typed = nullptr);
    void close();
    // Hands typed text to the field; false, with the error shown and the text
    // kept, when the field refuses it.
    bool commit();
    // The cell shows its field's text again, as not typed into.
    void showFieldText();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void edited();
    void focusLeft();

    QTableView *m_view;
    GridDelegate *m_delegate;
    TableModel *m_model = nullptr;
    std::function<QModelIndex()> m_currentCell;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_index;  // the open cell's
};
