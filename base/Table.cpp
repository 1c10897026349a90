#include "base/Table.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/EditBuffer.h"
#include "base/FieldList.h"
#include "base/LookupIndex.h"
#include "base/RowCache.h"
#include "base/RowWriter.h"
#include "base/Values.h"

#include <algorithm>
#include <optional>

struct Table::Impl
{
    Impl(Table *table, Connection &connection, QString tableName)
        : q(table), connection(connection), tableName(std::move(tableName)),
          rows(connection), writer(connection, fields), lookups(rows, fields) {}

    Table *q;
    Connection &connection;
    QString tableName;
    std::optional<QList<WantedField>> wanted;

    State state = State::Closed;
    bool modifiable = false;
    bool rowsWanted = false;          // a control shows the table: opening reads the keys
    FieldList fields;
    mutable RowCache rows;
    RowWriter writer;
    mutable LookupIndex lookups;
    EditBuffer buffer;                // the current record while editing or inserting
    int current = -1;
    int insertRow = -1;               // row of the record being inserted, or -1
    int rowBeforeInsert = -1;

    QString name() const { return q->objectName(); }
    std::vector<qint64> &keys() const { return rows.keys(); }
    int rowCount() const { return int(keys().size()) + (insertRow >= 0 ? 1 : 0); }
    bool editing() const { return state == State::Editing || state == State::Inserting; }
    bool modified() const { return editing() && buffer.anyChanged(); }
    int keyIndex(int row) const { return insertRow >= 0 && row > insertRow ? row - 1 : row; }
    qint64 currentKey() const { return keys()[size_t(keyIndex(current))]; }

    void requireOpen() const
    {
        if (state == State::Closed)
            throw DataError::named(name(), QStringLiteral("Cannot perform this operation on a closed table"));
    }
    void requireModifiable() const
    {
        requireOpen();
        if (!modifiable)
            throw DataError::named(name(), QStringLiteral("Cannot modify a read-only table"));
    }

    // Forgets what depends on row positions; called before every row signal.
    void rowsMoved() const { lookups.clear(); }

    void setState(State s)
    {
        if (state == s)
            return;
        state = s;
        emit q->stateChanged();
    }

    void setCurrent(int row)
    {
        if (current == row)
            return;
        current = row;
        rows.forgetLongValues();
        emit q->currentChanged();
    }

    // A new empty record at `row`, current and inserting.
    void beginInsert(int row)
    {
        emit q->rowsAboutToBeInserted(row, 1);
        rowBeforeInsert = current;
        insertRow = row;
        buffer.start(QList<QVariant>(fields.size()));
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).isLong())
                buffer.markLongLoaded(i);
        }
        state = State::Inserting;
        current = insertRow;
        rows.forgetLongValues();
        rowsMoved();
        emit q->rowsInserted(insertRow, 1);
        emit q->currentChanged();
        emit q->stateChanged();
    }

    // Takes the record being inserted out of the snapshot.
    void dropInsert()
    {
        const int row = insertRow;
        const int back = rowBeforeInsert;
        emit q->rowsAboutToBeRemoved(row, 1);
        insertRow = -1;
        rowBeforeInsert = -1;
        state = State::Browsing;
        current = std::min(back, rowCount() - 1);
        rows.forgetLongValues();
        rowsMoved();
        emit q->rowsRemoved(row, 1);
        emit q->currentChanged();
        emit q->stateChanged();
    }

    void postEdit()
    {
        // Never into a base that was replaced: the write goes to the file there.
        connection.ensureOpen();
        const int row = current;
        const qint64 key = currentKey();
        writer.update(name(), key, buffer);
        rows.forget(key);
        finishPost(key, row);
    }

    void postInsert()
    {
        connection.ensureOpen();
        const qint64 key = writer.insert(name(), buffer);
        const int row = insertRow;
        keys().insert(keys().begin() + row, key);
        insertRow = -1;
        rowBeforeInsert = -1;
        finishPost(key, row);
    }

    // Back to browsing after a write, the row re-read as the base now holds it.
    void finishPost(qint64 key, int row)
    {
        state = State::Browsing;
        rows.forgetLongValues();
        // Re-read, so the row shows what the base holds (affinity, defaults, triggers).
        try {
            rows.reload(key);
        } catch (const DataError &) {
            // Written already; the row is fetched again when next shown.
            rows.forget(key);
        }
        rowsMoved();
        emit q->stateChanged();
        emit q->rowChanged(row);
    }

    // Leaves editing before a move: a modified record is posted, an untouched
    // one left; returns how far rows after an untouched dropped insert shifted.
    int leaveRecord(int target)
    {
        // Controls still holding typed text hand it over before the record is judged.
        if (editing())
            emit q->aboutToPost();
        if (state == State::Editing) {
            if (modified())
                postEdit();
            else
                setState(State::Browsing);
        } else if (state == State::Inserting) {
            if (modified()) {
                postInsert();
            } else {
                const int dropped = insertRow;
                dropInsert();
                if (target > dropped)
                    return target - 1;
            }
        }
        return target;
    }

    // Everything of the rows forgotten, and no record being inserted.
    void forgetRows()
    {
        rows.forgetLongValues();
        rowsMoved();
        insertRow = -1;
        rowBeforeInsert = -1;
    }
};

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
    if (d->rowsWanted) {
        try {
            d->rows.keys();
        } catch (...) {
            d->rows.clear();
            throw;
        }
    }
    emit rowsAboutToBeReset();
    d->forgetRows();
    d->modifiable = !d->fields.isView() && d->connection.canWrite();
    d->current = hasRows ? 0 : -1;
    d->state = State::Browsing;
    emit rowsReset();
    emit currentChanged();
    emit stateChanged();
}

void Table::close()
{
    if (!isOpen())
        return;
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
    d->rowsWanted = true;
    if (!isOpen() || d->rows.keysRead())
        return;
    try {
        // A table whose lookup shows a table that failed fails too.
        d->fields.requireLookupsOpen(objectName());
        d->rows.keys();
    } catch (const DataError &) {
        close();
        throw;
    }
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
    if (d->rowCount() == 0)
        return;
    row = std::clamp(row, 0, d->rowCount() - 1);
    if (row == d->current)
        return;
    row = d->leaveRecord(row);
    d->setCurrent(std::clamp(row, 0, d->rowCount() - 1));
}

void Table::first() { setRecNo(0); }
void Table::prior() { setRecNo(recNo() - 1); }
void Table::next() { setRecNo(recNo() + 1); }
void Table::last() { setRecNo(recordCount() - 1); }
bool Table::bof() const { return recNo() <= 0; }
bool Table::eof() const { return recNo() < 0 || recNo() >= recordCount() - 1; }

QVariant Table::displayValue(int row, int field) const
{
    if (!isOpen() || row < 0 || row >= d->rowCount() || field < 0 || field >= d->fields.size())
        return {};
    const Field &f = d->fields.at(field);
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
    if (d->editing() && (d->buffer[field].longLoaded || d->state == State::Inserting))
        return d->buffer[field].longLoaded ? d->buffer[field].value : QVariant();
    return d->rows.longValue(d->currentKey(), field);
}

QVariant Table::wholeValue(int row, int field) const
{
    if (!isOpen() || row < 0 || row >= d->rowCount() || field < 0 || field >= d->fields.size()
        || !d->fields.at(field).isLong())
        return displayValue(row, field);
    if (row == d->current)
        return value(field);
    if (row == d->insertRow)
        return {};
    return d->rows.readValue(d->keys()[size_t(d->keyIndex(row))], field);
}

void Table::setValue(int field, const QVariant &value)
{
    d->requireModifiable();
    if (field < 0 || field >= d->fields.size())
        throw DataError::named(objectName(), QStringLiteral("Field index %1 out of range").arg(field));
    const Field &f = d->fields.at(field);
    int target = field;
    if (f.isLookup()) {
        target = fieldIndex(f.keyField);
    } else if (f.readOnly) {
        throw DataError::named(objectName(), QStringLiteral("Field '%1' cannot be modified").arg(f.name));
    }
    // Converted before editing starts: a bad number changes nothing.
    if (target < 0)
        throw DataError::fieldNotFound(objectName(), f.keyField);
    const QVariant v = d->fields.converted(target, value);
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
    const int key = other->fieldIndex(f.lookupKeyField);
    const int result = other->fieldIndex(f.lookupResultField);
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
    d->buffer.start(d->rows.values(index), d->rows.lockValues(index));
    d->setState(State::Editing);
}

void Table::insert()
{
    d->requireModifiable();
    const int at = d->leaveRecord(std::max(d->current, 0));
    d->beginInsert(std::clamp(at, 0, int(d->keys().size())));
}

void Table::append()
{
    d->requireModifiable();
    d->leaveRecord(d->current);
    d->beginInsert(int(d->keys().size()));
}

void Table::post()
{
    d->requireOpen();
    if (d->editing())
        emit aboutToPost();
    if (d->state == State::Editing)
        d->postEdit();
    else if (d->state == State::Inserting)
        d->postInsert();
}

void Table::cancel()
{
    d->requireOpen();
    if (d->state == State::Editing) {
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
    if (d->state == State::Inserting) {
        d->dropInsert();
        return;
    }
    const int row = d->current;
    const int index = d->keyIndex(row);
    const qint64 key = d->keys()[size_t(index)];
    const bool wasEditing = d->state == State::Editing;
    const QList<QVariant> read = wasEditing ? d->buffer.lockValues() : d->rows.lockValues(index);
    d->connection.ensureOpen();
    d->writer.remove(objectName(), key, read);
    emit rowsAboutToBeRemoved(row, 1);
    d->keys().erase(d->keys().begin() + index);
    d->rows.forget(key);
    d->rows.forgetLongValues();
    d->state = State::Browsing;
    d->current = std::min(row, d->rowCount() - 1);
    d->rowsMoved();
    emit rowsRemoved(row, 1);
    emit currentChanged();
    if (wasEditing)
        emit stateChanged();
}

void Table::refresh()
{
    d->requireOpen();
    d->leaveRecord(d->current);
    const int row = d->current;
    // Keys never read yet have no record to keep: the current one is the first.
    const std::optional<qint64> key =
        row >= 0 && d->rows.keysRead() ? std::optional(d->keys()[size_t(row)]) : std::nullopt;
    emit rowsAboutToBeReset();
    try {
        d->rows.rereadKeys();
    } catch (...) {
        // Nothing was changed: the reset ends on the rows as they were.
        emit rowsReset();
        emit currentChanged();
        throw;
    }
    d->rowsMoved();
    int current = -1;
    if (!d->keys().empty()) {
        current = std::max(0, std::min(row, int(d->keys().size()) - 1));
        if (key) {
            // The same record where it still is; else the one nearest after it.
            const auto it = std::lower_bound(d->keys().begin(), d->keys().end(), *key);
            current = std::min(int(it - d->keys().begin()), int(d->keys().size()) - 1);
        }
    }
    d->current = current;
    emit rowsReset();
    emit currentChanged();
}

void Table::settle()
{
    if (isOpen() && d->editing())
        d->leaveRecord(d->current);
}
