/*
 * Carries the program's SQL to a PostgreSQL server and its answers back. PgEngine numbers the "?"
 * marks, adds a key order to plain reads and a returned key to inserts, then wraps the text in a
 * PgStatement, which fetches a whole result and steps through it row by row. The engine and its
 * statements share one PgSession, which also holds the change count and the last inserted key.
 * What the server's catalog says of a table is looked up once and kept until open() or close()
 * clears it. A call of open() has to come before prepare(), which throws on a closed session.
 */
#include "base/PgEngine.h"
#include "base/DataError.h"
#include "base/PgSession.h"

#include <QLocale>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <vector>

namespace {

// The server's type numbers (pg_type.oid) the values are read by.
enum : Oid {
    boolOid = 16, byteaOid = 17, int8Oid = 20, int2Oid = 21, int4Oid = 23, oidOid = 26,
    float4Oid = 700, float8Oid = 701, numericOid = 1700,
};

// The row number a view's (or a keyless table's) rows are given.
const QString rowNumber = QStringLiteral("tarvella_row");

// One wording for both bind functions: the message says the server does not store text with U+0000
// and asks the user to remove that character.
DataError nulRefused()
{
    return DataError(QStringLiteral("Текст с нулевым символом (U+0000) сервер PostgreSQL не хранит: "
                                    "уберите этот символ из текста"));
}

// "?" marks numbered "$1", "$2", ... outside quotes and comments.
QByteArray numberedMarks(const QString &sql, int *count)
{
    // Scanning bytes instead of characters works because in UTF-8 the bytes of a multi-byte
    // character are all 0x80 or above, so none can look like a quote, a dash or a question mark.
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    *count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's', which
        // gives the same bytes. A quote that is not closed takes the rest of the text.
        if (c == '\'' || c == '"') {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() - 1 : end;
            out += text.mid(i, stop - i + 1);
            // Left on the closing quote; the loop's own step moves past it.
            i = stop;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            // Copied through the end of the line, so a question mark or an apostrophe inside the
            // comment neither gets a number nor opens a quote.
            const qsizetype end = text.indexOf('\n', i);
            const qsizetype stop = end < 0 ? text.size() - 1 : end;
            out += text.mid(i, stop - i + 1);
            i = stop;
        } else if (c == '?') {
            // With "a = ? and b = '?' and c = ?" the outcome is "a = $1 and b = '?' and c = $2"
            // and a count of 2.
            out += '$' + QByteArray::number(++*count);
        } else {
            out += c;
        }
    }
    return out;
}

// The result is held whole on the client, and m_row points at the current row. value(), int64()
// and utf8() read that row without checking it, so they may be called only after step() returned
// true.
class PgStatement : public EngineStatement
{
public:
    // `write`: prepared on the server at once, so a wrong text (a column the
    // table lacks) fails here, before anything runs; reads are sent whole on
    // their first run, one round trip.
    PgStatement(std::shared_ptr<PgSession> session, QByteArray sql, int marks, bool insert, bool write)
        : m_session(std::move(session)), m_sql(std::move(sql)), m_parameters(size_t(marks)), m_insert(insert)
    {
        if (write) {
            m_name = m_session->newName();
            m_session->prepare(m_name, m_sql, m_prepared, int(m_parameters.size()));
            // Counts the preparing as the first run, so execute() goes straight to the prepared
            // form.
            m_runs = 1;
        }
    }
    ~PgStatement() override
    {
        // A read that ran at most once never got a name, so there is nothing of it to release.
        if (!m_name.isEmpty())
            m_session->release(m_name, m_prepared);
    }

    bool step() override
    {
        // Only the first step after a bind() or reset() talks to the server; later ones move
        // through the rows already held.
        if (!m_result)
            execute();
        // From -1 the first step lands on row 0: a result of two rows answers true, true, false. A
        // statement without rows answers false at once, though it has run.
        return ++m_row < PQntuples(m_result.get());
    }

    void reset() override
    {
        // Bound values stay, so the next step() runs the statement again with them. Views handed
        // out by utf8() are no longer valid after this.
        m_result.reset();
        m_row = -1;
    }

    void bind(int index, const QVariant &value) override
    {
        // The rows held belong to the old values, so they go before a new one is set.
        reset();
        PgParameter &p = parameter(index);
        // Starts from a fresh parameter, so that the binary flag of an earlier value does not
        // stick to a new one; a null value leaves it at these defaults.
        p = PgParameter{};
        if (value.isNull())
            return;
        p.null = false;
        switch (value.typeId()) {
        case QMetaType::Bool:
            // The digits 1 and 0 are read by the server for a boolean column as well as for an
            // integer one.
            p.bytes = value.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            p.bytes = QByteArray::number(value.toLongLong());
            break;
        case QMetaType::ULongLong:
            // PostgreSQL has no unsigned 64-bit integer, so the same bits go as a signed number:
            // 18446744073709551615 is sent as -1.
            p.bytes = QByteArray::number(qint64(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // The fewest digits that still read back as the same double: 0.1 goes as "0.1",
            // without a tail of rounding digits.
            p.bytes = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        case QMetaType::QByteArray:
            p.bytes = value.toByteArray();
            // Sent as raw bytes with their length, so zero bytes are allowed here, unlike in text.
            p.binary = true;
            break;
        default:
            // Strings and every type not listed above go as QVariant's text form; a type that has
            // none ends up as an empty string.
            p.bytes = value.toString().toUtf8();
            if (p.bytes.contains('\0'))
                throw nulRefused();
        }
    }

    void bindUtf8(int index, QByteArrayView text) override
    {
        reset();
        PgParameter &p = parameter(index);
        p = PgParameter{};
        // A null view binds NULL, while an empty view that is not null binds an empty string.
        if (text.isNull())
            return;
        if (text.contains('\0'))
            throw nulRefused();
        p.null = false;
        // Copied, so the caller's buffer need not live until the statement runs.
        p.bytes = text.toByteArray();
    }

    // This count and the key below belong to the session, not to the statement: read them before
    // another statement on the same session runs.
    int changes() const override { return m_session->changes; }
    qint64 lastInsertId() const override { return m_session->lastInsertId; }

    int columnCount() const override
    {
        // Asking for columns before the first step() runs the statement, a write included; the
        // step() that follows reads the same result and does not run it again.
        described();
        return PQnfields(m_result.get());
    }
    QString columnName(int column) const override
    {
        described();
        return QString::fromUtf8(PQfname(m_result.get(), column));
    }

    QVariant value(int column) const override
    {
        pg_result *r = m_result.get();
        if (PQgetisnull(r, m_row, column))
            return {};
        const char *text = PQgetvalue(r, m_row, column);
        const int length = PQgetlength(r, m_row, column);
        switch (PQftype(r, column)) {
        case boolOid:
            // The server writes booleans as "t" and "f"; callers get the integers 1 and 0.
            return qint64(text[0] == 't' ? 1 : 0);
        case int2Oid:
        case int4Oid:
        case int8Oid:
        case oidOid:
            // Every integer width comes out as the same 64-bit type, so callers need not tell them
            // apart.
            return QByteArray(text, length).toLongLong();
        case float4Oid:
        case float8Oid:
        case numericOid:
            return QByteArray(text, length).toDouble();
        case byteaOid: {
            size_t size = 0;
            // Turns the server's text form back into bytes: "\x4142" becomes the two bytes "AB".
            // The buffer is libpq's, so it is copied into the QByteArray and then given back with
            // PQfreemem.
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
            QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return data;
        }
        default:
            return QString::fromUtf8(text, length);
        }
    }

    qint64 int64(int column) const override
    {
        pg_result *r = m_result.get();
        // NULL and a stored 0 look the same here; value() tells them apart.
        if (PQgetisnull(r, m_row, column))
            return 0;
        const char *text = PQgetvalue(r, m_row, column);
        if (PQftype(r, column) == boolOid)
            return text[0] == 't' ? 1 : 0;
        bool ok = false;
        const QByteArray number(text, PQgetlength(r, m_row, column));
        // Tried as a whole number first, since a double would lose digits above 2^53. "2.75" fails
        // this and goes through the double, cut to 2; text that is no number gives 0.
        const qint64 whole = number.toLongLong(&ok);
        return ok ? whole : qint64(number.toDouble());
    }

    QByteArrayView utf8(int column) const override
    {
        pg_result *r = m_result.get();
        if (PQgetisnull(r, m_row, column))
            return {};
        // Points into the result without copying, so it lasts only until the next bind() or
        // reset() or the statement's end. Binary columns come as the server's text form here, not
        // decoded.
        return QByteArrayView(PQgetvalue(r, m_row, column), PQgetlength(r, m_row, column));
    }

private:
    PgParameter &parameter(int index)
    {
        // Indexes count from 0 while the marks count from 1: index 0 fills "$1".
        if (index < 0 || size_t(index) >= m_parameters.size())
            throw DataError(QStringLiteral("column index out of range"));
        return m_parameters[size_t(index)];
    }

    // A read once as it is; prepared on the server from its second run on, as
    // a statement used again is used often.
    void execute() const
    {
        if (m_runs++ == 0) {
            m_result = m_session->run(m_sql, m_parameters);
        } else {
            if (m_name.isEmpty())
                m_name = m_session->newName();
            m_result = m_session->runPrepared(m_name, m_sql, m_prepared, m_parameters);
        }
        // step() adds one before it reads, so -1 stands for "before the first row".
        m_row = -1;
        // Takes the first column of the first returned row, so an insert of several rows leaves
        // the key of the first one. An insert that returns nothing leaves the earlier key in
        // place.
        if (m_insert && PQntuples(m_result.get()) > 0 && PQnfields(m_result.get()) > 0)
            m_session->lastInsertId = QByteArray(PQgetvalue(m_result.get(), 0, 0)).toLongLong();
    }
    // The columns are known from a result: one is made when none is there yet.
    void described() const
    {
        if (!m_result)
            execute();
    }

    // Shared ownership, because the destructor still calls the session and a statement may outlive
    // the engine that made it.
    std::shared_ptr<PgSession> m_session;
    QByteArray m_sql;
    std::vector<PgParameter> m_parameters;
    bool m_insert;
    // Mutable, like the members below, because the const column questions may have to run the
    // statement.
    mutable PgResult m_result;
    mutable int m_row = -1;
    mutable int m_runs = 0;
    mutable QByteArray m_name;
    mutable quint64 m_prepared = 0;
};

// The server's type as the base's kinds read it (base/FieldList): the name a
// file base would declare for the same kind.
QString declaredName(const QByteArray &type, int modifier)
{
    // For sized text types the server keeps the length plus 4: varchar(50) carries 54 and gives
    // "(50)". A column without a length carries -1 and gets no size.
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

PgEngine::PgEngine(const QString &uri) : m_session(std::make_shared<PgSession>(uri)) {}

PgEngine::~PgEngine()
{
    // Statements still alive keep the session object, but its connection ends here.
    close();
}

void PgEngine::open()
{
    // The tables seen over an earlier connection may have changed since, so nothing known of them
    // is carried over.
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

QByteArray PgEngine::serverText(const QString &sql)
{
    int marks = 0;
    QByteArray text = numberedMarks(sql, &marks);
    // A plain read of one table gets its rows in key order, the order they
    // were added in, as a file gives them by itself: boards, exports and grids
    // show the same order on both engines, whatever the server moved.
    static const QRegularExpression plainRead(
        QStringLiteral("^\\s*select\\s+([^()]*?)\\s+from\\s+(\"[^\"]+\"|\\w+)(\\s+where\\s+.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The pattern takes a column list without brackets, one table and at most a where clause. A
    // read with count(*) or a join straight after the table name does not match and stays as
    // written.
    const QRegularExpressionMatch read = plainRead.match(sql);
    // With "distinct" the server accepts only an order by selected columns, a second "order by"
    // would be an error, and so would one written after "limit".
    if (read.hasMatch() && !read.captured(1).contains(QLatin1String("distinct"), Qt::CaseInsensitive)
        && !read.captured(3).contains(QLatin1String(" order "), Qt::CaseInsensitive)
        && !read.captured(3).contains(QLatin1String(" limit "), Qt::CaseInsensitive)) {
        // info() looks tables up by their bare name, so the quotes come off. "select th_name from
        // themes" ends up with order by "th_id" behind it.
        QString table = read.captured(2);
        if (table.startsWith(u'"'))
            table = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        const TableInfo &t = info(table);
        if (t.addressable)
            text += " order by " + quoted(t.key).toUtf8();
    }
    static const QRegularExpression insert(QStringLiteral("^\\s*insert\\s+into\\s+(\"[^\"]+\"|\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    // The returned key is what PgStatement::execute() keeps as the last inserted one: "insert into
    // themes (th_name) values (?)" gets returning "th_id" behind it. Text that already says
    // "returning" is left alone, and its own first column is taken as the key.
    if (m.hasMatch() && !sql.contains(QLatin1String("returning"), Qt::CaseInsensitive)) {
        QString table = m.captured(1);
        if (table.startsWith(u'"'))
            table = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        const TableInfo &t = info(table);
        if (t.addressable)
            text += " returning " + quoted(t.key).toUtf8();
    }
    return text;
}

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString &sql)
{
    if (!m_session->isOpen())
        throw DataError(QStringLiteral("База вопросов на сервере %1 закрыта").arg(where()));
    int marks = 0;
    // Only the count is needed here, to size the statement's parameters; serverText() numbers the
    // marks again in the text that is sent.
    numberedMarks(sql, &marks);
    // The first word decides. Text opening with another word, such as "create" or "with", is
    // handled like a read and reaches the server only when it is run.
    const QString verb = sql.trimmed().section(u' ', 0, 0).toLower();
    const bool insert = verb == QLatin1String("insert");
    const bool write = insert || verb == QLatin1String("update") || verb == QLatin1String("delete");
    return std::make_unique<PgStatement>(m_session, serverText(sql), marks, insert, write);
}

// Lower case matches how the server keeps names that were created unquoted: Themes becomes
// "themes". A quote inside a name is doubled, so it cannot end the name early.
QString PgEngine::quoted(const QString &identifier) const
{
    QString name = identifier.toLower();
    name.replace(u'"', QLatin1String("\"\""));
    return u'"' + name + u'"';
}

// The reference points into m_tables or at a shared empty entry. Looking up another table may move
// the hash's entries, and open() and close() clear them, so don't hold it across such calls.
const PgEngine::TableInfo &PgEngine::info(const QString &table)
{
    const QString name = table.toLower();
    auto it = m_tables.constFind(name);
    if (it != m_tables.constEnd())
        return *it;
    // Finds the primary key if it is a single column of type int8, int2 or int4 (20, 21, 23).
    // to_regclass() gives NULL for an unknown name instead of an error, so a missing table yields
    // no row. The statement is built directly, since serverText() itself calls info().
    PgStatement read(m_session,
                     "select c.relkind in ('r', 'p'), (select a.attname from pg_index i join pg_attribute a"
                     " on a.attrelid = i.indrelid and a.attnum = i.indkey[0] where i.indrelid = c.oid"
                     " and i.indisprimary and i.indnkeyatts = 1 and a.atttypid in (20, 21, 23))"
                     " from pg_class c where c.oid = to_regclass($1)",
                     1, false, false);
    read.bind(0, quoted(name));
    TableInfo t;
    if (read.step()) {
        t.found = true;
        t.key = read.value(1).toString();
        // Views, and tables whose key is missing, composite or not an integer, are found but not
        // addressable.
        t.addressable = read.int64(0) != 0 && !t.key.isEmpty();
    }
    static const TableInfo none;
    if (!t.found)
        return none;  // not kept: it may be made later
    return m_tables[name] = t;
}

QList<DeclaredColumn> PgEngine::declaredColumns(const QString &table)
{
    const TableInfo t = info(table);
    QList<DeclaredColumn> columns;
    if (!t.found)
        return columns;
    // Column numbers above 0 leave out the server's system columns, and dropped columns stay in
    // the catalog marked as such. The fourth value says whether the server fills the column by
    // itself, by identity or by a default.
    PgStatement read(m_session,
                     "select a.attname, t.typname, a.atttypmod, a.attidentity <> '' or d.adbin is not null"
                     " from pg_attribute a join pg_type t on t.oid = a.atttypid"
                     " left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum"
                     " where a.attrelid = to_regclass($1) and a.attnum > 0 and not a.attisdropped"
                     " order by a.attnum",
                     1, false, false);
    read.bind(0, quoted(table));
    while (read.step()) {
        const QString name = read.value(0).toString();
        // The key the server gives new rows itself: the row's number, read-only.
        const bool key = t.addressable && name == t.key && read.int64(3) != 0;
        columns << DeclaredColumn{name, declaredName(read.utf8(1).toByteArray(), int(read.int64(2))), key};
    }
    return columns;
}

// A table without a usable key counts as a view too, since its rows cannot be named one by one. An
// unknown table is not a view.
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
    // The numbers are given afresh in each read and in no promised order, so they are no lasting
    // keys. The alias repeats the table's name, so that conditions naming the table still work
    // outside the brackets.
    if (view || !info(table).addressable)
        return QStringLiteral("(select row_number() over () as %1, * from %2) as %2").arg(rowNumber, quoted(table));
    return quoted(table);
}

QString PgEngine::keyScan(const QString &table, bool view)
{
    // With `view` set for a table that has a key, rowKey() still names that key; the inner select
    // passes it on through its "*".
    return QStringLiteral("select %1 from %2").arg(rowKey(table), rowSource(table, view));
}

QString PgEngine::hasValue(const QString &column) const
{
    // A long value is not read (nor fetched from its out-of-line storage) to say this.
    return QStringLiteral("(%1 is not null)").arg(column);
}

// md5() gives 32 hexadecimal digits, decoded here to 16 bytes; NULL stays NULL.
QString PgEngine::fingerprint(const QString &column) const
{
    // md5 takes text and binary data alike; the program only compares prints
    // the server made, so they need not be Fingerprint::of's.
    return QStringLiteral("decode(md5(%1), 'hex')").arg(column);
}

QString PgEngine::matches(const QString &expression) const
{
    // Unlike "=", this is true when both sides are NULL and false when only one is, so one text
    // serves every bound value. Its "?" is numbered later with the rest of the statement.
    return QStringLiteral("%1 is not distinct from ?").arg(expression);
}

// Run in the order given, since the indexes need their tables. "By default" lets an insert bring
// its own key, which does not move the server's counter; keysTaken() catches it up.
QStringList PgEngine::baseTables() const
{
    // The names unquoted, so the server keeps them in lower case; keys the
    // server gives, and text of the same sizes as a file base made by data/make-base.
    return {QStringLiteral("create table themes (th_id integer generated by default as identity primary key,"
                           " th_name varchar(50))"),
            QStringLiteral("create table categories (cat_id integer generated by default as identity primary key,"
                           " cat_name varchar(50), theme_id integer)"),
            QStringLiteral("create table questions (q_id integer generated by default as identity primary key,"
                           " q_text text, category_id integer, q_img bytea, q_cost integer, q_answer varchar(255),"
                           " q_en integer default 1)"),
            QStringLiteral("create index categories_theme on categories (theme_id)"),
            QStringLiteral("create index questions_category on questions (category_id)")};
}

void PgEngine::keysTaken(const QString &table)
{
    const TableInfo &t = info(table);
    if (!t.addressable)
        return;
    // Sets the counter so that the next key is one above the highest: 8 after 7, and 1 for an
    // empty table. The final false means the value itself is given out next. Without this, rows
    // added with their own keys could meet the same key again.
    PgStatement set(m_session,
                    "select setval(pg_get_serial_sequence($1, $2), coalesce(max(" + quoted(t.key).toUtf8() + "), 0) + 1,"
                    " false) from " + quoted(table).toUtf8(),
                    2, false, false);
    set.bind(0, quoted(table));
    // The column goes unquoted, as pg_get_serial_sequence() takes it literally, while the table is
    // read as an identifier and needs its quotes.
    set.bind(1, t.key);
    set.step();
}

bool PgEngine::rowKeysExhausted(const QString &table)
{
    const TableInfo &t = info(table);
    if (!t.addressable)
        return false;
    // An integer identity column normally ends at 2147483647. A counter not used yet has a NULL
    // last_value, which int64() reads as 0, and a key without a counter gives no row; both answer
    // false.
    PgStatement read(m_session,
                     "select s.last_value >= s.max_value from pg_sequences s"
                     " where format('%I.%I', s.schemaname, s.sequencename)::regclass"
                     " = to_regclass(pg_get_serial_sequence($1, $2))",
                     2, false, false);
    read.bind(0, quoted(table));
    read.bind(1, t.key);
    return read.step() && read.int64(0) != 0;
}

void PgEngine::begin()
{
    m_session->command("begin");
    // Set after the command, so a "begin" that throws does not leave the session marked as in a
    // transaction.
    m_session->setInTransaction(true);
}

void PgEngine::commit()
{
    m_session->command("commit");
    m_session->setInTransaction(false);
}

void PgEngine::rollback()
{
    // Cleared first, unlike in commit(): even if the command throws, say on a lost connection, the
    // session no longer counts as in a transaction.
    m_session->setInTransaction(false);
    m_session->command("rollback");
}
