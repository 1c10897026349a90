#pragma once

#include "base/Fields.h"
#include "base/Values.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class Connection;

// A table object: one whole table of the base, opened by name over the shared
// connection, as a snapshot of its rows in the order the base delivers them
// (rowid order), with a current record and browse/edit/insert states.
//
// Opening reads the row keys and nothing else of size: small values are fetched
// in pages as rows are asked for, and long text and binary columns are kept only
// as "has a value" until the current record's value is asked for, so opening
// stays cheap however large the base grows.
//
// Every posted insert, change or deletion is one statement with bound
// parameters, written at once. Changes are keyed by the row's key and checked
// against the values read (optimistic locking): a row changed or removed by
// another program since it was read is refused, not overwritten. Long values
// are checked by a fingerprint taken when the record is first looked at as
// the current one (its long value or its brief shown, or an edit or deletion begun), text
// by its exact bytes; a write that changes no row is refused too.
//
// Errors are DataError exceptions; the table never shows anything itself.
class Table : public QObject
{
    Q_OBJECT
public:
    enum class State { Closed, Browsing, Editing, Inserting };

    // The field words of base/Fields.h, as the controls name them.
    using Kind = ::Kind;
    using Field = ::Field;
    using WantedField = ::WantedField;
    static QString kindName(Kind kind) { return ::kindName(kind); }

    Table(Connection &connection, const QString &objectName, const QString &tableName,
          QObject *parent = nullptr);
    ~Table() override;

    // No fixed list (the default): every column, as the base declares it.
    void setFieldList(QList<WantedField> fields);

    // --- opening -------------------------------------------------------------
    // Opens the table (trying the connection first). A missing fixed field or
    // one of the wrong kind raises "Field '%s' not found" / "Type mismatch ..."
    // prefixed with the object's name, and the table stays closed. A lookup
    // whose looked-up table is closed fails too.
    void open();
    void close();            // drops an unposted change
    // Reads the row keys now when opening left them for the first need (so
    // start-up does not wait for a large table). A control calls this before it
    // shows the table: a failure closes the table, as a failed opening leaves
    // it, and raises. From then on every opening reads the keys at once, before
    // it signals anything, so nothing that shows the table meets a failed read.
    //
    // Once a control shows the table, the keys come a page at a time: the
    // first page before the rows are shown, the others in the event loop's
    // idle time, each signalled as rows inserted at the end. What needs every
    // row (last(), a move past the rows read, insert, append, a lookup of
    // another table into this one) reads the rest first. A page that fails in
    // idle time closes the table, as a failed first read leaves it, and
    // rowsFailed() says why.
    void loadRows();
    // Reads every key not read yet now (signalled as rows inserted); may raise.
    void readAllRows();
    // Whether keys are still to come in idle time.
    bool rowsPending() const;
    bool isOpen() const { return state() != State::Closed; }
    State state() const;
    QString tableName() const;

    // --- fields --------------------------------------------------------------
    int fieldCount() const;
    const Field &field(int index) const;
    int fieldIndex(const QString &name) const;  // without regard to case; -1 if none

    // --- rows and the current record ------------------------------------------
    // Rows in the snapshot, a row being inserted included. Never raises, so a
    // view may ask while painting: keys that cannot be read count as none.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const;                // current row, 0-based; -1 when empty or closed
    // Moving to another row first posts a changed record (and may raise, then
    // the move does not happen) or drops an untouched new one. Moving to the
    // current row does nothing.
    void setRecNo(int row);
    void first();
    void prior();
    void next();
    void last();
    bool bof() const;                 // at the first row (or empty)
    bool eof() const;                 // at the last row (or empty)

    // A row's value as the grid shows it: small values, the lookup's text,
    // and for long fields only whether there is a value (true/false). The
    // current row in editing or inserting shows the edit buffer. NULL, and a
    // lookup that matches nothing, is a null QVariant. Rows are fetched in
    // pages on demand, so this may raise when the base fails.
    QVariant displayValue(int row, int field) const;
    bool hasValue(int row, int field) const;

    // The current record's whole value, long text included (fetched on demand).
    QVariant value(int field) const;
    // What the current record's value is, without reading the whole of a long
    // value: whether it is NULL, its size in bytes and its first `headBytes`
    // bytes (ValueBrief). For a long value stored in the base only those are
    // read (on a file, from the pages that hold them; on a server, sent), and
    // the record's long values are fingerprinted for the lock check as when
    // one is read whole, so a write still refuses what changed since. Text,
    // in a text or a binary column, counts by its UTF-8 bytes. In editing or
    // inserting, a long value set in the edit buffer (not posted) is the one
    // described, and a new record's value not set is NULL; no current
    // record, a closed table and a field out of range give NULL's brief too.
    // May raise as value() does.
    ValueBrief valueBrief(int field, qsizetype headBytes) const;
    // A row's whole value: as shown for small fields, and a long field's text
    // or bytes read from the base (the current record's as value() gives it).
    // Lookups show it, whatever the looked-up field's kind.
    QVariant wholeValue(int row, int field) const;
    // Sets a field of the current record, putting it into editing first. For a
    // lookup field, `value` is the looked-up key and sets the key field.
    void setValue(int field, const QVariant &value);

    // The names a lookup field offers: every row of the looked-up table in its
    // order, as (key, shown text). A pending change in the looked-up table is
    // settled first (a changed record posted, an untouched new one dropped).
    QList<QPair<QVariant, QString>> lookupItems(int field) const;
    // For another table's lookup field: the row whose `keyField` holds `key`
    // (matched as text, so 3, 3.0 and "3" meet), or -1.
    int lookupRow(int keyField, const QVariant &key) const;

    // --- editing ----------------------------------------------------------------
    bool canModify() const;           // open, on a writable file, and a table (not a view)
    bool isModified() const;          // the edit buffer differs from the row
    void edit();                      // on an empty table, appends
    void insert();                    // a new empty record before the current one
    void append();                    // a new empty record after the last
    // Writes at once; on refusal raises and stays in editing with the user's
    // values. An insert writes only the fields given a value, so the others
    // take the base's defaults, and reads back the new key; one the base does
    // not keep (a trigger ignored it) is refused and stays in inserting.
    void post();
    void cancel();
    void remove();                    // deletes the current record at once (a new one is only dropped)
    void refresh();                   // posts first, re-reads, keeps the current record
    // Settles a pending record as a move does: a changed one is posted, an
    // untouched new one dropped. Nothing happens while browsing.
    void settle();

    // Row signals come in pairs around the change: rowsAboutToBe… while the
    // snapshot still holds the old rows, rows… once it holds the new ones, so
    // an item model can bracket the change with its begin/end calls. Opening,
    // closing and refreshing are a reset, followed by currentChanged and
    // stateChanged; an insertion or a removal is followed by currentChanged
    // and stateChanged where those moved too. A refresh that fails closes its
    // bracket with the rows unchanged. Lookup texts that change because a
    // looked-up table changed are not signalled here.
signals:
    void stateChanged();
    void currentChanged();            // the current row moved (or was replaced)
    void rowsAboutToBeReset();
    void rowsReset();                 // opened, closed, refreshed
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void rowChanged(int row);         // a row's shown values changed (setValue, post, cancel)
    // Keys read in idle time failed: the table is closed already, `message` says why.
    void rowsFailed(const QString &message);
    // A post or delete went through although the server's reply to it was
    // lost (the host may have been told before that its outcome was not
    // known): `message` says so.
    void writeNotice(const QString &message);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
