#include "base/Table.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "base/Statement.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Rows fetched per statement when a row is asked for, and the most rows kept.
constexpr int pageSize = 256;
constexpr int maxCachedRows = 64 * pageSize;

QString quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// The kind of a column from its declared type, and the size of text kinds.
Table::Kind kindOfDeclared(const QString &declared, bool soleKey, int *size)
{
    const QString type = declared.trimmed().toUpper();
    *size = 0;
    static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch match = sizePattern.match(type);
    const int declaredSize = match.hasMatch() ? match.captured(1).toInt() : 0;

    // Only the exact type INTEGER on the sole key column makes a rowid alias.
    if (soleKey && type == QLatin1String("INTEGER"))
        return Table::Kind::AutoInc;
    if (type.isEmpty())
        return Table::Kind::Blob;
    if (type.contains(QLatin1String("INT")) || type.startsWith(QLatin1String("BOOL"))
        || type == QLatin1String("BIT"))
        return Table::Kind::Integer;
    if (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("MEMO"))
        || type.contains(QLatin1String("CLOB")))
        return Table::Kind::Memo;
    if (type.startsWith(QLatin1String("NCHAR")) || type.startsWith(QLatin1String("NVARCHAR"))
        || type.contains(QLatin1String("WIDE")) || type.contains(QLatin1String("NATIONAL"))) {
        *size = declaredSize > 0 ? declaredSize : 255;
        return Table::Kind::WideString;
    }
    if (type.contains(QLatin1String("CHAR"))) {
        *size = declaredSize > 0 ? declaredSize : 255;
        return Table::Kind::String;
    }
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY"))
        || type.contains(QLatin1String("IMAGE")))
        return Table::Kind::Blob;
    // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL and the rest of numeric affinity.
    return Table::Kind::Float;
}

// Text cut to at most `size` characters, never between the two halves of one.
void cutTo(QString &text, int size)
{
    if (size <= 0 || text.size() <= size)
        return;
    text.truncate(size);
    if (text.back().isHighSurrogate())
        text.chop(1);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.typeId() == b.typeId() && a.toByteArray() == b.toByteArray();
    return a == b;
}

// A lookup key as matched: its text, so 3, 3.0 and "3" meet.
QString keyText(const QVariant &value)
{
    return valueText(value);
}

// Rowids sorted by 16-bit digits, least significant first: an index scan
// delivers them in the index's order, and at a million rows this takes a
// fraction of a comparison sort's time. Negative rowids are rare enough to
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

struct Row
{
    QList<QVariant> values;  // per field; long fields hold bool "has a value"
    bool gone = false;       // no longer in the base
};

} // namespace

struct Table::Impl
{
    Impl(Table *table, Connection &connection, QString tableName)
        : q(table), connection(connection), tableName(std::move(tableName)) {}

    Table *q;
    Connection &connection;
    QString tableName;
    std::optional<QList<FieldSpec>> specs;

    State state = State::Closed;
    bool modifiable = false;
    QList<Field> fields;
    QStringList columns;              // column name in the base per field ("" for lookups)
    std::vector<QPointer<Table>> lookupTables;
    // Rowids of the stored rows, in row order: read on first need, not at
    // opening, so a program that opens large tables at start-up does not wait
    // for their keys before its first window shows.
    mutable std::vector<qint64> keyList;
    mutable bool keysPending = false;
    std::vector<qint64> &keys() const
    {
        if (keysPending) {
            keyList = readKeys();
            keysPending = false;
        }
        return keyList;
    }
    int current = -1;
    int insertRow = -1;               // row of the record being inserted, or -1
    int rowBeforeInsert = -1;

    // The edit buffer of the current record, per field.
    QList<QVariant> buffer;
    QList<QVariant> original;
    QList<bool> changed;
    QList<bool> longLoaded;           // a long value in `buffer` is the whole value

    mutable QHash<qint64, Row> cache;
    mutable qint64 longKey = 0;       // the row whose whole long values are held
    mutable QHash<int, QVariant> longValues;
    mutable QHash<int, QHash<QString, int>> lookupMaps;  // per key field: key text -> row

    QString name() const { return q->objectName(); }
    int rowCount() const { return int(keys().size()) + (insertRow >= 0 ? 1 : 0); }
    bool editing() const { return state == State::Editing || state == State::Inserting; }
    int keyIndex(int row) const { return insertRow >= 0 && row > insertRow ? row - 1 : row; }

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

    QString smallSelectList() const
    {
        QStringList list{QStringLiteral("rowid")};
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].isLookup())
                continue;
            // typeof() reads only the record header, never the long value itself.
            list << (fields[i].isLong() ? QStringLiteral("typeof(%1) <> 'null'").arg(quoted(columns[i]))
                                        : quoted(columns[i]));
        }
        return list.join(QStringLiteral(", "));
    }

    Row rowFrom(const QSqlQuery &query) const
    {
        Row row;
        row.values.reserve(fields.size());
        int column = 1;
        for (const Field &field : fields) {
            if (field.isLookup()) {
                row.values << QVariant();
                continue;
            }
            const QVariant v = query.value(column++);
            // NULL as the one null QVariant, whatever type the driver gave it.
            row.values << (field.isLong() ? QVariant(v.toLongLong() != 0) : v.isNull() ? QVariant() : v);
        }
        return row;
    }

    void fetchInto(const QList<qint64> &ids) const
    {
        QStringList marks;
        for (int i = 0; i < pageSize; ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral("select %1 from %2 where rowid in (%3)")
                               .arg(smallSelectList(), quoted(tableName), marks.join(u','))))
            throw DataError::engine(query.lastError());
        for (int i = 0; i < pageSize; ++i)
            query.bindValue(i, i < ids.size() ? QVariant(ids[i]) : QVariant(QMetaType(QMetaType::LongLong)));
        if (!query.exec())
            throw DataError::engine(query.lastError());
        QHash<qint64, Row> fetched;
        while (query.next())
            fetched.insert(query.value(0).toLongLong(), rowFrom(query));
        if (query.lastError().isValid())
            throw DataError::engine(query.lastError());
        for (qint64 id : ids) {
            auto it = fetched.find(id);
            if (it != fetched.end()) {
                cache.insert(id, *it);
            } else {
                Row goneRow;
                goneRow.gone = true;
                for (int i = 0; i < fields.size(); ++i)
                    goneRow.values << QVariant();
                cache.insert(id, goneRow);
            }
        }
    }

    // The stored row at a key index, fetching its page when not held.
    const Row &storedRow(int index) const
    {
        const qint64 key = keys()[size_t(index)];
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
        if (cache.size() + pageSize > maxCachedRows)
            cache.clear();
        const int start = index - index % pageSize;
        const int end = std::min(int(keys().size()), start + pageSize);
        QList<qint64> ids;
        for (int i = start; i < end; ++i) {
            if (!cache.contains(keys()[size_t(i)]))
                ids << keys()[size_t(i)];
        }
        fetchInto(ids);
        return *cache.constFind(key);
    }

    void reloadRow(qint64 key) const
    {
        cache.remove(key);
        fetchInto({key});
    }

    // Forgets what depends on row positions; called before every row signal.
    void rowsMoved() const { lookupMaps.clear(); }

    // A new empty record at `row`, current and inserting.
    void beginInsert(int row)
    {
        rowBeforeInsert = current;
        insertRow = row;
        startBuffer(QList<QVariant>(fields.size()));
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].isLong())
                longLoaded[i] = true;
        }
        state = State::Inserting;
        current = insertRow;
        forgetLongValues();
        rowsMoved();
        emit q->rowsInserted(insertRow, 1);
        emit q->currentChanged();
        emit q->stateChanged();
    }

    void forgetLongValues() const
    {
        longValues.clear();
        longKey = 0;
    }

    int lookupRow(int keyField, const QString &text) const
    {
        auto it = lookupMaps.find(keyField);
        if (it == lookupMaps.end())
            it = lookupMaps.insert(keyField, buildLookupMap(keyField));
        return it->value(text, -1);
    }

    QHash<QString, int> buildLookupMap(int keyField) const
    {
        QHash<QString, int> map;
        const auto add = [&map](const QString &text, int row) {
            if (!text.isEmpty() && !map.contains(text))
                map.insert(text, row);
        };
        const auto rowOf = [this](int index) { return insertRow >= 0 && index >= insertRow ? index + 1 : index; };
        if (fields[keyField].kind == Kind::AutoInc) {
            // The rowid itself: no statement needed.
            for (size_t i = 0; i < keys().size(); ++i)
                add(QString::number(keys()[i]), rowOf(int(i)));
            return map;
        }
        QHash<qint64, QString> byRowid;
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select rowid, %1 from %2").arg(quoted(columns[keyField]), quoted(tableName))))
            throw DataError::engine(query.lastError());
        while (query.next())
            byRowid.insert(query.value(0).toLongLong(), keyText(query.value(1)));
        for (size_t i = 0; i < keys().size(); ++i) {
            auto it = byRowid.constFind(keys()[i]);
            if (it != byRowid.constEnd())
                add(*it, rowOf(int(i)));
        }
        return map;
    }

    QVariant lookupValue(int field, const QVariant &key) const
    {
        const Field &f = fields[field];
        Table *other = lookupTables[size_t(field)];
        if (key.isNull() || !other || !other->isOpen())
            return {};
        const int otherKey = other->fieldIndex(f.lookupKeyField);
        const int otherResult = other->fieldIndex(f.lookupResultField);
        if (otherKey < 0 || otherResult < 0)
            return {};
        const int row = other->d->lookupRow(otherKey, keyText(key));
        if (row < 0)
            return {};
        QString text = valueText(other->displayValue(row, otherResult));
        cutTo(text, f.size);
        return text;
    }

    // The value as stored for a field: typed, cut to size; raises on a bad number.
    QVariant converted(int field, const QVariant &value) const
    {
        const Field &f = fields[field];
        if (value.isNull())
            return {};
        switch (f.kind) {
        case Kind::AutoInc:
        case Kind::Integer:
        case Kind::Lookup: {
            // Empty text stores no value; anything else must be a whole number.
            if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
                return {};
            return valueInt(value, f.isLookup() ? f.keyField : f.name);
        }
        case Kind::Float: {
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                || value.typeId() == QMetaType::LongLong)
                return value.toDouble();
            const QString text = valueText(value).trimmed();
            if (text.isEmpty())
                return {};
            bool ok = false;
            const double number = QLocale::c().toDouble(text, &ok);
            if (!ok)
                throw DataError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                    .arg(valueText(value), f.name));
            return number;
        }
        case Kind::String:
        case Kind::WideString: {
            QString text = valueText(value);
            cutTo(text, f.size);
            return text;
        }
        case Kind::Memo:
            return valueText(value);
        case Kind::Blob:
            return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
        }
        return value;
    }

    bool modified() const
    {
        return editing() && std::any_of(changed.cbegin(), changed.cend(), [](bool c) { return c; });
    }

    // The read small columns of the current record as "col IS ?" checks.
    void lockCheck(QStringList &conditions, QList<QVariant> &values) const
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].isLookup() || fields[i].isLong())
                continue;
            conditions << QStringLiteral("%1 IS ?").arg(quoted(columns[i]));
            values << original[i];
        }
    }

    int execWrite(const QString &statement, const QList<QVariant> &values, QVariant *insertId = nullptr)
    {
        QSqlQuery query(connection.database());
        if (!query.prepare(statement))
            throw DataError::engine(query.lastError());
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        if (!query.exec())
            throw DataError::engine(query.lastError());
        if (insertId)
            *insertId = query.lastInsertId();
        return query.numRowsAffected();
    }

    DataError refused() const
    {
        return DataError::named(name(), QStringLiteral("Record is changed or deleted by another user"));
    }

    void startBuffer(const QList<QVariant> &from)
    {
        buffer = from;
        original = from;
        changed = QList<bool>(fields.size(), false);
        longLoaded = QList<bool>(fields.size(), false);
    }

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
        forgetLongValues();
        emit q->currentChanged();
    }

    // Takes the record being inserted out of the snapshot.
    void dropInsert()
    {
        const int row = insertRow;
        const int back = rowBeforeInsert;
        insertRow = -1;
        rowBeforeInsert = -1;
        state = State::Browsing;
        current = std::min(back, rowCount() - 1);
        forgetLongValues();
        rowsMoved();
        emit q->rowsRemoved(row, 1);
        emit q->currentChanged();
        emit q->stateChanged();
    }

    void postEdit();
    void postInsert();
    // Back to browsing after a write, the row re-read as the base now holds it.
    void finishPost(qint64 key, int row);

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

    std::vector<qint64> readKeys() const
    {
        std::vector<qint64> result;
        // Answered from the smallest covering index, and stepped directly: at a
        // million rows Qt SQL's per-row cache would cost more than the scan.
        Statement keysOf(connection.handle(), QStringLiteral("select rowid from %1").arg(quoted(tableName)));
        while (keysOf.step())
            result.push_back(keysOf.int64(0));
        if (!std::is_sorted(result.begin(), result.end()))
            sortKeys(result);
        return result;
    }
};

void Table::Impl::postEdit()
{
    const int row = current;
    const qint64 key = keys()[size_t(keyIndex(row))];
    QStringList sets;
    QList<QVariant> values;
    for (int i = 0; i < fields.size(); ++i) {
        if (!changed[i] || fields[i].isLookup() || fields[i].readOnly)
            continue;
        sets << QStringLiteral("%1 = ?").arg(quoted(columns[i]));
        values << buffer[i];
    }
    if (!sets.isEmpty()) {
        QStringList conditions{QStringLiteral("rowid = ?")};
        values << key;
        lockCheck(conditions, values);
        const QString statement = QStringLiteral("update %1 set %2 where %3")
                                      .arg(quoted(tableName), sets.join(QStringLiteral(", ")),
                                           conditions.join(QStringLiteral(" and ")));
        if (execWrite(statement, values) == 0)
            throw refused();
    }
    cache.remove(key);
    finishPost(key, row);
}

void Table::Impl::finishPost(qint64 key, int row)
{
    state = State::Browsing;
    forgetLongValues();
    // Re-read, so the row shows what the base holds (affinity, defaults, triggers).
    try {
        reloadRow(key);
    } catch (const DataError &) {
        // Written already; the row is fetched again when next shown.
        cache.remove(key);
    }
    rowsMoved();
    emit q->stateChanged();
    emit q->rowChanged(row);
}

void Table::Impl::postInsert()
{
    QStringList names;
    QStringList marks;
    QList<QVariant> values;
    for (int i = 0; i < fields.size(); ++i) {
        // Columns not given a value keep the base's default.
        if (!changed[i] || fields[i].isLookup() || fields[i].readOnly || buffer[i].isNull())
            continue;
        names << quoted(columns[i]);
        marks << QStringLiteral("?");
        values << buffer[i];
    }
    const QString statement = names.isEmpty()
        ? QStringLiteral("insert into %1 default values").arg(quoted(tableName))
        : QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(quoted(tableName), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QVariant id;
    execWrite(statement, values, &id);
    const qint64 key = id.toLongLong();
    const int row = insertRow;
    keys().insert(keys().begin() + row, key);
    insertRow = -1;
    rowBeforeInsert = -1;
    finishPost(key, row);
}

Table::Table(Connection &connection, const QString &objectName, const QString &tableName, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this, connection, tableName))
{
    setObjectName(objectName);
}

Table::~Table() = default;

void Table::setFieldSpecs(QList<FieldSpec> specs)
{
    d->specs = std::move(specs);
}

QString Table::kindName(Kind kind)
{
    switch (kind) {
    case Kind::AutoInc: return QStringLiteral("AutoInc");
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Float: return QStringLiteral("Float");
    case Kind::String: return QStringLiteral("String");
    case Kind::WideString: return QStringLiteral("WideString");
    case Kind::Memo: return QStringLiteral("Memo");
    case Kind::Blob: return QStringLiteral("Blob");
    case Kind::Lookup: return QStringLiteral("Lookup");
    }
    return {};
}

void Table::open()
{
    if (isOpen())
        return;
    d->connection.ensureOpen();
    QSqlDatabase db = d->connection.database();

    struct Column { QString name; Kind kind; int size; };
    QList<Column> declared;
    bool writable = true;
    {
        QSqlQuery info(db);
        info.setForwardOnly(true);
        if (!info.exec(QStringLiteral("pragma table_info(%1)").arg(quoted(d->tableName))))
            throw DataError::engine(info.lastError());
        struct Raw { QString name; QString type; int pk; };
        QList<Raw> raw;
        int keyColumns = 0;
        while (info.next()) {
            raw << Raw{info.value(1).toString(), info.value(2).toString(), info.value(5).toInt()};
            if (raw.last().pk > 0)
                ++keyColumns;
        }
        for (const Raw &r : raw) {
            int size = 0;
            const Kind kind = kindOfDeclared(r.type, r.pk > 0 && keyColumns == 1, &size);
            declared << Column{r.name, kind, size};
        }
        QSqlQuery type(db);
        type.setForwardOnly(true);
        type.prepare(QStringLiteral("select type from sqlite_master where name = ? collate nocase"));
        type.addBindValue(d->tableName);
        if (type.exec() && type.next() && type.value(0).toString() != QLatin1String("table"))
            writable = false;
    }
    if (declared.isEmpty()) {
        // No such table: let the engine say so in its own words.
        d->readKeys();
        throw DataError::named(objectName(), QStringLiteral("Table '%1' not found").arg(d->tableName));
    }
    const auto findColumn = [&declared](const QString &name) -> const Column * {
        for (const Column &c : declared) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        }
        return nullptr;
    };

    QList<Field> fields;
    QStringList columns;
    std::vector<QPointer<Table>> lookups;
    if (!d->specs) {
        for (const Column &c : declared) {
            Field f;
            f.name = c.name;
            f.kind = c.kind;
            f.size = c.size;
            f.readOnly = c.kind == Kind::AutoInc;
            fields << f;
            columns << c.name;
            lookups.emplace_back();
        }
    } else {
        for (const FieldSpec &wanted : *d->specs) {
            Field f;
            f.name = wanted.name;
            if (wanted.lookupTable) {
                f.kind = Kind::Lookup;
                f.size = wanted.size;
                f.readOnly = true;
                f.keyField = wanted.keyField;
                f.lookupTable = wanted.lookupTable;
                f.lookupKeyField = wanted.lookupKeyField;
                f.lookupResultField = wanted.lookupResultField;
                fields << f;
                columns << QString();
                lookups.emplace_back(wanted.lookupTable);
                continue;
            }
            const Column *c = findColumn(wanted.name);
            const bool fits = c && (wanted.accepted.isEmpty() || wanted.accepted.contains(c->kind));
            if (!fits && wanted.optional)
                continue;
            if (!c)
                throw DataError::fieldNotFound(objectName(), wanted.name);
            if (!wanted.accepted.isEmpty() && !wanted.accepted.contains(c->kind))
                throw DataError::typeMismatch(objectName(), wanted.name, kindName(wanted.accepted.first()),
                                              kindName(c->kind));
            f.kind = c->kind;
            f.size = wanted.size > 0 ? wanted.size : c->size;
            f.readOnly = c->kind == Kind::AutoInc;
            fields << f;
            columns << c->name;
            lookups.emplace_back();
        }
        // Lookups are checked once every field is known.
        for (const Field &f : fields) {
            if (!f.isLookup())
                continue;
            const auto keyIt = std::find_if(fields.cbegin(), fields.cend(), [&f](const Field &g) {
                return !g.isLookup() && g.name.compare(f.keyField, Qt::CaseInsensitive) == 0;
            });
            if (keyIt == fields.cend())
                throw DataError::fieldNotFound(objectName(), f.keyField);
            if (f.lookupTable == this || !f.lookupTable->isOpen())
                throw DataError::named(objectName(), QStringLiteral("Lookup table %1 of field '%2' is not open")
                                                         .arg(f.lookupTable->objectName(), f.name));
            if (f.lookupTable->fieldIndex(f.lookupKeyField) < 0)
                throw DataError::fieldNotFound(objectName(), f.lookupKeyField);
            if (f.lookupTable->fieldIndex(f.lookupResultField) < 0)
                throw DataError::fieldNotFound(objectName(), f.lookupResultField);
        }
    }

    // The first row's key tells an empty table from one with rows, and proves
    // the table readable; the rest of the keys are read when first needed.
    const bool hasRows = Statement(d->connection.handle(),
                                   QStringLiteral("select rowid from %1 limit 1").arg(quoted(d->tableName)))
                             .step();
    // Nothing is changed until every step has succeeded.
    d->fields = fields;
    d->columns = columns;
    d->lookupTables = std::move(lookups);
    d->keyList.clear();
    d->keysPending = true;
    d->cache.clear();
    d->forgetLongValues();
    d->rowsMoved();
    d->insertRow = -1;
    d->rowBeforeInsert = -1;
    d->modifiable = writable && QFileInfo(d->connection.dataSource()).isWritable();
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
    d->state = State::Closed;
    d->keyList = {};
    d->keysPending = false;
    d->cache.clear();
    d->forgetLongValues();
    d->rowsMoved();
    d->insertRow = -1;
    d->rowBeforeInsert = -1;
    d->current = -1;
    d->buffer.clear();
    d->original.clear();
    d->changed.clear();
    emit rowsReset();
    emit currentChanged();
    emit stateChanged();
}

Table::State Table::state() const { return d->state; }
QString Table::tableName() const { return d->tableName; }
int Table::fieldCount() const { return int(d->fields.size()); }
const Table::Field &Table::field(int index) const { return d->fields.at(index); }

int Table::fieldIndex(const QString &name) const
{
    for (int i = 0; i < d->fields.size(); ++i) {
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Table::recordCount() const { return isOpen() ? d->rowCount() : 0; }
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
    const Field &f = d->fields[field];
    if (f.isLookup()) {
        const int key = fieldIndex(f.keyField);
        return d->lookupValue(field, displayValue(row, key));
    }
    if (row == d->current && d->editing()) {
        // A long value not set in this edit is still the flag read with the row.
        if (f.isLong() && d->longLoaded[field])
            return QVariant(!d->buffer[field].isNull());
        return d->buffer[field];
    }
    if (row == d->insertRow)
        return f.isLong() ? QVariant(false) : QVariant();
    return d->storedRow(d->keyIndex(row)).values[field];
}

bool Table::hasValue(int row, int field) const
{
    const QVariant v = displayValue(row, field);
    if (field >= 0 && field < d->fields.size() && d->fields[field].isLong())
        return v.toBool();
    return !v.isNull();
}

QVariant Table::value(int field) const
{
    if (!isOpen() || d->current < 0 || field < 0 || field >= d->fields.size())
        return {};
    const Field &f = d->fields[field];
    if (!f.isLong())
        return displayValue(d->current, field);
    if (d->editing() && (d->longLoaded[field] || d->state == State::Inserting))
        return d->longLoaded[field] ? d->buffer[field] : QVariant();
    const qint64 key = d->keys()[size_t(d->keyIndex(d->current))];
    if (d->longKey != key)
        d->forgetLongValues();
    auto it = d->longValues.constFind(field);
    if (it != d->longValues.constEnd())
        return *it;
    QSqlQuery query(d->connection.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select %1 from %2 where rowid = ?").arg(quoted(d->columns[field]), quoted(d->tableName)));
    query.addBindValue(key);
    if (!query.exec())
        throw DataError::engine(query.lastError());
    QVariant v = query.next() ? query.value(0) : QVariant();
    if (v.isNull())
        v = QVariant();
    d->longKey = key;
    d->longValues.insert(field, v);
    return v;
}

void Table::setValue(int field, const QVariant &value)
{
    d->requireModifiable();
    if (field < 0 || field >= d->fields.size())
        throw DataError::named(objectName(), QStringLiteral("Field index %1 out of range").arg(field));
    const Field &f = d->fields[field];
    int target = field;
    if (f.isLookup()) {
        target = fieldIndex(f.keyField);
    } else if (f.readOnly) {
        throw DataError::named(objectName(), QStringLiteral("Field '%1' cannot be modified").arg(f.name));
    }
    // Converted before editing starts: a bad number changes nothing.
    if (target < 0)
        throw DataError::fieldNotFound(objectName(), f.keyField);
    const QVariant v = d->converted(target, value);
    edit();
    d->buffer[target] = v;
    d->changed[target] = d->fields[target].isLong() || d->state == State::Inserting
        || d->changed[target] || !sameValue(v, d->original[target]);
    if (d->fields[target].isLong())
        d->longLoaded[target] = true;
    emit rowChanged(d->current);
}

QList<QPair<QVariant, QString>> Table::lookupItems(int field) const
{
    QList<QPair<QVariant, QString>> items;
    if (!isOpen() || field < 0 || field >= d->fields.size() || !d->fields[field].isLookup())
        return items;
    const Field &f = d->fields[field];
    Table *other = d->lookupTables[size_t(field)];
    if (!other || !other->isOpen())
        return items;
    // A pending change there is settled first, so the list shows what is stored.
    if (other->d->editing())
        other->d->leaveRecord(other->recNo());
    const int key = other->fieldIndex(f.lookupKeyField);
    const int result = other->fieldIndex(f.lookupResultField);
    for (int row = 0; row < other->recordCount(); ++row)
        items.append({other->displayValue(row, key), valueText(other->displayValue(row, result))});
    return items;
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
    const Row &row = d->storedRow(d->keyIndex(d->current));
    d->startBuffer(row.values);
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
        d->forgetLongValues();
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
    if (d->state != State::Editing)
        d->original = d->storedRow(index).values;
    QStringList conditions{QStringLiteral("rowid = ?")};
    QList<QVariant> values{key};
    d->lockCheck(conditions, values);
    if (d->execWrite(QStringLiteral("delete from %1 where %2").arg(quoted(d->tableName), conditions.join(QStringLiteral(" and "))),
                     values) == 0)
        throw d->refused();
    d->keys().erase(d->keys().begin() + index);
    d->cache.remove(key);
    d->forgetLongValues();
    const bool wasEditing = d->state == State::Editing;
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
        row >= 0 && !d->keysPending ? std::optional(d->keys()[size_t(row)]) : std::nullopt;
    d->keyList = d->readKeys();
    d->keysPending = false;
    d->cache.clear();
    d->forgetLongValues();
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
