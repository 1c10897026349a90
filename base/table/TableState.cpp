#include "base/table/TableState.h"
#include "base/Connection.h"
#include "base/DataError.h"

#include <algorithm>

void Table::Impl::requireOpen() const
{
    if (state == State::Closed)
        throw DataError::named(name(), QStringLiteral("Cannot perform this operation on a closed table"));
}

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

void Table::Impl::dropInsert()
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

void Table::Impl::postEdit()
{
    // Never into a base that was replaced: the write goes to the file there.
    connection.ensureOpen();
    const int row = current;
    const qint64 key = currentKey();
    writer.update(name(), key, buffer);
    rows.forget(key);
    finishPost(key, row);
    tellNotice();
}

void Table::Impl::postInsert()
{
    connection.ensureOpen();
    const qint64 key = writer.insert(name(), buffer);
    const int row = insertRow;
    keys().insert(keys().begin() + row, key);
    insertRow = -1;
    rowBeforeInsert = -1;
    finishPost(key, row);
    tellNotice();
}

void Table::Impl::finishPost(qint64 key, int row)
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

int Table::Impl::leaveRecord(int target)
{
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

void Table::Impl::removeCurrent()
{
    const int row = current;
    const int index = keyIndex(row);
    // Keys still to come lie after the known ones: none of them moves.
    const qint64 key = known()[size_t(index)];
    const bool wasEditing = state == State::Editing;
    const QList<QVariant> read = wasEditing ? buffer.lockValues() : rows.lockValues(index);
    connection.ensureOpen();
    writer.remove(name(), key, read);
    emit q->rowsAboutToBeRemoved(row, 1);
    known().erase(known().begin() + index);
    rows.forget(key);
    rows.forgetLongValues();
    state = State::Browsing;
    current = std::min(row, rowCount() - 1);
    rowsMoved();
    emit q->rowsRemoved(row, 1);
    emit q->currentChanged();
    if (wasEditing)
        emit q->stateChanged();
    tellNotice();
}

void Table::Impl::tellNotice()
{
    const QString notice = writer.takeNotice();
    if (!notice.isEmpty())
        emit q->writeNotice(notice);
}

void Table::Impl::rereadKeys()
{
    const int row = current;
    // Keys never read yet have no record to keep: the current one is the first.
    const bool keep = row >= 0 && rows.keysRead();
    const qint64 key = keep ? known()[size_t(row)] : 0;
    keyReader.stop();
    emit q->rowsAboutToBeReset();
    try {
        rows.rereadKeys();
        // As far as the current record, so it is found where it is now.
        while (keep && rows.moreKeys(key))
            rows.takeKeys(rows.readKeyPage());
    } catch (...) {
        // Nothing was changed, or the keys read are kept: the reset ends on them.
        current = std::min(current, rowCount() - 1);
        emit q->rowsReset();
        emit q->currentChanged();
        throw;
    }
    rowsMoved();
    const std::vector<qint64> &now = known();
    int at = -1;
    if (!now.empty()) {
        at = std::max(0, std::min(row, int(now.size()) - 1));
        if (keep) {
            // The same record where it still is; else the one nearest after it.
            const auto it = std::lower_bound(now.begin(), now.end(), key);
            at = std::min(int(it - now.begin()), int(now.size()) - 1);
        }
    }
    current = at;
    emit q->rowsReset();
    emit q->currentChanged();
    readFirstKeys();
}

std::vector<qint64> &Table::Impl::keys() const
{
    if (moreKeys()) {
        keyReader.stop();
        while (moreKeys())
            appendKeys(rows.readKeyPage());
    }
    return rows.keys();
}

void Table::Impl::readFirstKeys()
{
    known();
    if (rows.keysComplete())
        keyReader.stop();
    else if (rowsWanted && !keyReader.isActive())
        keyReader.start();
}

void Table::Impl::readMoreKeys()
{
    if (!moreKeys()) {
        keyReader.stop();
        return;
    }
    try {
        appendKeys(rows.readKeyPage());
    } catch (const DataError &e) {
        keyReader.stop();
        const QString message = e.message();
        q->close();
        emit q->rowsFailed(message);
        return;
    }
    if (!moreKeys())
        keyReader.stop();
}

void Table::Impl::appendKeys(RowCache::KeyPage page) const
{
    const int first = rowCount();
    const int count = int(page.keys.size());
    if (count > 0) {
        rowsMoved();
        emit q->rowsAboutToBeInserted(first, count);
    }
    rows.takeKeys(std::move(page));
    if (count > 0)
        emit q->rowsInserted(first, count);
}
