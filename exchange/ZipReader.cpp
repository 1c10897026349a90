/*
 * Checks a zip's directory on opening and later unpacks single members into memory. The
 * constructor walks the entries once, refusing the zip at the first bad name or size, and fills
 * m_names and m_sizes in the order of libzip's indices. One int therefore serves both lists and
 * libzip itself: find() turns a name into it, and read() takes it. The sizes noted on opening are
 * what read() later holds the unpacked bytes to.
 */
#include "exchange/ZipReader.h"

#include "base/DataError.h"
#include "base/FileError.h"
#include "exchange/ZipLibrary.h"

#include <QFile>


#include <memory>

namespace {
// Whether `name` stays inside the zip: neither absolute (a slash, a
// backslash or a drive first) nor climbing through "..".
bool staysInside(const QString &name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/') || (path.size() >= 2 && path.at(1) == u':'))
        return false;
    // A ".." part is refused wherever it stands: "a/../b" fails too, although it would end inside.
    for (const QString &part : path.split(u'/')) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}
}

ZipReader::ZipReader(const QString &path)
    : m_path(path)
{
    int code = 0;
    m_zip.reset(ZIP(zip_open)(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!m_zip) {
        // For these codes the file is opened once more through QFile, only to get the system's own
        // reason. If that succeeds, the message with libzip's reason below is used.
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw DataError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, fileErrorReason(file)));
        }
        zip_error_t error;
        ZIP(zip_error_init_with_code)(&error, code);
        const QString why = QString::fromLocal8Bit(ZIP(zip_error_strerror)(&error));
        ZIP(zip_error_fini)(&error);
        throw DataError(QStringLiteral("Файл «%1» — не пакет вопросов (не читается как zip: %2)").arg(path, why));
    }
    const zip_int64_t count = ZIP(zip_get_num_entries)(m_zip.get(), 0);
    if (count > maxMembers)
        refuse(QStringLiteral("в нём больше %1 файлов").arg(maxMembers));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        ZIP(zip_stat_init)(&stat);
        if (ZIP(zip_stat_index)(m_zip.get(), zip_uint64_t(i), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME))
            refuse(QString::fromLocal8Bit(ZIP(zip_strerror)(m_zip.get())));
        const QString name = QString::fromUtf8(ZIP(zip_get_name)(m_zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        // Both forms are checked, since lookups go by the decoded one: "%2E%2E/x" has no ".." part
        // as written but decodes to "../x".
        if (!staysInside(name) || !staysInside(unescaped(name)))
            refuse(QStringLiteral("имя файла «%1» указывает за пределы пакета").arg(name));
        // The size is unsigned 64-bit and comes from the file: cut to one over the limit first, a
        // huge value cannot turn negative in qint64 and slip past the check.
        const qint64 size = qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(maxMemberBytes) + 1));
        if (size > maxMemberBytes) {
            refuse(QStringLiteral("файл «%1» в нём больше %2 МБ").arg(name, megabytes(maxMemberBytes)));
        }
        // For example, 50 MB (52428800 bytes) packed into 400 KB (409600 bytes) is refused, as
        // 409600 * 100 = 40960000 is less.
        if (size > ratioFloorBytes && qint64(stat.comp_size) * maxRatio < size) {
            refuse(QStringLiteral("файл «%1» в нём сжат больше чем в %2 раз").arg(name, QString::number(maxRatio)));
        }
        m_names << name;
        m_sizes << size;
        // The first of equal names, as an unpacking program would keep it.
        m_byName.insert(unescaped(name), int(i));
    }
}

ZipReader::~ZipReader() = default;

void ZipReader::Discard::operator()(zip *z) const
{
    ZIP(zip_discard)(z);
}

void ZipReader::refuse(const QString &why) const
{
    throw DataError(QStringLiteral("Пакет «%1» не принят: %2").arg(m_path, why));
}

QString ZipReader::unescaped(const QString &name)
{
    // Zips made on Windows may part folders with a backslash.
    QString plain = name;
    plain.replace(u'\\', u'/');
    if (!plain.contains(u'%'))
        return plain;
    const QByteArray bytes = QByteArray::fromPercentEncoding(plain.toUtf8());
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 do not survive the round trip: "%FF.jpg" decodes to a replacement
    // character, which encodes as other bytes, so the escaped name is kept.
    return text.toUtf8() == bytes ? text : plain;
}

int ZipReader::find(const QString &name) const
{
    return m_byName.value(unescaped(name), -1);
}

// `member` must be an index of this zip; the -1 of find() has to be sorted out before.
QByteArray ZipReader::read(int member) const
{
    const auto close = [](zip_file_t *f) { ZIP(zip_fclose)(f); };
    std::unique_ptr<zip_file_t, decltype(close)> file(ZIP(zip_fopen_index)(m_zip.get(), zip_uint64_t(member), 0), close);
    if (!file)
        refuse(QStringLiteral("файл «%1» не читается: %2").arg(m_names.at(member), QString::fromLocal8Bit(ZIP(zip_strerror)(m_zip.get()))));
    // One byte more than the zip says: a member longer than its word is caught
    // before it can grow.
    QByteArray bytes(m_sizes.at(member) + 1, Qt::Uninitialized);
    qint64 got = 0;
    // One zip_fread may give less than asked for, so reading goes on until the end of the member
    // or a full buffer.
    while (got < bytes.size()) {
        const zip_int64_t n = ZIP(zip_fread)(file.get(), bytes.data() + got, zip_uint64_t(bytes.size() - got));
        if (n < 0) {
            refuse(QStringLiteral("файл «%1» повреждён: %2")
                       .arg(m_names.at(member), QString::fromLocal8Bit(ZIP(zip_file_strerror)(file.get()))));
        }
        if (n == 0)
            break;
        got += n;
    }
    // Catches both ways: a member noted as 10 bytes gets a buffer of 11, so a longer one stops at
    // 11 and a shorter one ends below 10.
    if (got != m_sizes.at(member))
        refuse(QStringLiteral("файл «%1» повреждён: его длина не та, что записана в пакете").arg(m_names.at(member)));
    bytes.truncate(got);
    return bytes;
}
