#include "base/CsvReader.h"
#include "base/DataError.h"

#include <QStringDecoder>

namespace {
constexpr qint64 chunkBytes = 64 * 1024;
constexpr char quote = '"';

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1).replace(u'.', u',');
}
}

CsvReader::CsvReader(const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, m_file.errorString()));
    if (m_file.size() > maxFileBytes) {
        throw DataError(QStringLiteral("Файл «%1» слишком велик: %2 МБ (можно не больше %3 МБ)")
                            .arg(path, megabytes(m_file.size()), megabytes(maxFileBytes)));
    }
    fill();
    if (m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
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
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + chunkBytes);
    const qint64 got = m_file.read(m_buffer.data() + kept, chunkBytes);
    if (got < 0)
        throw DataError(QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(m_file.fileName(), m_file.errorString()));
    m_buffer.resize(kept + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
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
    // The whole header line in the buffer (fill() keeps what is not read yet).
    while (!m_buffer.mid(m_pos).contains('\n') && fill()) {
    }
    // The header holds names only; count each candidate outside quotes.
    const char candidates[3] = {',', ';', '\t'};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (qsizetype i = m_pos; i < m_buffer.size(); ++i) {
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
}

void CsvReader::appendField(QByteArrayList &fields, QByteArray &raw, int startLine)
{
    if (raw.contains('\0'))
        fail(startLine, QStringLiteral("файл не текстовый (в нём есть нулевые байты)"));
    if (!QByteArrayView(raw).isValidUtf8()) {
        // The line of the bad byte itself, which may lie inside a quoted field.
        qsizetype good = 0;
        QStringDecoder probe(QStringDecoder::Utf8);
        for (qsizetype i = 1; i <= raw.size(); ++i) {
            probe.resetState();
            (void)probe.decode(QByteArrayView(raw).first(i));
            if (probe.hasError())
                break;
            good = i;
        }
        fail(startLine + int(QByteArrayView(raw).first(good).count('\n')),
             QStringLiteral("текст не в кодировке UTF-8"));
    }
    fields.append(raw);
    raw.resize(0);
}

qsizetype CsvReader::runEnd(bool quoted) const
{
    const char *data = m_buffer.constData();
    qsizetype end = m_pos;
    const qsizetype size = m_buffer.size();
    if (quoted) {
        while (end < size && data[end] != quote && data[end] != '\n')
            ++end;
    } else {
        while (end < size && data[end] != m_separator && data[end] != '\n' && data[end] != '\r'
               && data[end] != quote)
            ++end;
    }
    return end;
}

void CsvReader::takeRun(QByteArray &raw, bool quoted)
{
    // Plain bytes are taken a run at a time, up to the next byte that matters.
    for (;;) {
        const qsizetype end = runEnd(quoted);
        raw.append(m_buffer.constData() + m_pos, end - m_pos);
        m_pos = end;
        if (end < m_buffer.size() || !fill())
            return;
    }
}

bool CsvReader::next(QByteArrayList &fields)
{
    fields.clear();
    if (peekByte() < 0)
        return false;
    m_recordLine = m_line;
    QByteArray &raw = m_raw;
    raw.resize(0);
    int fieldLine = m_line;
    bool fieldStart = true;
    for (;;) {
        if (!fieldStart || peekByte() != quote) {
            takeRun(raw, false);
            fieldStart = false;
        }
        int c = takeByte();
        if (c == quote && fieldStart) {
            // A quoted field, up to the quote that is not doubled.
            const int opened = m_line;
            for (;;) {
                takeRun(raw, true);
                c = takeByte();
                if (c < 0)
                    fail(opened, QStringLiteral("кавычка не закрыта до конца файла"));
                if (c == '\n') {
                    ++m_line;
                    raw.append('\n');
                    continue;
                }
                if (peekByte() == quote) {
                    takeByte();
                    raw.append(quote);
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
            appendField(fields, raw, fieldLine);
            fieldLine = m_line;
            fieldStart = true;
            continue;
        }
        if (c < 0 || c == '\n' || c == '\r') {
            if (c == '\r' && peekByte() == '\n')
                takeByte();
            if (c >= 0)
                ++m_line;
            appendField(fields, raw, fieldLine);
            return true;
        }
        // Only a quote stops a run of an unquoted field.
        fail(m_line, QStringLiteral("кавычка внутри поля без кавычек"));
    }
}
