/*
 * Runs single statements over a shared PgSession and turns their values to and from the server's
 * text. Bound values wait as PgParameters until the first step(), when a read runs and its rows
 * are held, while a write inside a transaction is only queued and its outcome is collected by the
 * session's sync(). Reads that differ only in their numbers can share one prepared text, the
 * numbers travelling as extra parameters. PgCopyStatement goes further for inserts: within a
 * transaction it turns the bound values into a line of COPY data, and outside one it runs the
 * insert itself.
 */
#include "base/PgStatement.h"
#include "base/DataError.h"

#include <QLocale>

#include <cctype>

#include "base/PgLibrary.h"

namespace {

// The server's type numbers (pg_type.oid) the values are read by.
enum : Oid {
    boolOid = 16, byteaOid = 17, int8Oid = 20, int2Oid = 21, int4Oid = 23, oidOid = 26,
    float4Oid = 700, float8Oid = 701, numericOid = 1700,
};


DataError nulRefused()
{
    return DataError(QStringLiteral("Текст с нулевым символом (U+0000) сервер PostgreSQL не хранит: "
                                    "уберите этот символ из текста"));
}

// A quoted string or name starting at `i` copied to `out` as it is, `i` left
// on its closing quote (the text's end when there is none); false, changing
// nothing, when `i` starts no quote.
bool copiedQuoted(const QByteArray &text, qsizetype &i, QByteArray &out)
{
    const char c = text[i];
    if (c != '\'' && c != '"')
        return false;
    const qsizetype end = text.indexOf(c, i + 1);
    const qsizetype stop = end < 0 ? text.size() - 1 : end;
    out += text.mid(i, stop - i + 1);
    i = stop;
    return true;
}
} // namespace

// With a count of 1, "a = $1 and b = 42" becomes "a = $1 and b = $2" and "42" joins `values`.
// Spaces after "=" are dropped and one is written, so "b=42" and "b= 42" share a text after the
// sign.
QByteArray literalsAsMarks(const QByteArray &text, int count, std::vector<PgParameter> &values)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (copiedQuoted(text, i, out))
            continue;
        out += c;
        // The "=" that ends "<=", ">=" or "!=" is copied, but the number after it stays in the
        // text.
        if (c != '=' || (i > 0 && (text[i - 1] == '<' || text[i - 1] == '>' || text[i - 1] == '!')))
            continue;
        qsizetype start = i + 1;
        while (start < text.size() && text[start] == ' ')
            ++start;
        qsizetype end = start;
        if (end < text.size() && text[end] == '-')
            ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // False for a lone minus sign and for anything but digits after "=", such as a quoted
        // string or an existing "$1".
        const bool digits = end > start && std::isdigit(static_cast<unsigned char>(text[end - 1]));
        // A number that runs on, as in 12.5 or 1e5, is no whole number and stays as written.
        if (!digits || (end < text.size() && (isWordChar(text[end]) || text[end] == '.')))
            continue;
        values.push_back(PgParameter{text.mid(start, end - start), false, false});
        // Numbered from the size of `values`, so the marks fit only if the list was empty on entry
        // or already holds the numbers that follow `count`.
        out += " $" + QByteArray::number(count + int(values.size()));
        i = end - 1;
    }
    return out;
}

QByteArray numberedMarks(const QString &sql, int *count)
{
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    *count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (copiedQuoted(text, i, out))
            continue;
        const char c = text[i];
        // Comments are copied whole, so "-- why?" adds no mark and an apostrophe in one opens no
        // quote.
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const qsizetype end = text.indexOf('\n', i);
            const qsizetype stop = end < 0 ? text.size() - 1 : end;
            out += text.mid(i, stop - i + 1);
            i = stop;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++*count);
        } else {
            out += c;
        }
    }
    return out;
}

PgStatement::PgStatement(std::shared_ptr<PgSession> session, QByteArray sql, int marks, bool insert, bool write)
    : m_session(std::move(session)), m_sql(std::move(sql)), m_parameters(size_t(marks)), m_insert(insert),
      m_write(write)
{
    if (write) {
        m_name = m_session->newName();
        m_session->prepare(m_name, m_sql, m_prepared, int(m_parameters.size()));
        // The preparing stands for the first run, so a write is not sent unprepared by execute().
        m_runs = 1;
    }
}

// To be called before the first step(), with the numbers in the order literalsAsMarks() gave them,
// as execute() puts them behind the bound values.
void PgStatement::shareWith(std::vector<PgParameter> literals)
{
    m_literals = std::move(literals);
    m_shared = true;
}

PgStatement::~PgStatement()
{
    if (!m_name.isEmpty())
        m_session->release(m_name, m_prepared);
}

bool PgStatement::step()
{
    // m_sent counts as having run: without it a second step() would queue the same write again.
    if (!m_result && !m_sent)
        execute();
    if (m_sent)
        return false;
    return ++m_row < PQ(PQntuples)(m_result.get());
}

void PgStatement::reset()
{
    m_result.reset();
    // Allows the next step() to send the write again, with new values or the same ones.
    m_sent = false;
    m_row = -1;
}

int PgStatement::changes() const
{
    m_session->sync();
    return m_session->changes;
}

qint64 PgStatement::lastInsertId() const
{
    // A queued insert leaves execute() before any key is read, so the key can be known only once
    // the session has caught up.
    m_session->sync();
    return m_session->lastInsertId;
}

void PgStatement::bind(int index, const QVariant &value)
{
    reset();
    PgParameter &p = parameter(index);
    // Clears the binary flag and bytes of the value bound before; NULL keeps this fresh state.
    p = PgParameter{};
    if (value.isNull())
        return;
    p.null = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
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
        // Numbers above the signed range wrap to negative ones, as the server has no unsigned
        // 64-bit type.
        p.bytes = QByteArray::number(qint64(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.bytes = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QByteArray:
        p.bytes = value.toByteArray();
        p.binary = true;
        break;
    default:
        p.bytes = value.toString().toUtf8();
        if (p.bytes.contains('\0'))
            throw nulRefused();
    }
}

void PgStatement::bindUtf8(int index, QByteArrayView text)
{
    reset();
    PgParameter &p = parameter(index);
    p = PgParameter{};
    if (text.isNull())
        return;
    // libpq takes text values as zero-ended strings, so such a text would be cut at the character
    // instead of stored whole.
    if (text.contains('\0'))
        throw nulRefused();
    p.null = false;
    p.bytes = text.toByteArray();
}


int PgStatement::columnCount() const
{
    described();
    return PQ(PQnfields)(m_result.get());
}
QString PgStatement::columnName(int column) const
{
    described();
    return QString::fromUtf8(PQ(PQfname)(m_result.get(), column));
}

QVariant PgStatement::value(int column) const
{
    pg_result *r = m_result.get();
    if (PQ(PQgetisnull)(r, m_row, column))
        return {};
    const char *text = PQ(PQgetvalue)(r, m_row, column);
    const int length = PQ(PQgetlength)(r, m_row, column);
    switch (PQ(PQftype)(r, column)) {
    case boolOid:
        return qint64(text[0] == 't' ? 1 : 0);
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return QByteArray(text, length).toLongLong();
    case float4Oid:
    case float8Oid:
    case numericOid:
        return QByteArray(text, length).toDouble();
    case byteaOid: {
        size_t size = 0;
        // libpq allocates this buffer; it is copied and then released with libpq's own call.
        unsigned char *bytes = PQ(PQunescapeBytea)(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQ(PQfreemem)(bytes);
        return data;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

qint64 PgStatement::int64(int column) const
{
    pg_result *r = m_result.get();
    if (PQ(PQgetisnull)(r, m_row, column))
        return 0;
    const char *text = PQ(PQgetvalue)(r, m_row, column);
    if (PQ(PQftype)(r, column) == boolOid)
        return text[0] == 't' ? 1 : 0;
    bool ok = false;
    const QByteArray number(text, PQ(PQgetlength)(r, m_row, column));
    const qint64 whole = number.toLongLong(&ok);
    // The whole-number reading keeps all 64 bits; only fractions and the like take the detour
    // through a double, which cuts "-1.5" to -1.
    return ok ? whole : qint64(number.toDouble());
}

QByteArrayView PgStatement::utf8(int column) const
{
    pg_result *r = m_result.get();
    if (PQ(PQgetisnull)(r, m_row, column))
        return {};
    // Borrowed from the held result: copy it before the next bind(), reset() or the statement's
    // end.
    return QByteArrayView(PQ(PQgetvalue)(r, m_row, column), PQ(PQgetlength)(r, m_row, column));
}

PgParameter &PgStatement::parameter(int index)
{
    if (index < 0 || size_t(index) >= m_parameters.size())
        throw DataError(QStringLiteral("column index out of range"));
    return m_parameters[size_t(index)];
}

// A read once as it is; prepared on the server from its second run on, as
// a statement used again is used often.
void PgStatement::execute() const
{
    m_row = -1;
    // Inside a transaction writes go out without waiting for each answer, which saves a round trip
    // per row. No result is kept, so step() has no rows to offer.
    if (m_write && m_session->inTransaction()) {
        m_session->queue(m_name, m_sql, m_prepared, m_parameters);
        m_sent = true;
        return;
    }
    if (m_shared) {
        // The order matches the marks: bound values fill "$1" up to their count, and the lifted
        // numbers follow.
        std::vector<PgParameter> all = m_parameters;
        all.insert(all.end(), m_literals.begin(), m_literals.end());
        m_result = m_session->runShared(m_sql, all);
    } else if (m_runs++ == 0) {
        m_result = m_session->run(m_sql, m_parameters);
    } else {
        if (m_name.isEmpty())
            m_name = m_session->newName();
        m_result = m_session->runPrepared(m_name, m_sql, m_prepared, m_parameters);
    }
    m_row = -1;
    // Reached only by inserts that were waited for; the first returned row supplies the key.
    if (m_insert && PQ(PQntuples)(m_result.get()) > 0 && PQ(PQnfields)(m_result.get()) > 0)
        m_session->lastInsertId = QByteArray(PQ(PQgetvalue)(m_result.get(), 0, 0)).toLongLong();
}

void PgStatement::described() const
{
    if (!m_result)
        execute();
}

// Takes over the insert, which must really be a PgStatement since the cast does not check it.
PgCopyStatement::PgCopyStatement(std::shared_ptr<PgSession> session, QByteArray copy,
                                 std::unique_ptr<EngineStatement> insert)
    : m_session(std::move(session)), m_copy(std::move(copy)),
      m_insert(static_cast<PgStatement *>(insert.release()))
{
}

bool PgCopyStatement::step()
{
    // Without a transaction each row goes as an ordinary insert.
    if (!m_session->inTransaction())
        return m_insert->step();
    // COPY's text form: fields between tabs, \N for NULL, a backslash before
    // the characters that would end a field or a line; bytea as hex.
    m_line.clear();
    bool first = true;
    // Fields follow the insert's parameters, so the COPY text has to name its columns in that same
    // order.
    for (const PgParameter &p : m_insert->parameters()) {
        if (!first)
            m_line += '\t';
        first = false;
        if (p.null) {
            // A text that itself reads \N has its backslash doubled below, so it is not mistaken
            // for NULL.
            m_line += "\\N";
        } else if (p.binary) {
            // The line gets two backslashes: COPY reads them as one, and the column then sees its
            // hex form. The bytes 41 and 42 go as \\x4142.
            m_line += "\\\\x" + p.bytes.toHex();
        } else {
            // Runs between the characters to escape go whole.
            const char *bytes = p.bytes.constData();
            qsizetype from = 0;
            for (qsizetype i = 0; i < p.bytes.size(); ++i) {
                const char *escape = nullptr;
                switch (bytes[i]) {
                case '\\': escape = "\\\\"; break;
                case '\n': escape = "\\n"; break;
                case '\r': escape = "\\r"; break;
                case '\t': escape = "\\t"; break;
                // Goes on with the next byte; the run since `from` keeps growing until a character
                // needs an escape.
                default: continue;
                }
                m_line.append(bytes + from, i - from).append(escape);
                from = i + 1;
            }
            // The rest after the last escape, or the whole value when there was none.
            m_line.append(bytes + from, p.bytes.size() - from);
        }
    }
    m_line += '\n';
    m_session->copyRow(m_copy, m_line);
    return false;
}
