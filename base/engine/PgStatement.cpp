/*
 * Runs SQL for the engine through a shared PgSession. numberedMarks() first turns the program's
 * "?" marks into the server's "$n"; PgStatement then keeps one parameter per mark, and its first
 * step() sends them and walks the rows that come back. A read goes as plain SQL once and as a
 * prepared statement from then on, while a write inside a transaction is only queued, so its
 * errors and counts may surface later, when the session syncs. PgCopyStatement wraps an insert,
 * borrowing its bound parameters to write COPY lines inside a transaction. Binding or reset()
 * drops the current result, and the next step() runs the statement again.
 */
#include "base/engine/PgStatement.h"
#include "base/DataError.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "base/engine/PgLibrary.h"

namespace {

// The server's type numbers (pg_type.oid) the values are read by.
enum : Oid {
    boolOid = 16, byteaOid = 17, int8Oid = 20, int2Oid = 21, int4Oid = 23, oidOid = 26,
    float4Oid = 700, float8Oid = 701, numericOid = 1700,
};


DataError nulRefused()
{
    // libpq takes a text parameter as a C string and ignores its length, so a zero byte would cut
    // the text short unnoticed.
    return DataError(QStringLiteral("Текст с нулевым символом (U+0000) сервер PostgreSQL не хранит: "
                                    "уберите этот символ из текста"));
}

// A quoted string or name starting at `i` copied to `out` as it is, `i` left
// on its closing quote (the text's end when there is none); false, changing
// nothing, when `i` starts no quote.
bool copiedQuoted(const QByteArray &text, qsizetype &i, QByteArray &out)
{
    // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then, from the next
    // character, as 's'.
    const char c = text[i];
    if (c != '\'' && c != '"')
        return false;
    const qsizetype end = text.indexOf(c, i + 1);
    const qsizetype stop = end < 0 ? text.size() - 1 : end;
    out += text.mid(i, stop - i + 1);
    i = stop;
    return true;
}
// `p` made NULL, its bytes' room kept when they are its own: rows bound over
// and over do not allocate.
void clear(PgParameter &p)
{
    p.null = true;
    p.binary = false;
    if (p.bytes.isDetached())
        p.bytes.resize(0);
    else
        p.bytes = QByteArray();
}

void setText(PgParameter &p, QByteArrayView text)
{
    // The flag, not the size, tells an empty text from NULL.
    p.null = false;
    p.bytes.resize(text.size());
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!text.isEmpty())
        std::memcpy(p.bytes.data(), text.data(), size_t(text.size()));
}

void setNumber(PgParameter &p, qint64 number)
{
    // The longest number, -9223372036854775808, takes 20 characters.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    setText(p, QByteArrayView(digits, end - digits));
}
} // namespace

QByteArray numberedMarks(const QString &sql, int *count)
{
    // Working on bytes is sound in UTF-8: no byte of a multi-byte character equals a quote, "-" or
    // "?".
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    *count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For example, "a = ? and b = '?' and c = ?" becomes "a = $1 and b = '?' and c = $2", with
        // a count of 2.
        if (copiedQuoted(text, i, out))
            continue;
        const char c = text[i];
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            // A line comment is copied whole, or an apostrophe in it would open a quote and hide
            // the marks after it.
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
    // A write is prepared at once because queue() can send without waiting only what this
    // connection has prepared already. An error in its SQL is therefore raised here, a read's at
    // its first run. Counting one run sends execute() straight to the prepared path.
    if (write) {
        m_name = m_session->newName();
        m_session->prepare(m_name, m_sql, m_prepared, int(m_parameters.size()));
        m_runs = 1;
    }
}

PgStatement::~PgStatement()
{
    if (!m_name.isEmpty())
        m_session->release(m_name, m_prepared);
}

bool PgStatement::step()
{
    // A result that columnCount() or columnName() already fetched is used, not run again.
    if (!m_result && !m_sent)
        execute();
    if (m_sent)
        return false;
    return ++m_row < PQ(PQntuples)(m_result.get());
}

void PgStatement::reset()
{
    m_result.reset();
    m_sent = false;
    m_row = -1;
}

int PgStatement::changes() const
{
    // The count belongs to the session, so it is that of the last statement run by any of its
    // users. Waiting for queued writes may raise an error of theirs here.
    m_session->sync();
    return m_session->changes;
}

qint64 PgStatement::lastInsertId() const
{
    m_session->sync();
    return m_session->lastInsertId;
}

void PgStatement::bind(int index, const QVariant &value)
{
    // Without this, step() would go on through the rows of the old values.
    reset();
    PgParameter &p = parameter(index);
    clear(p);
    if (value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Bool:
        setNumber(p, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        setNumber(p, value.toLongLong());
        break;
    case QMetaType::ULongLong:
        setNumber(p, qint64(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.null = false;
        // The fewest digits that read back as the same double: 0.1 goes as "0.1".
        p.bytes = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QByteArray:
        p.null = false;
        p.bytes = value.toByteArray();
        // Binary data goes with its length, so zero bytes are kept.
        p.binary = true;
        break;
    default:
        p.null = false;
        p.bytes = value.toString().toUtf8();
        if (p.bytes.contains('\0'))
            throw nulRefused();
    }
}

void PgStatement::bindUtf8(int index, QByteArrayView text)
{
    reset();
    PgParameter &p = parameter(index);
    clear(p);
    if (text.isNull())
        return;
    // Checked before copying: a refused text leaves the parameter NULL.
    if (text.contains('\0'))
        throw nulRefused();
    setText(p, text);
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
        // Results are asked for as text, so bytea arrives encoded. libpq allocates the decoded
        // bytes; they are copied, then freed by libpq's own function.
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
    // Text that is no whole number goes through double and loses its fraction: "3.75" gives 3.
    return ok ? whole : qint64(number.toDouble());
}

QByteArrayView PgStatement::utf8(int column) const
{
    pg_result *r = m_result.get();
    if (PQ(PQgetisnull)(r, m_row, column))
        return {};
    // A view into the result, not a copy: it ends with the next bind, reset() or the statement
    // itself.
    return QByteArrayView(PQ(PQgetvalue)(r, m_row, column), PQ(PQgetlength)(r, m_row, column));
}

PgParameter &PgStatement::parameter(int index)
{
    // Indexes start at 0, so index 0 is "$1".
    if (index < 0 || size_t(index) >= m_parameters.size())
        throw DataError(QStringLiteral("column index out of range"));
    return m_parameters[size_t(index)];
}

// A read once as it is; prepared on the server from its second run on, as
// a statement used again is used often.
void PgStatement::execute() const
{
    m_row = -1;
    if (m_write && m_session->inTransaction()) {
        m_session->queue(m_name, m_sql, m_prepared, m_parameters);
        m_sent = true;
        return;
    }
    if (m_runs++ == 0) {
        m_result = m_session->run(m_sql, m_parameters);
    } else {
        if (m_name.isEmpty())
            m_name = m_session->newName();
        m_result = m_session->runPrepared(m_name, m_sql, m_prepared, m_parameters);
    }
    m_row = -1;
    // The insert's "returning" column, read without moving m_row, so step() still delivers that
    // row.
    if (m_insert && PQ(PQntuples)(m_result.get()) > 0 && PQ(PQnfields)(m_result.get()) > 0)
        m_session->lastInsertId = QByteArray(PQ(PQgetvalue)(m_result.get(), 0, 0)).toLongLong();
}

void PgStatement::described() const
{
    if (!m_result)
        execute();
}

PgCopyStatement::PgCopyStatement(std::shared_ptr<PgSession> session, QByteArray copy,
                                 std::unique_ptr<EngineStatement> insert)
    : m_session(std::move(session)), m_copy(std::move(copy)),
      m_insert(static_cast<PgStatement *>(insert.release()))
{
}

bool PgCopyStatement::step()
{
    if (!m_session->inTransaction())
        return m_insert->step();
    // COPY's text form: fields between tabs, \N for NULL, a backslash before
    // the characters that would end a field or a line; bytea as hex. Written
    // into room made for the longest it can be, with runs between the
    // characters to escape copied whole.
    const std::vector<PgParameter> &parameters = m_insert->parameters();
    // One byte per field covers the tabs and the final newline, with one to spare. NULL, three
    // binary bytes and the text "a", tab, "b" get 4 + 2 + 9 + 6 = 21 bytes and use 18. The writes
    // below check no bounds, so a longer escape needs a larger sum here.
    qsizetype most = qsizetype(parameters.size()) + 1;
    for (const PgParameter &p : parameters)
        most += p.null ? 2 : p.binary ? 3 + 2 * p.bytes.size() : 2 * p.bytes.size();
    m_line.resize(most);
    char *out = m_line.data();
    bool first = true;
    for (const PgParameter &p : parameters) {
        if (!first)
            *out++ = '\t';
        first = false;
        if (p.null) {
            out = std::copy_n("\\N", 2, out);
        } else if (p.binary) {
            // Writes \\x: COPY reads the doubled backslash as one, leaving the \x that begins
            // bytea's hex form. A single backslash would start an escape of COPY's own.
            out = std::copy_n("\\\\x", 3, out);
            const QByteArray hex = p.bytes.toHex();
            out = std::copy_n(hex.constData(), hex.size(), out);
        } else {
            // The character after the backslash, for those escaped.
            static constexpr auto escapes = [] {
                std::array<char, 256> table{};
                table['\\'] = '\\';
                table['\n'] = 'n';
                table['\r'] = 'r';
                table['\t'] = 't';
                return table;
            }();
            // Unsigned, as UTF-8 bytes above 127 would otherwise index the table below zero.
            const auto *from = reinterpret_cast<const unsigned char *>(p.bytes.constData());
            const unsigned char *const end = from + p.bytes.size();
            // `from` starts a run to copy and `i` finds its end. For "a", tab, "b": "a" is copied,
            // \t written, `from` set past the tab, then "b" copied and the loop left.
            for (const unsigned char *i = from;; from = ++i) {
                // Four characters are tested at once; the loop below finds the exact one, or
                // finishes the last few.
                while (end - i >= 4 && !(escapes[i[0]] | escapes[i[1]] | escapes[i[2]] | escapes[i[3]]))
                    i += 4;
                while (i < end && !escapes[*i])
                    ++i;
                out = std::copy(from, i, out);
                if (i == end)
                    break;
                *out++ = '\\';
                *out++ = escapes[*i];
            }
        }
    }
    *out++ = '\n';
    m_line.resize(out - m_line.constData());
    // A row the server refuses is raised when the COPY ends, not here.
    m_session->copyRow(m_copy, m_line);
    return false;
}
