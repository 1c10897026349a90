#include "base/CsvReader.h"
#include "base/DataError.h"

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

void CsvReader::appendField(QStringList &fields, QByteArray &raw, int startLine)
{
    if (raw.contains('\0'))
        fail(startLine, QStringLiteral("файл не текстовый (в нём есть нулевые байты)"));
    m_decoder.resetState();
    QString text = m_decoder.decode(raw);
    if (m_decoder.hasError()) {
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
    fields.append(std::move(text));
    raw.clear();
}

bool CsvReader::next(QStringList &fields)
{
    fields.clear();
    if (peekByte() < 0)
        return false;
    m_recordLine = m_line;
    QByteArray raw;
    int fieldLine = m_line;
    for (;;) {
        int c = takeByte();
        if (c == quote && raw.isEmpty()) {
            // A quoted field, up to the quote that is not doubled.
            const int opened = m_line;
            for (;;) {
                c = takeByte();
                if (c < 0)
                    fail(opened, QStringLiteral("кавычка не закрыта до конца файла"));
                if (c == quote) {
                    if (peekByte() == quote) {
                        takeByte();
                        raw.append(quote);
                        continue;
                    }
                    break;
                }
                if (c == '\n')
                    ++m_line;
                raw.append(char(c));
            }
            c = takeByte();
            if (c >= 0 && c != m_separator && c != '\n' && c != '\r')
                fail(m_line, QStringLiteral("после закрывающей кавычки ожидается разделитель или конец строки"));
        }
        if (c == m_separator) {
            appendField(fields, raw, fieldLine);
            fieldLine = m_line;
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
        if (c == quote)
            fail(m_line, QStringLiteral("кавычка внутри поля без кавычек"));
        raw.append(char(c));
    }
}
