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

void CsvWriter::append(const QString &field)
{
    const QByteArray text = field.toUtf8();
    const bool needsQuotes = text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r');
    if (!needsQuotes) {
        m_buffer.append(text);
        return;
    }
    m_buffer.append('"');
    for (char c : text) {
        if (c == '"')
            m_buffer.append('"');
        m_buffer.append(c);
    }
    m_buffer.append('"');
}

void CsvWriter::write(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_buffer.append(',');
        append(fields.at(i));
    }
    m_buffer.append("\r\n");
    if (m_buffer.size() >= flushBytes)
        flush();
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
