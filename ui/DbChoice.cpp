/*
 * Shows one integer field of the current record as a choice from a list and writes the field when
 * the user picks an item. Table changes lead to showField(), which only reads; a pick leads to
 * userChose(), which writes and falls back to showField() if that fails.
 */
#include "ui/DbChoice.h"

#include "base/Table.h"
#include "ui/Guard.h"

#include <QSignalBlocker>

DbChoice::DbChoice(QWidget *parent) : QComboBox(parent)
{
    // Only the user's choice writes: showing a value never does.
    connect(this, &QComboBox::activated, this, &DbChoice::userChose);
    showField();
}

DbChoice::~DbChoice() = default;

void DbChoice::setChoices(const QList<std::pair<QString, qint64>> &choices)
{
    const QSignalBlocker quiet(this);
    clear();
    for (const auto &[text, value] : choices)
        addItem(text, value);
    showField();
}

void DbChoice::setTable(Table *table, const QString &fieldName)
{
    // Set before binding, because show looks the field up by this name.
    m_fieldName = fieldName;
    const auto show = [this] { showField(); };
    m_table.bind(table, show);
    m_table.followCurrentRecord(show);
    showField();
}

int DbChoice::fieldIndex() const
{
    return m_table && m_table->isOpen() ? m_table->fieldIndex(m_fieldName) : -1;
}

void DbChoice::showField()
{
    const int field = fieldIndex();
    // The first item stands in for whatever has no match: with values 1 and 2, a stored 7 makes
    // findData() return -1, raised to 0. The record itself is not changed.
    int item = 0;
    if (field >= 0 && m_table->recNo() >= 0) {
        attempt([&] {
            const QVariant v = m_table->value(field);
            // Text that merely reads as a number is not that number.
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                item = std::max(0, findData(v.toLongLong()));
        });
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(count() > 0 ? item : -1);
    setEnabled(field >= 0 && m_table->canModify() && !m_table->field(field).readOnly);
}

void DbChoice::userChose(int index)
{
    const int field = fieldIndex();
    Table *t = m_table.table();
    const bool done = field >= 0 && index >= 0 && attempt([&] {
        // An empty table has no record to write to, so one is appended first.
        if (t->isEmpty())
            t->append();
        t->setValue(field, itemData(index).toLongLong());
    });
    if (!done)
        showField();
}
