#pragma once

#include "base/table/EditBuffer.h"
#include "base/table/FieldList.h"
#include "base/table/LookupIndex.h"
#include "base/table/RowCache.h"
#include "base/table/RowWriter.h"
#include "base/Table.h"

#include <QTimer>

#include <optional>

// What a table object holds (its fields, the snapshot of its rows, the current
// record and its edit buffer) and the steps that change the rows, each
// bracketed by the table's row signals: an insert begun or dropped, a record
// posted or left, the current one deleted, the keys read again. Table.cpp's
// commands check their preconditions and call these; nothing else does.
struct Table::Impl
{
    Impl(Table *table, Connection &connection, QString tableName)
        : q(table), connection(connection), tableName(std::move(tableName)),
          rows(connection), writer(connection, fields),
          lookups(rows, [this](bool every) -> const std::vector<qint64> & { return every ? keys() : known(); }, fields)
    {
        // A millisecond apart, not at once: a view's own layout and first
        // paint, due at once when it is shown, come before the next page.
        keyReader.setInterval(1);
        QObject::connect(&keyReader, &QTimer::timeout, q, [this] { readMoreKeys(); });
    }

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
    // Reads the keys after the first page between the event loop's other
    // work, a page a turn, once a control shows the table.
    mutable QTimer keyReader;
    int current = -1;
    int insertRow = -1;               // row of the record being inserted, or -1
    int rowBeforeInsert = -1;

    QString name() const { return q->objectName(); }
    // The keys read so far: rows as the table shows them now.
    std::vector<qint64> &known() const { return rows.knownKeys(); }
    // Every key, those not read yet read now and signalled as inserted rows.
    // A failure raises with the rows known kept, and reading in idle time stops.
    std::vector<qint64> &keys() const;
    int rowCount() const { return int(known().size()) + (insertRow >= 0 ? 1 : 0); }
    bool editing() const { return state == State::Editing || state == State::Inserting; }
    bool modified() const { return editing() && buffer.anyChanged(); }
    int keyIndex(int row) const { return insertRow >= 0 && row > insertRow ? row - 1 : row; }
    qint64 currentKey() const { return known()[size_t(keyIndex(current))]; }

    // Raise "Cannot perform this operation on a closed table" / "Cannot
    // modify a read-only table", prefixed with the object's name.
    void requireOpen() const;
    void requireModifiable() const;

    // Forgets what depends on row positions; called before every row signal.
    void rowsMoved() const { lookups.clear(); }
    // Everything of the rows forgotten, and no record being inserted.
    void forgetRows();

    void setState(State s);
    void setCurrent(int row);

    // A new empty record at `row`, current and inserting.
    void beginInsert(int row);
    // Takes the record being inserted out of the snapshot.
    void dropInsert();
    // Write the record being edited or inserted, then browse.
    void postEdit();
    void postInsert();
    // Leaves editing before a move: a modified record is posted, an untouched
    // one left; returns `target` shifted past an untouched insert dropped before it.
    int leaveRecord(int target);
    // Deletes the current row of the base (not one being inserted) and the snapshot.
    void removeCurrent();
    // The keys read again, the current record kept where it still is.
    void rereadKeys();
    // The first page of keys read if it is not, the rest followed in idle time.
    void readFirstKeys();
    // One more page of keys taken in, signalled as rows inserted at the end.
    // A failure closes the table, as a failed first read leaves it, and says so.
    void readMoreKeys();
    bool moreKeys() const { return rows.keysRead() && !rows.keysComplete(); }

private:
    // `page` taken in after the rows known, bracketed by the row signals.
    void appendKeys(RowCache::KeyPage page) const;
    // What the writer has to tell of the write just done, signalled.
    void tellNotice();
    // Back to browsing after a write, the row re-read as the base now holds it.
    void finishPost(qint64 key, int row);
};
