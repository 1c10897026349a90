/*
 * Makes and serves the editors of grid cells: a lookup editor for lookup fields, a plain line edit
 * for the others. The line edit's modified flag ties the steps together: while it is set, fresh
 * data from the model does not overwrite the typing, and only then is the text handed to the
 * model. Key presses pass the integer check first, then the installed key handler, then Qt's own
 * handling.
 */
#include "ui/GridDelegate.h"
#include "base/Values.h"
#include "ui/LookupEditor.h"
#include "ui/TableModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Names a dynamic property on the editor, by which the event filter knows a whole-number cell
// without asking the model.
const char integerProperty[] = "integerCell";
}

GridDelegate::GridDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool GridDelegate::rejectsForInteger(const QKeyEvent *key)
{
    const QString text = key->text();
    // Keys without printable text, such as arrows and Backspace, and combinations with Ctrl or Alt
    // are let through.
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = text.at(0);
    // Only the character is judged, not its place: a sign is let through in the middle of a number
    // too.
    if (c.isDigit() || c == u'+' || c == u'-')
        return false;
    QApplication::beep();
    return true;
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    auto *model = qobject_cast<const TableModel *>(index.model());
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const Table::Field *f = model->fieldAt(index.column());
    QLineEdit *editor = nullptr;
    if (f && f->isLookup()) {
        editor = new LookupEditor(const_cast<TableModel *>(model), index.column(), parent);
    } else {
        editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (f && (f->kind == Table::Kind::String || f->kind == Table::Kind::WideString) && f->size > 0) {
            // The size counts characters as the base does (an emoji is one,
            // two UTF-16 units): the line edit's own limit counts units and
            // would cut a pasted emoji in half.
            const int size = f->size;
            // Room for the worst case, where each character takes two units: a size of 10 allows
            // 20 units, enough for ten emoji. Twenty plain letters would fit as well, so the
            // handler below removes the excess.
            editor->setMaxLength(2 * size);
            connect(editor, &QLineEdit::textEdited, editor, [editor, size] {
                const auto [start, end] = excessBefore(editor->text(), size, editor->cursorPosition());
                if (start == end)
                    return;
                editor->setSelection(int(start), int(end - start));
                // Deleting a selection is an ordinary edit and leaves the text marked as modified;
                // setText would clear that mark, and the typing would not be stored.
                editor->del();
            });
        }
        editor->setProperty(integerProperty, model->isIntegerColumn(index.column()));
    }
    editor->setFont(option.font);
    editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    emit editorCreated(editor, index);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Text the user typed stays until it is handed over or restored.
    if (!line || line->isModified())
        return;
    line->setText(index.data(Qt::EditRole).toString());
    line->setModified(false);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Untouched text is not written, so passing through a cell changes nothing. If the model
    // refuses the value, the typed text and its modified mark stay in the editor.
    if (!line || !line->isModified() || !model->setData(index, line->text(), Qt::EditRole))
        return;
    // Taken: the cell shows the field's text, as stored (a number as the field holds it).
    line->setModified(false);
    line->setText(index.data(Qt::EditRole).toString());
}

void GridDelegate::close(QWidget *editor)
{
    // NoHint closes the editor without moving on to another cell.
    emit closeEditor(editor, NoHint);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Returning here keeps the base class from committing and closing the editor when the focus
    // leaves.
    if (event->type() == QEvent::FocusOut)
        return false;  // the open cell's own filter (CellEditing) acts on it
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A refused key is swallowed here and reaches neither m_keys nor the line edit.
        if (object->property(integerProperty).toBool() && rejectsForInteger(key))
            return true;
        if (m_keys && m_keys(key))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
