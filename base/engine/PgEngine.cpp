#include "base/engine/PgEngine.h"
#include "base/DataError.h"
#include "base/engine/PgSession.h"
#include "base/engine/PgStatement.h"


namespace {

// The row number a view's (or a keyless table's) rows are given.
const QString rowNumber = QStringLiteral("tarvella_row");

// The table or view whose name is $1 (in lower case) in any case, from the
// first schema of the search path that has one; there the name as the server
// folds it first, as a statement without quotes would find it.
const QByteArray namedRelation =
    "select r.oid from pg_class r join pg_namespace n on n.oid = r.relnamespace"
    " join unnest(current_schemas(false)) with ordinality s (name, place) on s.name = n.nspname"
    " where lower(r.relname) = $1 and r.relkind in ('r', 'p', 'v', 'm', 'f')"
    " order by s.place, r.relname <> $1, r.relname limit 1";

// The server's type as the base's kinds read it (base/FieldList): the name a
// file base would declare for the same kind.
QString declaredName(const QByteArray &type, int modifier)
{
    const int size = modifier > 4 ? modifier - 4 : 0;
    const QString sized = size > 0 ? QStringLiteral("(%1)").arg(size) : QString();
    if (type == "int2" || type == "int4" || type == "int8")
        return QStringLiteral("INTEGER");
    if (type == "bool")
        return QStringLiteral("BOOLEAN");
    // The server's text is Unicode whatever it is declared.
    if (type == "varchar")
        return QStringLiteral("NVARCHAR") + sized;
    if (type == "bpchar")
        return QStringLiteral("NCHAR") + sized;
    if (type == "bytea")
        return QStringLiteral("BLOB");
    if (type == "float4" || type == "float8" || type == "numeric")
        return QStringLiteral("REAL");
    return QStringLiteral("TEXT");  // text, and whatever else is read as its text
}

} // namespace

PgEngine::PgEngine(const BaseLocation &base) : m_session(std::make_shared<PgSession>(base)) {}

PgEngine::~PgEngine()
{
    close();
}

void PgEngine::open()
{
    m_tables.clear();
    m_session->connect();
}

void PgEngine::close()
{
    m_session->disconnect();
    m_tables.clear();
}

bool PgEngine::isOpen() const
{
    return m_session->isOpen();
}

bool PgEngine::canWrite() const
{
    return m_session->isOpen() && !m_session->readOnly();
}

QString PgEngine::where() const
{
    return m_session->where();
}

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString &sql)
{
    if (!m_session->isOpen())
        throw DataError(QStringLiteral("База вопросов на сервере %1 закрыта").arg(where()));
    int marks = 0;
    const QByteArray text = numberedMarks(sql, &marks);
    const QString verb = sql.trimmed().section(u' ', 0, 0).toLower();
    const bool insert = verb == QLatin1String("insert");
    const bool write = insert || verb == QLatin1String("update") || verb == QLatin1String("delete");
    return std::make_unique<PgStatement>(m_session, text, marks, insert, write);
}

std::unique_ptr<EngineStatement> PgEngine::prepareBulk(const QString &insert, const QString &table,
                                                       const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names << quoted(column);
    const QByteArray copy = "copy " + quoted(ownName(table)).toUtf8() + " (" + names.join(QStringLiteral(", ")).toUtf8() +
                            ") from stdin";
    return std::make_unique<PgCopyStatement>(m_session, copy, prepare(insert));
}

QString PgEngine::quoted(const QString &identifier) const
{
    QString name = identifier;
    name.replace(u'"', QLatin1String("\"\""));
    return u'"' + name + u'"';
}

QString PgEngine::ownName(const QString &table)
{
    const TableInfo &t = info(table);
    // None: as the server would fold it, so its refusal names what was asked for.
    return t.found ? t.name : table.toLower();
}

QString PgEngine::tableName(const QString &table)
{
    const QString own = ownName(table);
    return own == table.toLower() ? table : quoted(own);
}

const PgEngine::TableInfo &PgEngine::info(const QString &table, QList<DeclaredColumn> *columns)
{
    const QString name = table.toLower();
    auto it = m_tables.constFind(name);
    if (it != m_tables.constEnd())
        return *it;
    // With the table's columns, one row each (none: one row of NULLs): an
    // opening asks for both, and a server is a round trip away.
    PgStatement read(m_session,
                     "select c.relkind in ('r', 'p'), (select a.attname from pg_index i join pg_attribute a"
                     " on a.attrelid = i.indrelid and a.attnum = i.indkey[0] where i.indrelid = c.oid"
                     " and i.indisprimary and i.indnkeyatts = 1 and a.atttypid in (20, 21, 23)),"
                     " a.attname, t.typname, a.atttypmod, a.attidentity <> '' or d.adbin is not null, c.relname"
                     " from pg_class c left join pg_attribute a on a.attrelid = c.oid and a.attnum > 0"
                     " and not a.attisdropped left join pg_type t on t.oid = a.atttypid"
                     " left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum"
                     " where c.oid = (" + namedRelation + ") order by a.attnum",
                     1, false, false);
    read.bind(0, name);
    TableInfo t;
    while (read.step()) {
        if (!t.found) {
            t.found = true;
            t.name = read.value(6).toString();
            t.key = read.value(1).toString();
            t.addressable = read.int64(0) != 0 && !t.key.isEmpty();
        }
        if (columns && !read.value(2).isNull()) {
            const QString column = read.value(2).toString();
            // The key the server gives new rows itself: the row's number, read-only.
            const bool key = t.addressable && column == t.key && read.int64(5) != 0;
            *columns << DeclaredColumn{column, declaredName(read.utf8(3).toByteArray(), int(read.int64(4))), key};
        }
    }
    static const TableInfo none;
    if (!t.found)
        return none;  // not kept: it may be made later
    return m_tables[name] = t;
}

QList<DeclaredColumn> PgEngine::declaredColumns(const QString &table)
{
    // Read anew with the info, so that a column added since (before a
    // refresh) is seen.
    m_tables.remove(table.toLower());
    QList<DeclaredColumn> columns;
    info(table, &columns);
    return columns;
}

bool PgEngine::isView(const QString &table)
{
    const TableInfo &t = info(table);
    return t.found && !t.addressable;
}

QString PgEngine::rowKey(const QString &table)
{
    const TableInfo &t = info(table);
    return t.addressable ? quoted(t.key) : rowNumber;
}

QString PgEngine::rowSource(const QString &table, bool view)
{
    if (view || !info(table).addressable)
        return QStringLiteral("(select row_number() over () as %1, * from %2) as %2")
            .arg(rowNumber, quoted(ownName(table)));
    return quoted(ownName(table));
}

QString PgEngine::keyScan(const QString &table, bool view)
{
    // In the order the rows lie: the table object sorts the keys itself, faster
    // than the server (at a million rows 50 ms against 250).
    return QStringLiteral("select %1 from %2").arg(rowKey(table), rowSource(table, view));
}

QString PgEngine::keyOrder(const QString &table)
{
    const TableInfo &t = info(table);
    return t.addressable ? QStringLiteral(" order by ") + quoted(t.key) : QString();
}

QString PgEngine::returningKey(const QString &table)
{
    const TableInfo &t = info(table);
    return t.addressable ? QStringLiteral(" returning ") + quoted(t.key) : QString();
}

QString PgEngine::hasValue(const QString &column) const
{
    // A long value is not read (nor fetched from its out-of-line storage) to say this.
    return QStringLiteral("(%1 is not null)").arg(column);
}

QString PgEngine::fingerprint(const QString &column) const
{
    // md5 takes text and binary data alike; the program only compares prints
    // the server made, so they need not be Fingerprint::of's.
    return QStringLiteral("decode(md5(%1), 'hex')").arg(column);
}

QString PgEngine::briefColumns(const QString &column) const
{
    // octet_length() reads only the value's header, and substr() of a value
    // kept out of line fetches only the chunks it needs (of one kept
    // compressed, those up to its end). Text's substr() counts characters:
    // the caller cuts their bytes.
    return QStringLiteral("octet_length(%1), substr(%1, 1, ?)").arg(column);
}

QString PgEngine::matches(const QString &expression) const
{
    return QStringLiteral("%1 is not distinct from ?").arg(expression);
}

QStringList PgEngine::baseTables() const
{
    // The names unquoted, so the server keeps them in lower case; keys the
    // server gives, and text of the same sizes as a file base made by data/make-base.
    return {QStringLiteral("create table themes (th_id integer generated by default as identity primary key,"
                           " th_name varchar(50), th_kind integer default 0)"),
            QStringLiteral("create table categories (cat_id integer generated by default as identity primary key,"
                           " cat_name varchar(50), theme_id integer)"),
            QStringLiteral("create table questions (q_id integer generated by default as identity primary key,"
                           " q_text text, category_id integer, q_img bytea, q_cost integer, q_answer varchar(255),"
                           " q_en integer default 1, q_img_first integer default 0, q_kind integer default 0,"
                           " q_media bytea)"),
            // Sounds and videos come compressed already: the server's own
            // compression would only cost time on every write.
            QStringLiteral("alter table questions alter column q_media set storage external"),
            QStringLiteral("create index categories_theme on categories (theme_id)"),
            QStringLiteral("create index questions_category on questions (category_id)")};
}

void PgEngine::keysTaken(const QString &table)
{
    const TableInfo &t = info(table);
    if (!t.addressable)
        return;
    PgStatement set(m_session,
                    "select setval(pg_get_serial_sequence($1, $2), coalesce(max(" + quoted(t.key).toUtf8() + "), 0) + 1,"
                    " false) from " + quoted(ownName(table)).toUtf8(),
                    2, false, false);
    set.bind(0, quoted(ownName(table)));
    set.bind(1, t.key);
    set.step();
    // The planner learns of the rows at once, not when the server gets round to it.
    PgStatement(m_session, "analyze " + quoted(ownName(table)).toUtf8(), 0, false, false).step();
}

bool PgEngine::rowKeysExhausted(const QString &table)
{
    const TableInfo &t = info(table);
    if (!t.addressable)
        return false;
    PgStatement read(m_session,
                     "select s.last_value >= s.max_value from pg_sequences s"
                     " where format('%I.%I', s.schemaname, s.sequencename)::regclass"
                     " = to_regclass(pg_get_serial_sequence($1, $2))",
                     2, false, false);
    read.bind(0, quoted(ownName(table)));
    read.bind(1, t.key);
    return read.step() && read.int64(0) != 0;
}

QList<qint64> PgEngine::reserveKeys(const QString &table, qsizetype count)
{
    const TableInfo &t = info(table);
    if (!t.addressable || count <= 0)
        return {};
    // The sequence looked up once, not once a key ("offset 0" keeps the
    // planner from folding the lookup into every row).
    PgStatement take(m_session,
                     "select nextval(s.id) from (select pg_get_serial_sequence($1, $2)::regclass offset 0) s (id),"
                     " generate_series(1, $3::bigint)",
                     3, false, false);
    take.bind(0, quoted(ownName(table)));
    take.bind(1, t.key);
    take.bind(2, qint64(count));
    QList<qint64> keys;
    keys.reserve(count);
    while (take.step()) {
        if (take.value(0).isNull())
            return {};  // a key without a sequence: the table's own rows choose it
        keys.append(take.int64(0));
    }
    return keys;
}

void PgEngine::begin()
{
    m_session->command("begin");
    m_session->setInTransaction(true);
}

void PgEngine::commit()
{
    m_session->command("commit");
    m_session->setInTransaction(false);
}

void PgEngine::rollback()
{
    m_session->sync(false);  // whatever failed there is undone with the rest
    m_session->setInTransaction(false);
    m_session->command("rollback");
}
