/*
 * Works out column widths from the model and leaves alone those resized by the user. apply()
 * raises m_applying while it sets widths, so that the sectionResized handler does not take them
 * for the user's. It does nothing until setModel() has been called.
 */
#include "ui/ColumnWidths.h"
#include "ui/TableModel.h"

#include "base/Table.h"

#include <QHeaderView>
#include <QTableView>

namespace {
// Display widths, in digits, of fields that have no size of their own.
constexpr int numberDigits = 10;
constexpr int textDigits = 20;

int displayDigits(const Table::Field *f)
{
    if (!f)
        return numberDigits;
    switch (f->kind) {
    case Table::Kind::String:
    case Table::Kind::WideString:
    case Table::Kind::Lookup:
        return f->size > 0 ? f->size : textDigits;
    default:
        return numberDigits;
    }
}
}

ColumnWidths::ColumnWidths(QTableView *view)
    : QObject(view), m_view(view)
{
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // The header can report a resize before setModel() has filled the list, hence the bounds
        // check.
        if (!m_applying && column < m_userWidths.size())
            m_userWidths[column] = true;
    });
}

void ColumnWidths::setModel(TableModel *model)
{
    m_model = model;
    // A new model starts with no column marked as resized by the user.
    m_userWidths = QList<bool>(model->columnCount(), false);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { apply(); });
}

void ColumnWidths::apply()
{
    if (!m_model)
        return;
    const QFontMetrics metrics(m_view->font());
    const int digit = metrics.horizontalAdvance(u'0');
    m_applying = true;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (column < m_userWidths.size() && m_userWidths[column])
            continue;
        int width = m_model->storedWidth(column);
        if (width <= 0) {
            // With digits 7 pixels wide, a field of size 10 needs 10 * 7 + 4 = 74; a title 90
            // pixels wide needs 94 and wins.
            width = std::max(displayDigits(m_model->fieldAt(column)) * digit + 4,
                             metrics.horizontalAdvance(m_model->columnTitle(column)) + 4);
        }
        m_view->setColumnWidth(column, width);
    }
    m_applying = false;
}
