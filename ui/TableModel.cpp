/*
 * Presents a table's visible columns and its records to Qt's views, and carries edits back to the
 * table. The table's signals drive it: each "about to" signal opens a change of the model, and its
 * partner updates the record count and closes it, so the two must agree on whether rows really
 * come or go. Columns are tied to fields by name again at each reset. Read failures blank cells
 * instead of throwing into a paint, and are remembered so that they are not retried for every
 * cell.
 */
#include "ui/TableModel.h"

#include "ui/Boxes.h"
#include "ui/Guard.h"

#include "base/DataError.h"

#include <QCoreApplication>

#include <algorithm>

TableModel::TableModel(Table *table, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
{
    m_table.bind(table);
    // Hidden columns are left out here, so a column number in this model counts visible columns
    // only.
    for (const GridColumn &column : columns) {
        if (column.visible)
            m_columns.append(column);
    }
    m_table.follow(&Table::rowsAboutToBeReset, [this] {
        // Set before the views hear of the reset, since they may call submit() while it runs.
        m_rowsChanging = true;
        beginResetModel();
    });
    m_table.follow(&Table::rowsReset, [this] { reset(); });
    m_table.follow(&Table::rowsAboutToBeInserted, [this](int first, int count) { onRowsAboutToBeInserted(first, count); });
    m_table.follow(&Table::rowsInserted, [this](int first, int count) { onRowsInserted(first, count); });
    m_table.follow(&Table::rowsAboutToBeRemoved, [this](int first, int count) { onRowsAboutToBeRemoved(first, count); });
    m_table.follow(&Table::rowsRemoved, [this](int first, int count) { onRowsRemoved(first, count); });
    m_table.follow(&Table::rowChanged, [this](int row) { onRowChanged(row); });
    m_table.follow(&Table::currentChanged, [this] { onCurrentChanged(); });
    // A new state changes only the mark in the row header, not the cells.
    m_table.follow(&Table::stateChanged, [this] { markRow(m_current); });
    // Keys that failed in idle time: the table closed itself, this says why.
    m_table.follow(&Table::rowsFailed, [](const QString &message) { boxes::error(message); });
    // A write whose reply was lost, found done: the host is told it is saved.
    m_table.follow(&Table::writeNotice, [](const QString &message) { boxes::message(boxes::errorText(message)); });
    resolveColumns();
    // The signals tell only of later changes, so the count and the current row start from the
    // table as it is now; the table must not be null.
    m_records = table->recordCount();
    m_current = table->recNo();
}

TableModel::~TableModel() = default;

int TableModel::rowCount(const QModelIndex &parent) const
{
    // An empty table still shows one row, so the view has a cell to stand on. A valid parent has
    // no rows, as cells have no children.
    return parent.isValid() ? 0 : std::max(1, m_records);
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int TableModel::fieldOf(int column) const
{
    // Gives -1 for a column out of range or a closed table, besides the -1 that resolveColumns
    // stores for a column without a field. Callers test for a negative result before using the
    // field.
    if (column < 0 || column >= m_fields.size() || !m_table || !m_table->isOpen())
        return -1;
    return m_fields[column];
}

const Table::Field *TableModel::fieldAt(int column) const
{
    const int field = fieldOf(column);
    return field < 0 ? nullptr : &m_table->field(field);
}

QString TableModel::columnTitle(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].fieldName : QString();
}

int TableModel::storedWidth(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].width : 0;
}

int TableModel::columnOfField(const QString &name) const
{
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column].fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

bool TableModel::isRecordRow(int row) const
{
    return row >= 0 && row < m_records;
}

bool TableModel::takesInput(int column) const
{
    const Table::Field *f = fieldAt(column);
    // A lookup column takes input even when its field is marked read-only.
    return f && m_table->canModify() && (f->isLookup() || !f->readOnly);
}

bool TableModel::opensCell(int column) const
{
    const Table::Field *f = fieldAt(column);
    // takesInput comes first because it is false for a missing field; only then may f be followed.
    return takesInput(column) && !f->isLong();
}

bool TableModel::takesTyping(int column) const
{
    const Table::Field *f = fieldAt(column);
    return takesInput(column) && !f->isLookup() && !f->isLong();
}

bool TableModel::isIntegerColumn(int column) const
{
    const Table::Field *f = fieldAt(column);
    return f && (f->kind == Table::Kind::Integer || f->kind == Table::Kind::AutoInc);
}

QVariant TableModel::displayText(int row, int column) const
{
    const int field = fieldOf(column);
    // After one failed read every cell stays blank until a reset, a move of the current record or
    // a change in a looked-up table clears the flag.
    if (field < 0 || !isRecordRow(row) || m_fetchFailed)
        return {};
    const Table::Field &f = m_table->field(field);
    try {
        if (f.isLong()) {
            // Long fields show only their kind in brackets, in capitals when the record holds a
            // value, so the content itself is not displayed.
            const QString kind = Table::kindName(f.kind);
            return QStringLiteral("(%1)").arg(m_table->hasValue(row, field) ? kind.toUpper() : kind);
        }
        const QVariant value = f.isLookup() ? lookupText(row, column) : m_table->displayValue(row, field);
        return value.isNull() ? QString() : value.toString();
    } catch (const DataError &e) {
        m_fetchFailed = true;
        reportFetchFailure(e.message());
        return {};
    }
}

QVariant TableModel::lookupText(int row, int column) const
{
    // Kept apart from m_fetchFailed, so a failing looked-up table blanks the lookup columns while
    // the others go on showing their values.
    if (m_lookupFailed)
        return {};
    // This table's own key first: a failure to read it is this model's to show.
    if (m_keyFields[column] >= 0)
        m_table->displayValue(row, m_keyFields[column]);
    try {
        return m_table->displayValue(row, m_fields[column]);
    } catch (const DataError &) {
        // The looked-up table failed: its own grid shows that, and the
        // column shows nothing until that table changes or the record moves.
        m_lookupFailed = true;
        return {};
    }
}

void TableModel::reportFetchFailure(const QString &message) const
{
    // Each repaint could meet the same error again, so a message equal to the last one is not
    // queued. Only reset() forgets it.
    if (message == m_reportedFailure)
        return;
    m_reportedFailure = message;
    // After the paint that met it: a box must not open inside a paint.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [message] { boxes::error(message); },
                              Qt::QueuedConnection);
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const Table::Field *f = fieldAt(index.column());
        // A column without a field is aligned left, like text.
        const Qt::Alignment horizontal = f && f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return columnTitle(section);
        return {};
    }
    if (role == Qt::DisplayRole)
        return QString();
    if (role != IndicatorRole)
        return {};
    // Only the current row carries a mark, and the one row of an empty table carries none, as it
    // is not a record.
    if (!m_table || section != m_current || !isRecordRow(section))
        return QVariant::fromValue(int(Indicator::None));
    switch (m_table->state()) {
    case Table::State::Editing: return int(Indicator::Editing);
    case Table::State::Inserting: return int(Indicator::Inserting);
    case Table::State::Browsing: return int(Indicator::Browsing);
    case Table::State::Closed: break;
    }
    return int(Indicator::None);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Depends on the column alone; setData is what limits writing to the current row.
    if (opensCell(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int field = fieldOf(index.column());
    // Values go into the table's current record, so any other row is refused. A negative recNo
    // counts as row 0, which lets the single row of an empty table be edited.
    if (field < 0 || index.row() != std::max(m_table->recNo(), 0))
        return false;
    const bool lookup = m_table->field(field).isLookup();
    return attempt([&] {
        // A lookup field gets the value as it came; other fields get text, with empty text turned
        // into null.
        if (lookup)
            m_table->setValue(field, value);
        else
            setCellText(index.column(), value.toString());
    });
}

bool TableModel::submit()
{
    // The views call this whenever their current row changes, which a removal
    // does as it begins: nothing is written while the table changes its rows.
    Table *t = m_table.table();
    // Having nothing to write counts as success.
    if (!t || m_rowsChanging || !t->isModified())
        return true;
    return attempt([t] { t->post(); });
}

void TableModel::revert()
{
    Table *t = m_table.table();
    if (t && t->isOpen())
        attempt([t] { t->cancel(); });
}

void TableModel::setCellText(int column, const QString &text)
{
    const int field = fieldOf(column);
    if (field < 0)
        return;
    m_table->setValue(field, text.isEmpty() ? QVariant() : QVariant(text));
}

void TableModel::resolveColumns()
{
    // Both lists run parallel to m_columns. m_keyFields holds, for a lookup column, the field of
    // this table that is its key, and -1 for others.
    m_fields.clear();
    m_keyFields.clear();
    for (const GridColumn &column : m_columns) {
        const int field = m_table && m_table->isOpen() ? m_table->fieldIndex(column.fieldName) : -1;
        const bool lookup = field >= 0 && m_table->field(field).isLookup();
        m_fields.append(field);
        m_keyFields.append(lookup ? m_table->fieldIndex(m_table->field(field).keyField) : -1);
    }

    // Lookup texts change with the looked-up table, which does not tell this one.
    m_lookupTables.clear();
    if (!m_table || !m_table->isOpen())
        return;
    for (int field : m_fields) {
        if (field < 0 || !m_table->field(field).isLookup() || !m_table->field(field).lookupTable)
            continue;
        Table *other = m_table->field(field).lookupTable;
        // One binding for each lookup column; clearing the list above destroyed the old ones and
        // with them their connections.
        auto binding = std::make_unique<TableBinding>(this);
        binding->bind(other);
        binding->follow(&Table::rowChanged, [this] { onLookupTableChanged(); });
        binding->follow(&Table::rowsRemoved, [this] { onLookupTableChanged(); });
        binding->follow(&Table::rowsReset, [this] { onLookupTableChanged(); });
        m_lookupTables.push_back(std::move(binding));
    }
}

// The end of the table's reset; its rowsAboutToBeReset began it.
void TableModel::reset()
{
    // The fields, counts and flags must be renewed before endResetModel, because the views read
    // the model again as soon as it ends.
    resolveColumns();
    m_records = m_table ? m_table->recordCount() : 0;
    m_current = m_table ? m_table->recNo() : -1;
    m_fetchFailed = false;
    m_lookupFailed = false;
    m_reportedFailure.clear();
    endResetModel();
    m_rowsChanging = false;
}

// An empty table's one empty row stands for its first record: rows coming into
// an empty table or all going are changes of that row, the others are
// inserted or removed after it.

void TableModel::onRowsAboutToBeInserted(int first, int count)
{
    m_rowsChanging = true;
    if (m_records == 0) {
        // Three records coming into an empty table insert only rows 1 to 2, as row 0 is already
        // there; a single one inserts nothing.
        if (count > 1)
            beginInsertRows({}, 1, count - 1);
    } else if (count > 0) {
        beginInsertRows({}, first, first + count - 1);
    }
}

void TableModel::onRowsInserted(int, int count)
{
    m_rowsChanging = false;
    if (count <= 0)
        return;
    // Taken before the count grows, to repeat the choice made in onRowsAboutToBeInserted:
    // endInsertRows may run only if beginInsertRows did.
    const bool wasEmpty = m_records == 0;
    m_records += count;
    Q_ASSERT(m_records == m_table->recordCount());
    if (!wasEmpty || count > 1)
        endInsertRows();
    // Row 0 was there all along, so the views must be told that it now holds a record.
    if (wasEmpty)
        onRowChanged(0);
}

void TableModel::onRowsAboutToBeRemoved(int first, int count)
{
    if (count <= 0)
        return;
    m_rowsChanging = true;
    // When all of 3 records go, rows 1 to 2 are removed and row 0 stays as the empty row. With a
    // single record no row is removed.
    if (count >= m_records) {
        if (m_records > 1)
            beginRemoveRows({}, 1, m_records - 1);
    } else {
        beginRemoveRows({}, first, first + count - 1);
    }
}

void TableModel::onRowsRemoved(int, int count)
{
    m_rowsChanging = false;
    if (count <= 0)
        return;
    // Both are worked out from the old count, so that they match what onRowsAboutToBeRemoved
    // began.
    const bool emptied = count >= m_records;
    const bool removed = !emptied || m_records > 1;
    m_records = std::max(0, m_records - count);
    Q_ASSERT(m_records == m_table->recordCount());
    if (removed)
        endRemoveRows();
    // The row that stays has lost its record and must be drawn empty.
    if (emptied)
        onRowChanged(0);
}

void TableModel::onRowChanged(int row)
{
    if (row < 0 || row >= rowCount() || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    markRow(row);
}

void TableModel::onCurrentChanged()
{
    // The user moved on: the cells ask again (a failure already shown is not shown twice).
    m_fetchFailed = false;
    m_lookupFailed = false;
    // Both rows need a new header: the old one loses its mark and the new one gains it.
    const int previous = m_current;
    m_current = m_table ? m_table->recNo() : -1;
    markRow(previous);
    markRow(m_current);
}

void TableModel::onLookupTableChanged()
{
    m_fetchFailed = false;
    m_lookupFailed = false;
    // Any record may refer to the changed row, so the lookup columns are redrawn over their whole
    // height; other columns are left alone.
    for (int column = 0; column < m_columns.size(); ++column) {
        const Table::Field *f = fieldAt(column);
        if (f && f->isLookup() && rowCount() > 0)
            emit dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

void TableModel::markRow(int row)
{
    // The current row may be -1, or a previous one may lie past the end after a removal; such rows
    // are passed over.
    if (row >= 0 && row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, row);
}
