#include "ui/CellEditing.h"
#include "ui/GridDelegate.h"
#include "ui/Guard.h"
#include "ui/TableModel.h"

#include "base/Table.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableView>

CellEditing::CellEditing(QTableView *view, GridDelegate *delegate, std::function<QModelIndex()> currentCell)
    : QObject(view), m_view(view), m_delegate(delegate), m_currentCell(std::move(currentCell))
{
    connect(delegate, &GridDelegate::editorCreated, this, [this](QWidget *editor, const QModelIndex &index) {
        m_editor = qobject_cast<QLineEdit *>(editor);
        m_index = index;
        if (!m_editor)
            return;
        connect(m_editor, &QLineEdit::textEdited, this, [this] { edited(); });
        m_editor->installEventFilter(this);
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
        QApplication::sendEvent(line, &copy);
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
    QLineEdit *line = editor();
    if (!line || !line->isModified())
        return true;
    if (m_model && m_index.isValid())
        m_delegate->setModelData(line, m_model, m_index);
    return !line->isModified();
}

void CellEditing::showFieldText()
{
    if (QLineEdit *line = editor()) {
        // setText() does not emit textEdited, so this cannot lead back into edited().
        line->setModified(false);
        line->setText(m_currentCell().data(Qt::EditRole).toString());
    }
}

bool CellEditing::eventFilter(QObject *object, QEvent *event)
{
    // A line edit being destroyed gives up its focus as a plain widget: that is no leaving.
    if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit *>(object) && object == editor()) {
        // A box or the window going away takes the focus for a while: the cell
        // stays open with its text, and nothing is handed over meanwhile.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            focusLeft();
    }
    return false;
}

void CellEditing::focusLeft()
{
    QLineEdit *line = editor();
    QWidget *now = QApplication::focusWidget();
    const bool toOwnGrid = now && (now == m_view || now == m_view->viewport());
    if (now && (now == line || line->isAncestorOf(now) || toOwnGrid))
        return;
    if (commit())
        close();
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
