/*
 * Gathers members in a libzip archive and writes them all out in commit(). Until then libzip holds
 * only pointers into m_bytes, so those bytes must outlive the archive handle. A null m_zip means
 * the file is written and closed; neither add() nor commit() may be called after that.
 */
#include "exchange/ZipWriter.h"

#include "base/DataError.h"
#include "base/FileError.h"
#include "exchange/ZipLibrary.h"

#include <QFile>


#include <cstring>

ZipWriter::ZipWriter(const QString &path)
    : m_path(path)
{
    int code = 0;
    m_zip = ZIP(zip_open)(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t error;
        ZIP(zip_error_init_with_code)(&error, code);
        const QString why = QString::fromLocal8Bit(ZIP(zip_error_strerror)(&error));
        ZIP(zip_error_fini)(&error);
        throw DataError(QStringLiteral("Не удалось создать файл «%1»: %2").arg(path, why));
    }
}

ZipWriter::~ZipWriter()
{
    // Runs before the members are destroyed, so the archive is gone before the bytes it points to.
    if (m_zip)
        ZIP(zip_discard)(m_zip);
}

void ZipWriter::fail(const QString &what)
{
    const QString why = QString::fromLocal8Bit(ZIP(zip_strerror)(m_zip));
    throw DataError(QStringLiteral("Не удалось записать файл «%1»: %2: %3").arg(m_path, what, why));
}

void ZipWriter::add(const QString &name, const QByteArray &bytes, Packing packing)
{
    // The copy shares the caller's data and keeps it alive; the last argument 0 below tells libzip
    // not to free it.
    const QByteArray &kept = m_bytes.emplace_back(bytes);
    zip_source_t *source = ZIP(zip_source_buffer)(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        fail(name);
    const zip_int64_t index = ZIP(zip_file_add)(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // The archive owns the source only once zip_file_add has succeeded; after a failure it is
        // still ours to free.
        ZIP(zip_source_free)(source);
        fail(name);
    }
    // Pictures and sounds are compressed already: deflating them again costs
    // time and gains nothing.
    if (ZIP(zip_set_file_compression)(m_zip, zip_uint64_t(index), packing == Packing::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) < 0)
        fail(name);
}

void ZipWriter::commit()
{
    // A failed zip_close leaves the archive open, so its error can still be read here and the
    // destructor discards it.
    if (ZIP(zip_close)(m_zip) < 0) {
        // Most failures here are the system's (no folder, no room): said as for any file.
        const int system = ZIP(zip_error_code_system)(ZIP(zip_get_error)(m_zip));
        if (system != 0) {
            throw DataError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                .arg(m_path, fileErrorReason(system)));
        }
        fail(QStringLiteral("запись"));
    }
    // zip_close has freed the handle: without this the destructor would discard it a second time.
    m_zip = nullptr;
    m_bytes.clear();
}
