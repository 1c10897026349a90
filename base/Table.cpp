/*
 * Moves a current record over a snapshot of row keys, with the shared state held behind `d`.
 * open() prepares fields and rows before it switches the state and signals; close() takes both
 * back. Reads choose between the edit buffer, the new row that has no key yet, and the stored row.
 * Changes begin in edit(), insert() or append(), gather in the buffer through setValue(), and end
 * in post() or cancel(). leaveRecord() settles a pending record before the cursor moves, a new
 * record begins or the keys are reread.
 */
#include "base/Table.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/table/TableState.h"
#include "base/Values.h"

#include <algorithm>

Table::Table(Connection &connection, const QString &objectName, const QString &tableName, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this, connection, tableName))
{
    setObjectName(objectName);
}

Table::~Table() = default;

void Table::setFieldList(QList<WantedField> fields)
{
    d->wanted = std::move(fields);
}

void Table::open()
{
    if (isOpen())
        return;
    d->connection.ensureOpen();
    FieldList fields = FieldList::read(d->connection, objectName(), d->tableName, d->wanted, this);
    // The first row's key tells an empty table from one with rows, and proves
    // the table readable; the rest of the keys are read when first needed.
    const bool hasRows = RowCache::anyRow(d->connection, d->tableName, fields.isView());
    // Nothing is changed until every step has succeeded. A closed table shows
    // no rows whatever its fields, so the reset starts where the rows appear.
    d->fields = std::move(fields);
    d->rows.reset(&d->fields);
    // The state is still Closed here, so when the keys cannot be read no listener has heard of an
    // opening, and only the rows gathered so far have to be cleared.
    if (d->rowsWanted) {
        try {
            d->known();
        } catch (...) {
            d->rows.clear();
            throw;
        }
    }
    // During this signal recordCount() still gives 0, because the state is Closed; by rowsReset()
    // the rows, the current record and the state all belong to the new snapshot.
    emit rowsAboutToBeReset();
    d->forgetRows();
    d->modifiable = !d->fields.isView() && d->connection.canWrite();
    d->current = hasRows ? 0 : -1;
    d->state = State::Browsing;
    emit rowsReset();
    emit currentChanged();
    emit stateChanged();
    if (d->rowsWanted)
        d->readFirstKeys();
}

void Table::close()
{
    if (!isOpen())
        return;
    // Idle-time reading stops first, so no page arrives for rows being cleared. The state turns
    // Closed only after rowsAboutToBeReset(), whose listeners still find the old rows.
    d->keyReader.stop();
    emit rowsAboutToBeReset();
    d->state = State::Closed;
    d->rows.clear();
    d->forgetRows();
    d->current = -1;
    d->buffer.clear();
    emit rowsReset();
    emit currentChanged();
    emit stateChanged();
}

void Table::loadRows()
{
    // Set even when the table is closed: the call then returns below, and the next open() finds
    // the flag and reads keys before it signals.
    d->rowsWanted = true;
    d->rows.readInPages();
    if (!isOpen() || d->rows.keysRead())
        return;
    try {
        // A table whose lookup shows a table that failed fails too.
        d->fields.requireLookupsOpen(objectName());
        d->readFirstKeys();
    } catch (const DataError &) {
        close();
        throw;
    }
}

void Table::readAllRows()
{
    if (isOpen())
        d->keys();
}

bool Table::rowsPending() const
{
    return isOpen() && d->moreKeys();
}

Table::State Table::state() const { return d->state; }
QString Table::tableName() const { return d->tableName; }
int Table::fieldCount() const { return d->fields.size(); }
const Table::Field &Table::field(int index) const { return d->fields.at(index); }
int Table::fieldIndex(const QString &name) const { return d->fields.indexOf(name); }
int Table::recordCount() const
{
    if (!isOpen())
        return 0;
    try {
        return d->rowCount();
    } catch (const DataError &) {
        // Keys not read yet and unreadable now: whoever acts on the table
        // next (a move, an edit, loadRows) meets the error.
        return 0;
    }
}
int Table::recNo() const { return isOpen() ? d->current : -1; }

void Table::setRecNo(int row)
{
    d->requireOpen();
    // A row past those read so far is wherever the rest of the keys put it.
    if (row >= d->rowCount())
        d->keys();
    if (d->rowCount() == 0)
        return;
    // With ten rows in all, a request for 25 goes to row 9 and one for -3 to row 0. This is why
    // prior() and next() can pass a row beyond either end.
    row = std::clamp(row, 0, d->rowCount() - 1);
    if (row == d->current)
        return;
    // Settling the record may raise, and the cursor then stays put. It may also drop a new row, so
    // the returned row is clamped again to the count as it is now.
    row = d->leaveRecord(row);
    d->setCurrent(std::clamp(row, 0, d->rowCount() - 1));
}

void Table::first() { setRecNo(0); }
void Table::prior() { setRecNo(recNo() - 1); }
void Table::next() { setRecNo(recNo() + 1); }
void Table::last()
{
    readAllRows();
    setRecNo(recordCount() - 1);
}
bool Table::bof() const { return recNo() <= 0; }
bool Table::eof() const
{
    // The last row read is not the end while keys are pending: at row 99 of 100 rows read, this is
    // false until the rest has come.
    const int count = recordCount();
    return recNo() < 0 || (recNo() >= count - 1 && !d->moreKeys());
}

QVariant Table::displayValue(int row, int field) const
{
    if (!isOpen() || row < 0 || row >= d->rowCount() || field < 0 || field >= d->fields.size())
        return {};
    const Field &f = d->fields.at(field);
    // The key is itself taken through displayValue(), so on the current row the lookup text
    // follows a key changed in the buffer but not yet posted.
    if (f.isLookup())
        return LookupIndex::shownText(f, d->fields.lookupTable(field), displayValue(row, fieldIndex(f.keyField)));
    if (row == d->current && d->editing()) {
        const EditBuffer::Value &v = d->buffer[field];
        // A long value not set in this edit is still the flag read with the row.
        if (f.isLong() && v.longLoaded)
            return QVariant(!v.value.isNull());
        return v.value;
    }
    if (row == d->insertRow)
        return f.isLong() ? QVariant(false) : QVariant();
    // keyIndex() turns a row into a position among the keys, as a row being inserted takes up a
    // row number but has no key.
    return d->rows.values(d->keyIndex(row))[field];
}

bool Table::hasValue(int row, int field) const
{
    const QVariant v = displayValue(row, field);
    if (field >= 0 && field < d->fields.size() && d->fields.at(field).isLong())
        return v.toBool();
    return !v.isNull();
}

QVariant Table::value(int field) const
{
    if (!isOpen() || d->current < 0 || field < 0 || field >= d->fields.size())
        return {};
    if (!d->fields.at(field).isLong())
        return displayValue(d->current, field);
    // A new record has no stored value to fetch, so a long field not set yet is null. In Editing,
    // a long field not in the buffer is read from the base below.
    if (d->editing() && (d->buffer[field].longLoaded || d->state == State::Inserting))
        return d->buffer[field].longLoaded ? d->buffer[field].value : QVariant();
    return d->rows.longValue(d->currentKey(), field);
}

ValueBrief Table::valueBrief(int field, qsizetype headBytes) const
{
    if (!isOpen() || d->current < 0 || field < 0 || field >= d->fields.size())
        return {};
    // What value() holds without reading the base: described from it.
    if (!d->fields.at(field).isLong()
        || (d->editing() && (d->buffer[field].longLoaded || d->state == State::Inserting)))
        return briefOf(value(field), headBytes);
    return d->rows.longBrief(d->currentKey(), field, headBytes);
}

QVariant Table::wholeValue(int row, int field) const
{
    // Small fields and bad indexes go to displayValue(), which returns a null value for an index
    // out of range; only long fields need the reads that follow.
    if (!isOpen() || row < 0 || row >= d->rowCount() || field < 0 || field >= d->fields.size()
        || !d->fields.at(field).isLong())
        return displayValue(row, field);
    if (row == d->current)
        return value(field);
    if (row == d->insertRow)
        return {};
    return d->rows.readValue(d->known()[size_t(d->keyIndex(row))], field);
}

void Table::setValue(int field, const QVariant &value)
{
    d->requireModifiable();
    if (field < 0 || field >= d->fields.size())
        throw DataError::named(objectName(), QStringLiteral("Field index %1 out of range").arg(field));
    const Field &f = d->fields.at(field);
    int target = field;
    if (f.isLookup()) {
        // Setting a lookup field writes its key field instead, so the read-only check is not
        // applied to the lookup field itself.
        target = fieldIndex(f.keyField);
    } else if (f.readOnly) {
        throw DataError::named(objectName(), QStringLiteral("Field '%1' cannot be modified").arg(f.name));
    }
    // Converted before editing starts: a bad number changes nothing.
    if (target < 0)
        throw DataError::fieldNotFound(objectName(), f.keyField);
    const QVariant v = d->fields.converted(target, value);
    // On an empty table this appends a record, so the state and `current` used below are valid
    // only after it.
    edit();
    d->buffer.set(target, v, d->fields.at(target).isLong(), d->state == State::Inserting);
    emit rowChanged(d->current);
}

QList<QPair<QVariant, QString>> Table::lookupItems(int field) const
{
    QList<QPair<QVariant, QString>> items;
    if (!isOpen() || field < 0 || field >= d->fields.size() || !d->fields.at(field).isLookup())
        return items;
    const Field &f = d->fields.at(field);
    Table *other = d->fields.lookupTable(field);
    if (!other || !other->isOpen())
        return items;
    // A pending change there is settled first, so the list shows what is stored.
    other->settle();
    other->readAllRows();
    const int key = other->fieldIndex(f.lookupKeyField);
    const int result = other->fieldIndex(f.lookupResultField);
    // wholeValue() is used for the shown text because displayValue() would give just true or false
    // when the result field is long.
    for (int row = 0; row < other->recordCount(); ++row)
        items.append({other->displayValue(row, key), valueText(other->wholeValue(row, result))});
    return items;
}

int Table::lookupRow(int keyField, const QVariant &key) const
{
    if (!isOpen() || keyField < 0 || keyField >= d->fields.size())
        return -1;
    return d->lookups.row(keyField, valueText(key), d->insertRow);
}

bool Table::canModify() const { return isOpen() && d->modifiable; }
bool Table::isModified() const { return d->modified(); }

void Table::edit()
{
    d->requireModifiable();
    if (d->editing())
        return;
    if (d->rowCount() == 0) {
        append();
        return;
    }
    const int index = d->keyIndex(d->current);
    // The buffer starts from the row's shown values and, beside them, the values the write is
    // later checked against.
    d->buffer.start(d->rows.values(index), d->rows.lockValues(index));
    d->setState(State::Editing);
}

void Table::insert()
{
    d->requireModifiable();
    // An empty table has -1 as its current row, which becomes 0 here. The record is settled before
    // the position is clamped, since that can change the number of rows; keys() then reads any
    // keys still pending.
    const int at = d->leaveRecord(std::max(d->current, 0));
    d->beginInsert(std::clamp(at, 0, int(d->keys().size())));
}

void Table::append()
{
    d->requireModifiable();
    d->leaveRecord(d->current);
    // The size is taken after leaveRecord(), so a record posted there is counted and the new one
    // comes after it.
    d->beginInsert(int(d->keys().size()));
}

void Table::post()
{
    d->requireOpen();
    if (d->state == State::Editing)
        d->postEdit();
    else if (d->state == State::Inserting)
        d->postInsert();
}

void Table::cancel()
{
    d->requireOpen();
    if (d->state == State::Editing) {
        // The state changes before the signals, so a listener that asks for the row gets the
        // values read from the base, not the abandoned buffer.
        d->state = State::Browsing;
        d->rows.forgetLongValues();
        emit stateChanged();
        emit rowChanged(d->current);
    } else if (d->state == State::Inserting) {
        d->dropInsert();
    }
}

void Table::remove()
{
    d->requireModifiable();
    if (d->rowCount() == 0)
        return;
    // A new record exists only in the buffer, so dropping it needs no statement on the base.
    if (d->state == State::Inserting)
        d->dropInsert();
    else
        d->removeCurrent();
}

void Table::refresh()
{
    d->requireOpen();
    // When posting the pending change raises, the keys are not reread and the edit is kept.
    d->leaveRecord(d->current);
    d->rereadKeys();
}

void Table::settle()
{
    if (isOpen() && d->editing())
        d->leaveRecord(d->current);
}
