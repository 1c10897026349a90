/*
 * Runs the grid's single in-place editor. open() has the view create it, and the delegate's
 * editorCreated signal brings it here, where a guarded pointer holds it. Typing runs edited(),
 * which starts the record's edit, while commit() and close() go through the delegate.
 */
#include "ui/CellEditing.h"
#include "ui/GridDelegate.h"
#include "ui/Guard.h"
#include "ui/TableModel.h"

#include "base/Table.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

CellEditing::CellEditing(QTableView *view, GridDelegate *delegate, std::function<QModelIndex()> currentCell)
    : QObject(view), m_view(view), m_delegate(delegate), m_currentCell(std::move(currentCell))
{
    connect(delegate, &GridDelegate::editorCreated, this, [this](QWidget *editor) {
        // An editor that is not a QLineEdit leaves the pointer null, and the cell then counts as
        // not open.
        m_editor = qobject_cast<QLineEdit *>(editor);
        if (m_editor)
            connect(m_editor, &QLineEdit::textEdited, this, [this] { edited(); });
    });
}

void CellEditing::open(QKeyEvent *typed)
{
    const QModelIndex cell = m_currentCell();
    if (!editor()) {
        m_view->setCurrentIndex(cell);
        m_view->edit(cell);
    }
    QLineEdit *line = editor();
    if (!line)
        return;
    line->setFocus();
    line->selectAll();
    if (typed) {
        // The first character replaces the cell's text, as if typed into it.
        QKeyEvent copy(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
        // Sent as a key event so that textEdited fires and edited() runs; setText() would not do
        // that.
        QCoreApplication::sendEvent(line, &copy);
    }
}

void CellEditing::close()
{
    QLineEdit *line = editor();
    if (!line)
        return;
    const bool hadFocus = line->hasFocus();
    // Cleared first, so that editor() already says closed to whatever runs while the delegate
    // closes the line.
    m_editor = nullptr;
    m_delegate->close(line);
    if (hadFocus)
        m_view->setFocus();
}

bool CellEditing::commit()
{
    return !editor() || m_delegate->commit(editor());
}

void CellEditing::showFieldText()
{
    if (QLineEdit *line = editor()) {
        // setText() does not emit textEdited, so this cannot lead back into edited().
        line->setModified(false);
        line->setText(m_currentCell().data(Qt::EditRole).toString());
    }
}

void CellEditing::edited()
{
    Table *t = m_model ? m_model->table() : nullptr;
    if (!t || !t->isOpen() || t->state() != Table::State::Browsing)
        return;
    // The first change puts the record into editing (a new one on an empty table).
    if (!attempt([t] { t->edit(); }))
        showFieldText();
}
