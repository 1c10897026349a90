#include "base/table/RowCache.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/table/FieldList.h"
#include "base/RecentStatement.h"
#include "base/Statement.h"
#include "base/Table.h"
#include "base/Values.h"

#include <algorithm>

namespace {

// Rows fetched per statement when a row is asked for, and the most rows kept.
constexpr int pageSize = 256;
constexpr int maxCachedRows = 64 * pageSize;
// Keys read at once when the rows are first needed (more than a grid shows),
// and per later page: on a file of long rows a page of them takes some 12 ms
// (their table's pages are read), a frame or so of the event loop.
constexpr qint64 firstKeys = 2048;
constexpr qint64 laterKeys = 8192;

// Rowids sorted by 16-bit digits, least significant first: an index scan
// delivers them in the index's order, and sorting a million of them so takes
// about 22 ms against std::sort's 70. Negative rowids are rare enough to
// leave to std::sort.
void sortKeys(std::vector<qint64> &keys)
{
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    if (*low < 0) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    const quint64 largest = quint64(*high);
    std::vector<qint64> spare(keys.size());
    for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += 16) {
        std::vector<size_t> start(65537, 0);
        for (qint64 key : keys)
            ++start[((quint64(key) >> shift) & 0xFFFF) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        for (qint64 key : keys)
            spare[start[(quint64(key) >> shift) & 0xFFFF]++] = key;
        keys.swap(spare);
    }
}

} // namespace

void RowCache::reset(const FieldList *fields)
{
    m_fields = fields;
    m_keys.clear();
    m_keysPending = true;
    m_keysDone = true;
    m_lastRead.reset();
    m_rows.clear();
    forgetLongValues();
}

void RowCache::clear()
{
    m_keys = {};
    m_keysPending = false;
    m_keysDone = true;
    m_lastRead.reset();
    m_rows.clear();
    forgetLongValues();
}

bool RowCache::anyRow(Connection &connection, const QString &tableName, bool view)
{
    return Statement(connection, QStringLiteral("select %1 from %2 limit 1")
                                     .arg(connection.rowKey(tableName), connection.rowSource(tableName, view)))
        .step();
}

std::vector<qint64> &RowCache::knownKeys()
{
    if (m_keysPending) {
        // The keys are still none (reset()): only the page's read may fail.
        m_keysDone = false;
        try {
            takeKeys(readKeyPage());
        } catch (...) {
            m_keysDone = true;
            throw;
        }
        m_keysPending = false;
    }
    return m_keys;
}

std::vector<qint64> &RowCache::keys()
{
    knownKeys();
    while (!m_keysDone)
        takeKeys(readKeyPage());
    return m_keys;
}

void RowCache::rereadKeys()
{
    // The first page is read before anything is forgotten: a failure keeps the rows.
    std::vector<qint64> known;
    m_keys.swap(known);
    const bool done = std::exchange(m_keysDone, false);
    const std::optional<qint64> lastRead = std::exchange(m_lastRead, std::nullopt);
    try {
        takeKeys(readKeyPage());
    } catch (...) {
        m_keys.swap(known);
        m_keysDone = done;
        m_lastRead = lastRead;
        throw;
    }
    m_keysPending = false;
    m_rows.clear();
    forgetLongValues();
}

bool RowCache::ownRows() const
{
    // Only where the key is the rows' own: a view's row numbers are counted
    // anew by every statement, so its keys are read in one.
    return !m_fields->isView() && source() == m_connection.quotedTable(m_fields->tableName());
}

RowCache::KeyPage RowCache::readKeyPage() const
{
    if (m_keysDone)
        return {};
    if (!m_paged || !ownRows())
        return {readKeys(), true};
    // From the rows themselves, as the whole scan reads them, in key order.
    const QString scan = m_connection.keyScan(m_fields->tableName(), false);
    const bool first = !m_lastRead;
    RecentStatement page(m_connection, first ? QStringLiteral("%1 order by %2 limit ?").arg(scan, keyName())
                                             : QStringLiteral("%1 where %2 > ? order by %2 limit ?").arg(scan, keyName()));
    const qint64 limit = first ? firstKeys : laterKeys;
    int at = 0;
    if (!first)
        page->bind(at++, *m_lastRead);
    page->bind(at, limit);
    KeyPage result;
    result.keys.reserve(size_t(limit));
    qint64 rows = 0;
    // None yet on the first page: its first key may be the smallest there is.
    std::optional<qint64> last = m_lastRead;
    while (page->step()) {
        ++rows;
        // A damaged table may deliver keys out of order: each is taken once.
        const qint64 key = page->int64(0);
        if (!last || key > *last) {
            result.keys.push_back(key);
            last = key;
        }
    }
    result.last = rows < limit || result.keys.empty();
    return result;
}

void RowCache::takeKeys(KeyPage page)
{
    if (!page.keys.empty()) {
        m_lastRead = page.keys.back();
        if (m_keys.empty())
            m_keys = std::move(page.keys);
        else
            m_keys.insert(m_keys.end(), page.keys.begin(), page.keys.end());
    }
    m_keysDone = m_keysDone || page.last;
}

std::vector<qint64> RowCache::readKeys() const
{
    std::vector<qint64> result;
    // From the rows themselves: the values come from there. Stepped directly:
    // at a million rows a per-row cache would cost more than the scan.
    RecentStatement keysOf(m_connection, m_connection.keyScan(m_fields->tableName(), m_fields->isView()));
    while (keysOf->step())
        result.push_back(keysOf->int64(0));
    if (!std::is_sorted(result.begin(), result.end()))
        sortKeys(result);
    return result;
}

QString RowCache::source() const
{
    return m_connection.rowSource(m_fields->tableName(), m_fields->isView());
}

QString RowCache::keyName() const
{
    return m_connection.rowKey(m_fields->tableName());
}

QString RowCache::smallSelectList() const
{
    QStringList list{keyName()};
    for (int i = 0; i < m_fields->size(); ++i) {
        if (m_fields->at(i).isLookup())
            continue;
        const QString column = m_connection.quoted(m_fields->column(i));
        list << (m_fields->at(i).isLong() ? m_connection.hasValue(column) : column);
    }
    return list.join(QStringLiteral(", "));
}

void RowCache::fetch(const QList<qint64> &ids)
{
    try {
        fetchPage(ids);
    } catch (const DataError &page) {
        if (!page.serverCode().startsWith("22"))
            throw;
        // One row the server cannot send (a data exception: bytes its
        // encoding refuses) fails the page: each read alone finds it, and
        // the others are kept.
        std::optional<DataError> first;
        for (qint64 id : ids) {
            try {
                fetchPage({id});
            } catch (const DataError &row) {
                if (row.serverCode() != page.serverCode())
                    throw;
                if (!first)
                    first = unreadable(id, row);
            }
        }
        throw first ? *first : page;
    }
}

void RowCache::fetchPage(const QList<qint64> &ids)
{
    // Always a whole page of marks, so every fetch of this table is one
    // statement text, prepared once; the marks past `ids` stay NULL.
    const QString marks = QStringList(pageSize, QStringLiteral("?")).join(u',');
    RecentStatement page(m_connection, QStringLiteral("select %1 from %2 where %3 in (%4)")
                                 .arg(smallSelectList(), source(), keyName(), marks));
    for (int i = 0; i < pageSize; ++i)
        page->bind(i, i < ids.size() ? QVariant(ids[i]) : QVariant());
    QHash<qint64, Row> fetched;
    while (page->step()) {
        Row row;
        row.values.reserve(m_fields->size());
        int column = 1;
        for (int i = 0; i < m_fields->size(); ++i) {
            const Field &field = m_fields->at(i);
            if (field.isLookup()) {
                row.values << QVariant();
            } else if (field.isLong()) {
                row.values << QVariant(page->int64(column++) != 0);
            } else {
                row.values << page->value(column);
                // Shown with U+FFFD in it, so compared later by its bytes as read.
                if (row.values.back().typeId() == QMetaType::QString && !page->utf8(column).isValidUtf8())
                    row.textPrints.insert(i, Fingerprint::ofText(page->utf8(column)));
                ++column;
            }
        }
        fetched.insert(page->int64(0), row);
    }
    // Nothing is made up for a row that is not there: asked for, it raises.
    for (qint64 id : ids) {
        auto it = fetched.constFind(id);
        if (it != fetched.constEnd())
            m_rows.insert(id, *it);
    }
}

DataError RowCache::rowMissing(qint64 key) const
{
    return DataError(QStringLiteral("В таблице %1 нет записи %2: её удалила другая программа, или база повреждена")
                         .arg(m_fields->tableName()).arg(key));
}

DataError RowCache::unreadable(qint64 key, const DataError &server) const
{
    return DataError(QStringLiteral("Не удалось прочитать запись %1 таблицы %2 в базе %3: %4")
                         .arg(QString::number(key), m_fields->tableName(), m_connection.location().shown(),
                              server.message()));
}

const QList<QVariant> &RowCache::values(int index)
{
    const qint64 key = knownKeys()[size_t(index)];
    auto it = m_rows.constFind(key);
    if (it != m_rows.constEnd())
        return it->values;
    if (m_rows.size() + pageSize > maxCachedRows)
        m_rows.clear();
    const int start = index - index % pageSize;
    const int end = std::min(int(m_keys.size()), start + pageSize);
    QList<qint64> ids;
    for (int i = start; i < end; ++i) {
        if (!m_rows.contains(m_keys[size_t(i)]))
            ids << m_keys[size_t(i)];
    }
    fetch(ids);
    it = m_rows.constFind(key);
    if (it == m_rows.constEnd())
        throw rowMissing(key);
    return it->values;
}

QList<QVariant> RowCache::lockValues(int index)
{
    QList<QVariant> lock = values(index);
    const qint64 key = m_keys[size_t(index)];
    const Row &row = *m_rows.constFind(key);
    for (auto it = row.textPrints.cbegin(); it != row.textPrints.cend(); ++it)
        lock[it.key()] = QVariant::fromValue(it.value());
    takeLongPrints(key);
    for (auto it = m_longPrints.cbegin(); it != m_longPrints.cend(); ++it)
        lock[it.key()] = QVariant::fromValue(it.value());
    return lock;
}

void RowCache::takeLongPrints(qint64 key)
{
    if (m_longKey != key)
        forgetLongValues();
    if (m_longPrintsTaken)
        return;
    QStringList prints;
    QList<int> fields;
    for (int i = 0; i < m_fields->size(); ++i) {
        if (m_fields->at(i).isLong()) {
            prints << m_connection.fingerprint(m_connection.quoted(m_fields->column(i)));
            fields << i;
        }
    }
    if (!fields.isEmpty()) {
        RecentStatement read(m_connection, QStringLiteral("select %1 from %2 where %3 = ?")
                                     .arg(prints.join(QStringLiteral(", ")), source(), keyName()));
        read->bind(0, key);
        // A row gone meanwhile gets prints no row matches: its write is refused.
        const bool found = read->step();
        for (int i = 0; i < fields.size(); ++i)
            m_longPrints.insert(fields[i], Fingerprint{found ? read->value(i).toByteArray() : QByteArray()});
        read->reset();
    }
    m_longKey = key;
    m_longPrintsTaken = true;
}

void RowCache::reload(qint64 key)
{
    m_rows.remove(key);
    fetch({key});
    if (!m_rows.contains(key))
        throw rowMissing(key);
}

void RowCache::forget(qint64 key)
{
    m_rows.remove(key);
}

QVariant RowCache::longValue(qint64 key, int field)
{
    // Taken before the value is read: a change in between is refused, never missed.
    takeLongPrints(key);
    auto it = m_longValues.constFind(field);
    if (it != m_longValues.constEnd())
        return *it;
    const QVariant v = readValue(key, field);
    m_longKey = key;
    m_longValues.insert(field, v);
    return v;
}

ValueBrief RowCache::longBrief(qint64 key, int field, qsizetype headBytes)
{
    // Taken before the brief is read, as for the whole value: a change in
    // between is refused, never missed. Fingerprinting reads every long value
    // in the base (not here): the writes' check needs them.
    takeLongPrints(key);
    auto held = m_longValues.constFind(field);
    if (held != m_longValues.constEnd())
        return briefOf(*held, headBytes);
    if (ownRows()) {
        if (std::optional<ValueBrief> brief =
                m_connection.readBrief(m_fields->tableName(), m_fields->column(field), key, headBytes))
            return *brief;
    }
    RecentStatement read(m_connection, QStringLiteral("select %1 from %2 where %3 = ?")
                                 .arg(m_connection.briefColumns(m_connection.quoted(m_fields->column(field))),
                                      source(), keyName()));
    read->bind(0, qint64(headBytes));
    read->bind(1, key);
    stepToRow(*read, key);
    const QVariant head = read->value(1);
    if (head.isNull())
        return {};
    // Text the server cut by its characters: cut here to the bytes asked for.
    ValueBrief brief = briefOf(head, headBytes);
    brief.size = read->int64(0);
    return brief;
}

void RowCache::stepToRow(Statement &read, qint64 key) const
{
    try {
        if (!read.step())
            throw rowMissing(key);
    } catch (const DataError &e) {
        if (!e.serverCode().startsWith("22"))
            throw;
        throw unreadable(key, e);
    }
}

QVariant RowCache::readValue(qint64 key, int field) const
{
    RecentStatement read(m_connection, QStringLiteral("select %1 from %2 where %3 = ?")
                                 .arg(m_connection.quoted(m_fields->column(field)), source(), keyName()));
    read->bind(0, key);
    stepToRow(*read, key);
    return read->value(0);
}

void RowCache::forgetLongValues()
{
    m_longValues.clear();
    m_longPrints.clear();
    m_longPrintsTaken = false;
    m_longKey = 0;
}

QHash<qint64, QString> RowCache::columnTexts(int field) const
{
    QHash<qint64, QString> texts;
    RecentStatement scan(m_connection, QStringLiteral("select %1, %2 from %3")
                                 .arg(keyName(), m_connection.quoted(m_fields->column(field)), source()));
    while (scan->step())
        texts.insert(scan->int64(0), valueText(scan->value(1)));
    return texts;
}
