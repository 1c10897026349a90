#include "ui/CellEditing.h"
#include "ui/GridDelegate.h"
#include "ui/Guard.h"
#include "ui/TableModel.h"

#include "base/Table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

CellEditing::CellEditing(QTableView *view, GridDelegate *delegate, std::function<void(QWidget *)> closeInView,
                         std::function<QModelIndex()> currentCell)
    : QObject(view), m_view(view), m_closeInView(std::move(closeInView)), m_currentCell(std::move(currentCell))
{
    connect(delegate, &GridDelegate::editorCreated, this, [this](QWidget *editor) {
        m_editor = qobject_cast<QLineEdit *>(editor);
        if (m_editor)
            connect(m_editor, &QLineEdit::textEdited, this, [this] { edited(); });
    });
}

void CellEditing::open(QKeyEvent *typed)
{
    const QModelIndex cell = m_currentCell();
    if (!m_editor) {
        m_view->setCurrentIndex(cell);
        m_view->edit(cell);
    }
    if (!m_editor)
        return;
    m_editor->setFocus();
    m_editor->selectAll();
    if (typed) {
        // The first character replaces the cell's text, as if typed into it.
        QKeyEvent copy(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
        QCoreApplication::sendEvent(m_editor, &copy);
    }
}

void CellEditing::close()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    const bool hadFocus = editor->hasFocus();
    m_closing = true;
    m_closeInView(editor);
    m_closing = false;
    m_editor = nullptr;
    if (hadFocus)
        m_view->setFocus();
}

bool CellEditing::commit(int column)
{
    if (!m_editor || !m_editor->isModified() || m_committing)
        return !m_committing;
    m_committing = true;
    const bool stored = attempt([this, column] { m_model->setCellText(column, m_editor->text()); });
    m_committing = false;
    if (stored && m_editor)
        showFieldText();
    return stored;
}

void CellEditing::showFieldText()
{
    m_editor->setModified(false);
    m_editor->setText(m_currentCell().data(Qt::EditRole).toString());
}

void CellEditing::edited()
{
    Table *t = m_model ? m_model->table() : nullptr;
    if (!t || !t->isOpen() || t->state() != Table::State::Browsing)
        return;
    // The first change puts the record into editing (a new one on an empty table).
    if (!attempt([t] { t->edit(); }) && m_editor)
        showFieldText();
}

void CellEditing::viewCommits(QWidget *editor, int column)
{
    if (m_closing || editor != m_editor)
        return;
    if (!commit(column)) {
        m_keep = true;
        m_refusedOnLeave = true;
        // Only the click that took the focus away is held back.
        QTimer::singleShot(0, this, [this] { m_refusedOnLeave = false; });
    }
}

bool CellEditing::viewCloses(QWidget *editor)
{
    if (m_keep) {
        m_keep = false;
        return false;
    }
    if (editor != m_editor) {
        m_closeInView(editor);
        return false;
    }
    m_closing = true;
    m_closeInView(editor);
    m_closing = false;
    m_editor = nullptr;
    QWidget *now = QApplication::focusWidget();
    return now && now != m_view && !m_view->isAncestorOf(now) && now->window() == m_view->window();
}

bool CellEditing::takeRefusedOnLeave()
{
    const bool refused = m_refusedOnLeave;
    m_refusedOnLeave = false;
    return refused;
}
