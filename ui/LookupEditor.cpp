/*
 * Shows a name that cannot be typed over and lets a list set the key behind it. dropDown() stores
 * the keys in m_keys in the same order as the names it shows, so a row number from the list serves
 * as an index into both. choose() writes that key through the model at once, while follow() only
 * moves the looked-up table's record.
 */
#include "ui/LookupEditor.h"
#include "ui/Guard.h"
#include "ui/LookupList.h"
#include "ui/TableModel.h"

#include "base/Table.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

LookupEditor::LookupEditor(TableModel *model, int column, QWidget *parent)
    : QLineEdit(parent), m_model(model), m_column(column),
      m_button(new QToolButton(this)), m_list(new LookupList(this))
{
    setReadOnly(true);
    setFrame(false);
    m_button->setArrowType(Qt::DownArrow);
    // Keys keep going to the line edit after a click on the button.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, [this] { dropDown(); });
    connect(m_list, &LookupList::chosen, this, [this](int row) { choose(row); });
    connect(m_list, &LookupList::moved, this, guarded([this](int row) { follow(row); }));
}

bool LookupEditor::isDroppedDown() const
{
    return m_list->isVisible();
}

void LookupEditor::dropDown()
{
    if (isDroppedDown())
        return;
    try {
        const Table::Field *f = m_model->fieldAt(m_column);
        Table *table = m_model->table();
        if (!f || !f->isLookup())
            return;
        const auto items = table->lookupItems(m_model->fieldOf(m_column));
        const QVariant key = table->displayValue(table->recNo(), table->fieldIndex(f->keyField));
        QStringList names;
        m_keys.clear();
        int current = -1;
        for (const auto &[itemKey, name] : items) {
            // Keys are compared as text, so a 5 held in different integer types still matches. The
            // first match wins; a null or unknown key leaves -1, and the list opens with no entry
            // chosen.
            if (current < 0 && !key.isNull() && itemKey.toString() == key.toString())
                current = int(names.size());
            m_keys << itemKey;
            names << name;
        }
        m_list->popUp(names, current, this);
    } catch (...) {
        reportCurrentException();
    }
}

void LookupEditor::choose(int row)
{
    // Set in the current record at once, as the model's setData sets a lookup by its key.
    if (row >= 0 && row < m_keys.size())
        m_model->setData(m_model->index(std::max(m_model->table()->recNo(), 0), m_column), m_keys[row]);
}

void LookupEditor::follow(int row)
{
    const Table::Field *f = m_model->fieldAt(m_column);
    // The row is used as a record number, so the list must keep the order of the looked-up table.
    if (f && f->lookupTable && f->lookupTable->isOpen())
        f->lookupTable->setRecNo(row);
}

void LookupEditor::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && (event->modifiers() & Qt::AltModifier)) {
        dropDown();
        return;
    }
    // Typing is ignored: a lookup is chosen from its list only.
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        return;
    QLineEdit::keyPressEvent(event);
}

void LookupEditor::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int side = height();
    // The square button takes the right end, in a cell 20 pixels high the last 20, and the text
    // margin keeps the name from running under it.
    m_button->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, side, 0);
}
