#include "base/CsvWriter.h"
#include "base/CsvGuard.h"
#include "base/DataError.h"
#include "base/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr qsizetype flushBytes = 256 * 1024;
}

CsvWriter::CsvWriter(const QString &path)
    : m_path(path)
{
    // A new file beside a device would be renamed over the device itself.
    const QFileInfo info(path);
    m_direct = info.exists() && !info.isFile() && !info.isDir();
    if (m_direct)
        m_file = std::make_unique<QFile>(path);
    else
        m_file = std::make_unique<QSaveFile>(path);
    // Unbuffered: each write says at once whether it went through (a buffered
    // one fails only later, and QSaveFile would still commit what it had).
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw DataError(QStringLiteral("Не удалось создать файл «%1»: %2").arg(path, fileErrorReason(*m_file)));
    m_buffer.reserve(flushBytes + 4096);
    m_buffer.append("\xEF\xBB\xBF");
}

// A QSaveFile not committed takes its new file away.
CsvWriter::~CsvWriter() = default;

void CsvWriter::failed() const
{
    throw DataError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_path, fileErrorReason(*m_file)));
}

void CsvWriter::append(const Field &field)
{
    const QByteArrayView text = field.bytes;
    const bool guarded = !field.isNumber && csvGuard::needed(text);
    bool needsQuotes = guarded;
    for (char c : text) {
        if (needsQuotes)
            break;
        needsQuotes = c == ',' || c == '"' || c == '\n' || c == '\r';
    }
    if (!needsQuotes) {
        m_buffer.append(text);
        return;
    }
    m_buffer.append(guarded ? "\"'" : "\"");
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
        append(Field(fields.at(i).toUtf8()));
    }
    endRecord();
}

void CsvWriter::write(std::initializer_list<Field> fields)
{
    bool first = true;
    for (const Field &field : fields) {
        if (!first)
            m_buffer.append(',');
        first = false;
        append(field);
    }
    endRecord();
}

void CsvWriter::flush()
{
    // A device or a full disk may take part of it: the rest is tried again,
    // and the next write says why it went no further.
    for (qsizetype from = 0; from < m_buffer.size();) {
        const qint64 wrote = m_file->write(m_buffer.constData() + from, m_buffer.size() - from);
        if (wrote <= 0)
            failed();
        from += wrote;
    }
    m_buffer.clear();
}

void CsvWriter::commit()
{
    flush();
    if (m_direct) {
        m_file->close();
        if (m_file->error() != QFileDevice::NoError)
            failed();
        return;
    }
    if (!static_cast<QSaveFile &>(*m_file).commit())
        failed();
}
