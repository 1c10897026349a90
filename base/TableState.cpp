/*
 * Moves a table between closed, browsing, editing and inserting, and keeps its keys, cached rows,
 * current row and signals in step. leaveRecord() decides whether a pending record is written or
 * dropped; postEdit() and postInsert() write it and meet in finishPost(), which returns to
 * browsing and re-reads the row. Inserting, dropping, removing and rereading put their row changes
 * between an about-to signal and its closing one, which goes out once current fits the new rows.
 */
#include "base/TableState.h"
#include "base/Connection.h"
#include "base/DataError.h"

#include <algorithm>

void Table::Impl::requireOpen() const
{
    if (state == State::Closed)
        throw DataError::named(name(), QStringLiteral("Cannot perform this operation on a closed table"));
}

// requireOpen() runs first, so a closed read-only table is reported as closed.
void Table::Impl::requireModifiable() const
{
    requireOpen();
    if (!modifiable)
        throw DataError::named(name(), QStringLiteral("Cannot modify a read-only table"));
}

void Table::Impl::forgetRows()
{
    rows.forgetLongValues();
    rowsMoved();
    insertRow = -1;
    rowBeforeInsert = -1;
}

void Table::Impl::setState(State s)
{
    if (state == s)
        return;
    state = s;
    emit q->stateChanged();
}

void Table::Impl::setCurrent(int row)
{
    if (current == row)
        return;
    current = row;
    rows.forgetLongValues();
    emit q->currentChanged();
}

void Table::Impl::beginInsert(int row)
{
    emit q->rowsAboutToBeInserted(row, 1);
    rowBeforeInsert = current;
    insertRow = row;
    buffer.start(QList<QVariant>(fields.size()));
    // A new record has no stored long values to fetch, so its long fields count as loaded from the
    // start.
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).isLong())
            buffer.markLongLoaded(i);
    }
    // Assigned directly: setState() would emit before rowsInserted() has closed the change.
    state = State::Inserting;
    current = insertRow;
    rows.forgetLongValues();
    rowsMoved();
    emit q->rowsInserted(insertRow, 1);
    emit q->currentChanged();
    emit q->stateChanged();
}

void Table::Impl::dropInsert()
{
    const int row = insertRow;
    const int back = rowBeforeInsert;
    emit q->rowsAboutToBeRemoved(row, 1);
    insertRow = -1;
    rowBeforeInsert = -1;
    state = State::Browsing;
    // An empty table has rowCount() 0, which makes current -1.
    current = std::min(back, rowCount() - 1);
    rows.forgetLongValues();
    rowsMoved();
    emit q->rowsRemoved(row, 1);
    emit q->currentChanged();
    emit q->stateChanged();
}

void Table::Impl::postEdit()
{
    // Never into a base that was replaced: the write goes to the file there.
    connection.ensureOpen();
    const int row = current;
    const qint64 key = currentKey();
    // A throw here leaves the state at Editing, so the record stays open.
    writer.update(name(), key, buffer);
    rows.forget(key);
    finishPost(key, row);
}

void Table::Impl::postInsert()
{
    connection.ensureOpen();
    const qint64 key = writer.insert(name(), buffer);
    const int row = insertRow;
    // The key takes the place the insert row held, so row numbers stay and rowChanged() is enough.
    keys().insert(keys().begin() + row, key);
    insertRow = -1;
    rowBeforeInsert = -1;
    finishPost(key, row);
}

void Table::Impl::finishPost(qint64 key, int row)
{
    // stateChanged() waits until the row is re-read, so listeners don't meet the old values.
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

int Table::Impl::leaveRecord(int target)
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
            // The dropped row no longer counts: with row 3 dropped, target 5 becomes 4 and target
            // 2 stays.
            if (target > dropped)
                return target - 1;
        }
    }
    return target;
}

// Needs a current row that has a key, as the index is used unchecked.
void Table::Impl::removeCurrent()
{
    const int row = current;
    const int index = keyIndex(row);
    const qint64 key = keys()[size_t(index)];
    const bool wasEditing = state == State::Editing;
    const QList<QVariant> read = wasEditing ? buffer.lockValues() : rows.lockValues(index);
    connection.ensureOpen();
    // Deleting before the first signal means that a failure leaves keys, state and current
    // untouched and no removal announced.
    writer.remove(name(), key, read);
    emit q->rowsAboutToBeRemoved(row, 1);
    keys().erase(keys().begin() + index);
    rows.forget(key);
    rows.forgetLongValues();
    state = State::Browsing;
    // Removing row 4 of five leaves four rows, so current becomes 3; removing the only row gives
    // -1.
    current = std::min(row, rowCount() - 1);
    rowsMoved();
    emit q->rowsRemoved(row, 1);
    emit q->currentChanged();
    if (wasEditing)
        emit q->stateChanged();
}

void Table::Impl::rereadKeys()
{
    const int row = current;
    // Keys never read yet have no record to keep: the current one is the first.
    const std::optional<qint64> key = row >= 0 && rows.keysRead() ? std::optional(keys()[size_t(row)]) : std::nullopt;
    emit q->rowsAboutToBeReset();
    try {
        rows.rereadKeys();
    } catch (...) {
        // Nothing was changed: the reset ends on the rows as they were.
        emit q->rowsReset();
        emit q->currentChanged();
        throw;
    }
    rowsMoved();
    int now = -1;
    if (!keys().empty()) {
        // Without a saved key the row number is clamped: -1 becomes 0, and 7 among five keys
        // becomes 4.
        now = std::max(0, std::min(row, int(keys().size()) - 1));
        if (key) {
            // The same record where it still is; else the one nearest after it.
            const auto it = std::lower_bound(keys().begin(), keys().end(), *key);
            // Needs ascending keys. With 10, 20, 40, a lost 30 gives index 2; a lost 50 gives 3,
            // past the end, and is brought back to 2.
            now = std::min(int(it - keys().begin()), int(keys().size()) - 1);
        }
    }
    current = now;
    emit q->rowsReset();
    emit q->currentChanged();
}
