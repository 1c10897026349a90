/*
 * Shows one table field as a tick and writes the user's changes back. setTable() hands showField()
 * to the binding as its callback; userChanged() writes the other way and calls showField() when
 * the write fails.
 */
#include "ui/DbCheckBox.h"

#include "base/Table.h"
#include "ui/Guard.h"

#include <QSignalBlocker>

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    // Only the user's clicks and keys write: showing a value never does.
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::userChanged);
    showField();
}

DbCheckBox::~DbCheckBox() = default;

void DbCheckBox::setTable(Table *table, const QString &fieldName)
{
    m_fieldName = fieldName;
    const auto show = [this] { showField(); };
    m_table.bind(table, show);
    m_table.followCurrentRecord(show);
    showField();
}

int DbCheckBox::fieldIndex() const
{
    return m_table && m_table->isOpen() ? m_table->fieldIndex(m_fieldName) : -1;
}

void DbCheckBox::showField()
{
    const int field = fieldIndex();
    bool inPlay = false;
    // With no current record, or when the read fails, the box stays unchecked.
    if (field >= 0 && m_table->recNo() >= 0) {
        attempt([&] {
            const QVariant v = m_table->value(field);
            // Text that merely reads as 1 is not the number 1.
            inPlay = (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) && v.toLongLong() == 1;
        });
    }
    // Listeners to toggled() are not told when a value is merely shown.
    const QSignalBlocker quiet(this);
    setChecked(inPlay);
    setEnabled(field >= 0 && m_table->canModify() && !m_table->field(field).readOnly);
}

void DbCheckBox::userChanged(bool checked)
{
    const int field = fieldIndex();
    Table *t = m_table.table();
    const bool done = field >= 0 && attempt([&] {
        // An empty table has no record to hold the value, so one is appended first.
        if (t->isEmpty())
            t->append();
        t->setValue(field, checked ? 1 : 0);
    });
    // Qt has already flipped the tick by now; reading the field again puts it back.
    if (!done)
        showField();
}
