#include "base/CsvWriter.h"
#include "base/DataError.h"

namespace {
constexpr qsizetype flushBytes = 256 * 1024;
}

CsvWriter::CsvWriter(const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("Не удалось создать файл «%1»: %2").arg(path, m_file.errorString()));
    m_buffer.reserve(flushBytes + 4096);
    m_buffer.append("\xEF\xBB\xBF");
}

void CsvWriter::append(QByteArrayView text)
{
    bool needsQuotes = false;
    for (char c : text) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        m_buffer.append(text);
        return;
    }
    m_buffer.append('"');
    // Each quote doubled: the text between quotes goes in whole.
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf('"', from);
        if (at < 0) {
            m_buffer.append(text.sliced(from));
            break;
        }
        m_buffer.append(text.sliced(from, at + 1 - from));
        m_buffer.append('"');
        from = at + 1;
    }
    m_buffer.append('"');
}

void CsvWriter::endRecord()
{
    m_buffer.append("\r\n");
    if (m_buffer.size() >= flushBytes)
        flush();
}

void CsvWriter::write(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_buffer.append(',');
        append(fields.at(i).toUtf8());
    }
    endRecord();
}

void CsvWriter::write(std::initializer_list<QByteArrayView> fields)
{
    bool first = true;
    for (QByteArrayView field : fields) {
        if (!first)
            m_buffer.append(',');
        first = false;
        append(field);
    }
    endRecord();
}

void CsvWriter::flush()
{
    if (m_file.write(m_buffer) != m_buffer.size())
        throw DataError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_file.fileName(), m_file.errorString()));
    m_buffer.clear();
}

void CsvWriter::commit()
{
    flush();
    if (!m_file.commit())
        throw DataError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_file.fileName(), m_file.errorString()));
}
