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

// The grid's one open cell: opening it on the current cell, handing its typed
// text to the field, and closing it, with the flags that keep the view's own
// commit and close calls from re-entering while the grid does either itself.
class CellEditing : public QObject
{
    Q_OBJECT
public:
    // `closeInView` is the view's own closeEditor(); `currentCell` the cell
    // the grid stands on.
    CellEditing(QTableView *view, GridDelegate *delegate, std::function<void(QWidget *)> closeInView,
                std::function<QModelIndex()> currentCell);

    void setModel(TableModel *model) { m_model = model; }
    QLineEdit *editor() const { return m_editor; }
    bool isModified() const { return m_editor && m_editor->isModified(); }

    void open(QKeyEvent *typed = nullptr);
    void close();
    // Hands changed text to the field of model column `column`; false, with the error shown and the text
    // kept, when the field refuses it.
    bool commit(int column);
    // The cell shows its field's text again, as not typed into.
    void showFieldText();

    // The view asks to commit or close an editor (the focus left it).
    void viewCommits(QWidget *editor, int column);
    // True when the open cell closed with the focus gone elsewhere in the window.
    bool viewCloses(QWidget *editor);

    // A refused hand-over holds back the click that left the cell, once.
    bool takeRefusedOnLeave();
    void forgetRefusedOnLeave() { m_refusedOnLeave = false; }

private:
    void edited();

    QTableView *m_view;
    TableModel *m_model = nullptr;
    std::function<void(QWidget *)> m_closeInView;
    std::function<QModelIndex()> m_currentCell;
    QPointer<QLineEdit> m_editor;
    bool m_closing = false;         // the grid itself closes the cell: nothing to hand over
    bool m_keep = false;            // a refused hand-over keeps the cell open
    bool m_refusedOnLeave = false;  // the click that left a refused cell does not move
    bool m_committing = false;
};
