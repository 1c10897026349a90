#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

#include "base/Values.h"
#include "base/table/Fingerprint.h"

#include <optional>
#include <vector>

class Connection;
class DataError;
class FieldList;
class Statement;

// The stored rows of an open table: their keys (Connection::rowKey) in row order,
// read on first need (all at once, or once a control shows the table a page at a
// time in key order, the first page at once and the others as asked for), and
// their small values fetched in pages as rows are asked for;
// long text and binary columns are held only as "has a value" until one
// record's whole value is asked for. Errors raise DataError.
class RowCache
{
public:
    explicit RowCache(Connection &connection) : m_connection(connection) {}

    // Starts over on `fields`' table; its keys are read when first needed.
    void reset(const FieldList *fields);
    void clear();              // closed: nothing held, no table
    // Whether `tableName` has a row; proves it readable without reading the keys.
    static bool anyRow(Connection &connection, const QString &tableName, bool view);

    // The keys read so far, in row order: the first page is read on first need.
    // Keys are put among them only once every key is read (none is read twice).
    std::vector<qint64> &knownKeys();
    // Every key: those not read yet are read now.
    std::vector<qint64> &keys();
    bool keysRead() const { return !m_keysPending; }              // the first page at least
    bool keysComplete() const { return !m_keysPending && m_keysDone; }
    // Starts over on the first page of keys, and forgets every fetched value.
    void rereadKeys();

    // The next keys after those known, read but not yet taken in (so a view
    // can be told before its rows change); `last`: no keys follow them. Keys
    // come in key order, so a row another program added meanwhile comes once,
    // and one it deleted before its page was read does not come.
    struct KeyPage
    {
        std::vector<qint64> keys;
        bool last = true;
    };
    KeyPage readKeyPage() const;
    void takeKeys(KeyPage page);
    // Whether keys not read yet may follow the known ones, `key` among them.
    bool moreKeys(qint64 key) const { return !keysComplete() && (!m_lastRead || *m_lastRead < key); }
    // From now on keys are read a page at a time (a control shows the table);
    // until then all of them are read at once on first need.
    void readInPages() { m_paged = true; }

    // A stored row's small values by key index (long fields hold bool "has a
    // value"); a row no longer in the base raises.
    const QList<QVariant> &values(int index);
    // What a write of that row checks the base against: its values as read,
    // but a Fingerprint for text that is not valid UTF-8 (its exact bytes) and
    // for each long field. Long fields' fingerprints are taken in the base when
    // the row is first looked at as one record (a long value fetched, or this
    // call) and kept with its long values, so they stand for what was shown.
    QList<QVariant> lockValues(int index);
    void reload(qint64 key);   // fetched again now
    void forget(qint64 key);   // fetched again when next asked for

    // The whole value of a long field of one row; only one row's are kept.
    // A row no longer in the base raises.
    QVariant longValue(qint64 key, int field);
    void forgetLongValues();
    // A long field's size and first bytes in one row (Table::valueBrief):
    // from its whole value when that is held, else read without the rest.
    // The row's fingerprints are taken first, as for its whole value.
    ValueBrief longBrief(qint64 key, int field, qsizetype headBytes);
    // One row's whole value of a field, read now and not kept.
    QVariant readValue(qint64 key, int field) const;

    // Every row's value of a column, by key, as matched text.
    QHash<qint64, QString> columnTexts(int field) const;

private:
    std::vector<qint64> readKeys() const;
    // The statements read the table's own rows, keyed by their own keys (so
    // the keys can be read a page at a time, and a value in part).
    bool ownRows() const;
    // The rows `ids` read; a row whose data the server refuses to send is named (unreadable()).
    void fetch(const QList<qint64> &ids);
    void fetchPage(const QList<qint64> &ids);
    QString smallSelectList() const;
    QString source() const;    // what the statements read from
    QString keyName() const;   // what names a row's key there
    DataError rowMissing(qint64 key) const;
    // The row `key` the server would not send: its words after what could not be read where.
    DataError unreadable(qint64 key, const DataError &server) const;
    void takeLongPrints(qint64 key);
    // Steps `read` of the row `key` onto it: a row gone raises rowMissing(),
    // a value the server would not send unreadable().
    void stepToRow(Statement &read, qint64 key) const;

    struct Row
    {
        QList<QVariant> values;
        QHash<int, Fingerprint> textPrints;  // text read that is not valid UTF-8
    };

    Connection &m_connection;
    const FieldList *m_fields = nullptr;
    std::vector<qint64> m_keys;
    // Keys are read on first need, not at opening, so a program that opens
    // large tables at start-up does not wait for them before its first window.
    bool m_keysPending = false;
    bool m_keysDone = true;    // no keys after the known ones
    bool m_paged = false;
    // The largest key read: the next page starts after it. Rows inserted by
    // this table come only once every key is read, so none is read twice.
    std::optional<qint64> m_lastRead;
    QHash<qint64, Row> m_rows;
    qint64 m_longKey = 0;      // the row whose long values are held
    QHash<int, QVariant> m_longValues;
    bool m_longPrintsTaken = false;
    QHash<int, Fingerprint> m_longPrints;
};
