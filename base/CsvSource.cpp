#include "base/CsvSource.h"
#include "base/DataError.h"
#include "base/FileError.h"
#include "base/Windows1251.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {
constexpr qint64 chunkBytes = 64 * 1024;

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1).replace(u'.', u',');
}

const QString saveAsUtf8 = QStringLiteral("Сохраните его как CSV в кодировке UTF-8: в LibreOffice Calc — "
                                          "«Текст CSV» с кодировкой UTF-8, в Excel — «CSV UTF-8»");

constexpr quint64 ones = 0x0101010101010101ULL;
constexpr quint64 highs = 0x8080808080808080ULL;

// The top bit of each byte of `x` that is 0 set (exact for the first; those
// after it may be set wrongly, and are not where each byte is even).
constexpr quint64 zeroBytes(quint64 x)
{
    return (x - ones) & ~x & highs;
}
}

qsizetype Utf8Check::add(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    const auto *p = begin;
    while (p < end) {
        if (m_need > 0) {
            if (*p < m_low || *p > m_high)
                return p - begin;
            ++p;
            --m_need;
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        // ASCII and two-byte characters (Cyrillic text is made of them)
        // eight bytes a look, without the state: each byte from 0x80 to 0xBF
        // right after one from 0xC2 to 0xDF, and no other above 0x7F. A
        // first byte ending the word waits for the next one.
        while (end - p >= 8) {
            const quint64 word = qFromLittleEndian<quint64>(p);
            if (!(word & highs)) {
                p += 8;
                continue;
            }
            const quint64 leads = word & (word << 1) & highs;  // 0xC0 and up
            const quint64 continuations = word & ~(word << 1) & highs;
            const bool twoByteOnly = !(leads & (word << 2))  // nothing from 0xE0
                                     && continuations == leads << 8
                                     && !(zeroBytes(word & (ones * 0x1E)) & leads);  // no 0xC0, 0xC1
            if (!twoByteOnly)
                break;
            p += leads >> 63 ? 7 : 8;
        }
        if (p == end)
            break;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0)
                m_low = 0xA0; // no overlong forms
            else if (b == 0xED)
                m_high = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0)
                m_low = 0x90;
            else if (b == 0xF4)
                m_high = 0x8F; // nothing past U+10FFFF
        } else {
            return p - begin;
        }
        ++p;
    }
    return bytes.size();
}

CsvSource::CsvSource(const QString &path)
    : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, fileErrorReason(m_file)));
    if (m_file.size() > maxFileBytes) {
        throw DataError(QStringLiteral("Файл «%1» слишком велик: %2 МБ (можно не больше %3 МБ)")
                            .arg(path, megabytes(m_file.size()), megabytes(maxFileBytes)));
    }
    m_encoding = detect();
}

QString CsvSource::encodingNote() const
{
    switch (m_encoding) {
    case Encoding::Utf8:
        return {};
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return QStringLiteral("Кодировка файла: UTF-16");
    case Encoding::Windows1251:
        return QStringLiteral("Кодировка файла: Windows-1251");
    }
    return {};
}

void CsvSource::notUtf8(int line) const
{
    throw DataError(QStringLiteral("Файл «%1» не читается как текст ни в UTF-8, ни в Windows-1251, ни в UTF-16 "
                                   "(строка %2). %3")
                        .arg(m_path, QString::number(line), saveAsUtf8));
}

qint64 CsvSource::readRaw(QByteArray &into)
{
    // Counted as read, so that a device with no end is refused too.
    const qsizetype kept = into.size();
    into.resize(kept + chunkBytes);
    const qint64 got = m_file.read(into.data() + kept, chunkBytes);
    into.resize(kept + qMax<qint64>(got, 0));
    if (got < 0)
        throw DataError(QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(m_path, fileErrorReason(m_file)));
    m_bytesRead += got;
    if (m_bytesRead > maxFileBytes)
        throw DataError(QStringLiteral("Файл «%1» слишком велик: можно не больше %2 МБ").arg(m_path, megabytes(maxFileBytes)));
    return got;
}

void CsvSource::rewind()
{
    if (!m_file.seek(0))
        throw DataError(QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(m_path, fileErrorReason(m_file)));
    m_bytesRead = 0;
    m_raw.clear();
    m_atEnd = false;
}

CsvSource::Encoding CsvSource::detect()
{
    while (m_raw.size() < 3 && readRaw(m_raw) > 0) {
    }
    if (m_raw.startsWith("\xFF\xFE")) {
        m_raw.remove(0, 2);
        return Encoding::Utf16LE;
    }
    if (m_raw.startsWith("\xFE\xFF")) {
        m_raw.remove(0, 2);
        return Encoding::Utf16BE;
    }
    if (m_raw.startsWith("\xEF\xBB\xBF")) {
        m_raw.remove(0, 3);
        return Encoding::Utf8;
    }
    if (m_file.isSequential())
        return Encoding::Utf8;

    // UTF-8 as a rule, where the check ends at the first byte that is not.
    Utf8Check utf8;
    bool valid = utf8.add(m_raw) == m_raw.size();
    QByteArray piece;
    while (valid && readRaw(piece) > 0) {
        valid = utf8.add(piece) == piece.size();
        piece.resize(0);
    }
    valid = valid && utf8.complete();
    rewind();
    if (valid)
        return Encoding::Utf8;
    // Else Windows-1251 only when the whole file reads as Cyrillic text; any
    // other file is read as UTF-8, to be refused at its first bad line.
    windows1251::Probe probe;
    while (readRaw(piece) > 0) {
        probe.add(piece);
        piece.resize(0);
    }
    rewind();
    return probe.isCyrillicText() ? Encoding::Windows1251 : Encoding::Utf8;
}

void CsvSource::appendUtf16(QByteArray &out, bool atEnd)
{
    // Whole characters only: an odd byte or the first half of a pair waits
    // for the next piece.
    qsizetype whole = m_raw.size() & ~qsizetype(1);
    if (whole >= 2) {
        const auto *b = reinterpret_cast<const unsigned char *>(m_raw.constData()) + whole - 2;
        const char16_t last = m_encoding == Encoding::Utf16LE ? char16_t(b[0] | b[1] << 8) : char16_t(b[0] << 8 | b[1]);
        if (QChar::isHighSurrogate(last))
            whole -= 2;
    }
    // Stateless, as each piece ends on a whole character; the mark is
    // already taken off.
    QStringDecoder decoder(m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(m_raw).first(whole));
    // The decoder lets a lone half of a pair through.
    bool paired = true;
    for (qsizetype i = 0; paired && i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            paired = !text.at(i).isSurrogate();
    }
    if (!paired || decoder.hasError() || (atEnd && whole != m_raw.size())) {
        throw DataError(QStringLiteral("Файл «%1» начинается с метки UTF-16, но дальше в нём не текст UTF-16. %2")
                            .arg(m_path, saveAsUtf8));
    }
    out.append(text.toUtf8());
    m_raw.remove(0, whole);
}

bool CsvSource::read(QByteArray &out)
{
    if (m_encoding == Encoding::Utf8) {
        // Straight into `out`, without a copy, once the first piece is out.
        if (!m_raw.isEmpty()) {
            out.append(m_raw);
            m_raw.clear();
            return true;
        }
        if (m_atEnd)
            return false;
        if (readRaw(out) > 0)
            return true;
        m_atEnd = true;
        return false;
    }
    for (;;) {
        if (!m_atEnd && readRaw(m_raw) == 0)
            m_atEnd = true;
        if (m_encoding == Encoding::Windows1251) {
            if (m_raw.isEmpty())
                return false;
            windows1251::appendAsUtf8(out, m_raw);
            m_raw.clear();
            return true;
        }
        const qsizetype before = out.size();
        appendUtf16(out, m_atEnd);
        if (out.size() > before)
            return true;
        if (m_atEnd)
            return false;
    }
}
