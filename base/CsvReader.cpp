#include "base/CsvReader.h"
#include "base/CsvGuard.h"
#include "base/DataError.h"

#include <cstring>

namespace {
constexpr char quote = '"';

// Line breaks as the reader counts them: CRLF, LF and CR alone, one each.
int lineBreaks(QByteArrayView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++count;
    }
    return count;
}
}

CsvReader::CsvReader(const QString &path)
    : m_source(path)
{
    fill();
    detectSeparator();
}

void CsvReader::fail(int line, const QString &text) const
{
    throw DataError(QStringLiteral("Строка %1: %2").arg(line).arg(text));
}

bool CsvReader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype before = m_buffer.size();
    if (!m_source.read(m_buffer)) {
        m_atEnd = true;
        m_checkFields = m_checkFields || !m_utf8.complete();
    } else if (!m_checkFields) {
        // Text that holds as a whole holds in every field, as the bytes that
        // part fields are ASCII: then no field needs a look of its own.
        const QByteArrayView added = QByteArrayView(m_buffer).sliced(before);
        m_checkFields = added.contains('\0') || m_utf8.add(added) != added.size();
    }
    return !m_atEnd;
}

int CsvReader::peekByte()
{
    if (m_pos >= m_buffer.size() && !fill())
        return -1;
    return static_cast<unsigned char>(m_buffer.at(m_pos));
}

int CsvReader::takeByte()
{
    const int c = peekByte();
    if (c >= 0)
        ++m_pos;
    return c;
}

void CsvReader::detectSeparator()
{
    // The header holds names only; count each candidate outside quotes, up to
    // the header's line end. Only what is new is looked at after each fill(),
    // so a file of one long line costs no more than others.
    const char candidates[3] = {',', ';', '\t'};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (qsizetype i = m_pos;; ++i) {
        if (i >= m_buffer.size()) {
            const qsizetype dropped = m_pos; // fill() drops what is read already
            if (!fill())
                break;
            i -= dropped;
        }
        const char c = m_buffer.at(i);
        if (c == quote)
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        for (int k = 0; k < 3; ++k) {
            if (!quoted && c == candidates[k])
                ++counts[k];
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (counts[k] > counts[best])
            best = k;
    }
    m_separator = candidates[best];
    for (const char c : {m_separator, '\n', '\r', quote})
        m_stops[static_cast<unsigned char>(c)] |= stopsPlain;
    for (const char c : {'\n', '\r', quote})
        m_stops[static_cast<unsigned char>(c)] |= stopsQuoted;
}

void CsvReader::endField(QByteArray &field, int startLine)
{
    if (m_checkFields) {
        if (field.contains('\0'))
            fail(startLine, QStringLiteral("файл не текстовый (в нём есть нулевые байты)"));
        if (!QByteArrayView(field).isValidUtf8()) {
            // The line of the bad byte itself, which may lie inside a quoted field.
            const qsizetype good = Utf8Check().add(field);
            m_source.notUtf8(startLine + lineBreaks(QByteArrayView(field).first(good)));
        }
    }
    const qsizetype guard = field.size() - csvGuard::removed(field).size();
    if (guard > 0)
        field.remove(0, guard);
}

qsizetype CsvReader::runEnd(bool quoted) const
{
    const auto *data = reinterpret_cast<const unsigned char *>(m_buffer.constData());
    const unsigned char stop = quoted ? stopsQuoted : stopsPlain;
    const unsigned char *p = data + m_pos;
    const unsigned char *end = data + m_buffer.size();
    // Four bytes a look: the bytes that end a run are few.
    while (end - p >= 4 && !((m_stops[p[0]] | m_stops[p[1]] | m_stops[p[2]] | m_stops[p[3]]) & stop))
        p += 4;
    while (p < end && !(m_stops[*p] & stop))
        ++p;
    return p - data;
}

void CsvReader::takeRun(QByteArray &raw, bool quoted)
{
    // Plain bytes are taken a run at a time, up to the next byte that matters.
    for (;;) {
        const qsizetype end = runEnd(quoted);
        if (end > m_pos) {
            // Into the room the field has kept, without append()'s cost per call.
            const qsizetype at = raw.size();
            raw.resize(at + end - m_pos);
            std::memcpy(raw.data() + at, m_buffer.constData() + m_pos, size_t(end - m_pos));
        }
        m_pos = end;
        if (end < m_buffer.size() || !fill())
            return;
    }
}

bool CsvReader::next(QByteArrayList &fields)
{
    if (peekByte() < 0) {
        fields.clear();
        return false;
    }
    m_recordLine = m_line;
    // The fields the list holds are filled again: their room is kept from
    // record to record.
    qsizetype count = 0;
    const auto nextField = [&]() -> QByteArray & {
        if (count == fields.size())
            fields.append(QByteArray());
        QByteArray &field = fields[count++];
        field.resize(0);
        return field;
    };
    QByteArray *raw = &nextField();
    int fieldLine = m_line;
    bool fieldStart = true;
    for (;;) {
        if (!fieldStart || peekByte() != quote) {
            takeRun(*raw, false);
            fieldStart = false;
        }
        int c = takeByte();
        if (c == quote && fieldStart) {
            // A quoted field, up to the quote that is not doubled.
            const int opened = m_line;
            for (;;) {
                takeRun(*raw, true);
                c = takeByte();
                if (c < 0)
                    fail(opened, QStringLiteral("кавычка не закрыта до конца файла"));
                if (c == '\n' || c == '\r') {
                    raw->append(char(c));
                    if (c == '\r' && peekByte() == '\n')
                        raw->append(char(takeByte()));
                    ++m_line;
                    continue;
                }
                if (peekByte() == quote) {
                    takeByte();
                    raw->append(quote);
                    continue;
                }
                break;
            }
            c = takeByte();
            if (c >= 0 && c != m_separator && c != '\n' && c != '\r')
                fail(m_line, QStringLiteral("после закрывающей кавычки ожидается разделитель или конец строки"));
        }
        fieldStart = false;
        if (c == m_separator) {
            endField(*raw, fieldLine);
            raw = &nextField();
            fieldLine = m_line;
            fieldStart = true;
            continue;
        }
        if (c < 0 || c == '\n' || c == '\r') {
            if (c == '\r' && peekByte() == '\n')
                takeByte();
            if (c >= 0)
                ++m_line;
            endField(*raw, fieldLine);
            if (fields.size() > count)
                fields.erase(fields.begin() + count, fields.end());
            return true;
        }
        // Only a quote stops a run of an unquoted field.
        fail(m_line, QStringLiteral("кавычка внутри поля без кавычек"));
    }
}
