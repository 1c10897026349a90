#pragma once

#include <QLineEdit>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>

class GridDelegate;
class QKeyEvent;
class QTableView;
class TableModel;

// The grid's one open cell: opened on the current cell (with the character
// that opened it), its first change putting the record into editing, its
// typed text handed to the model through the delegate, and closed.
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

private:
    void edited();

    QTableView *m_view;
    GridDelegate *m_delegate;
    TableModel *m_model = nullptr;
    std::function<QModelIndex()> m_currentCell;
    QPointer<QLineEdit> m_editor;
};
