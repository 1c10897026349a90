#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// Checks UTF-8 a piece at a time (a character may straddle two pieces), as
// RFC 3629 defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
class Utf8Check
{
public:
    // The number of leading bytes of `bytes` that can stand in UTF-8 text
    // after what came before; all of them while the text holds.
    qsizetype add(QByteArrayView bytes);
    // No character left half-way.
    bool complete() const { return m_need == 0; }

private:
    int m_need = 0; // continuation bytes still to come
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF; // the range of the next one
};

// A CSV file's text as UTF-8, whatever the file was saved in: UTF-16 (little
// or big end first) after its byte-order mark; UTF-8, with or without its
// mark; and a file that is not UTF-8 but reads as Cyrillic text in
// Windows-1251 (read through once to find out). A file that cannot be read
// twice, such as a pipe, is taken as UTF-8 or UTF-16. Files above the size
// limit are refused before a byte is read, and any file, a device too, once
// that many bytes have come.
class CsvSource
{
public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1251 };

    static constexpr qint64 maxFileBytes = 50 * 1024 * 1024;

    explicit CsvSource(const QString &path);

    const QString &path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }
    // "Кодировка файла: Windows-1251"; empty for UTF-8.
    QString encodingNote() const;

    // Appends the next piece of the text, as UTF-8 without a byte-order mark,
    // to `out`; false at the end of the file.
    bool read(QByteArray &out);

    // The refusal of a file whose text is not UTF-8 at `line`: names the file
    // and says how to save it as UTF-8.
    [[noreturn]] void notUtf8(int line) const;

private:
    qint64 readRaw(QByteArray &into);
    void rewind();
    Encoding detect();
    void appendUtf16(QByteArray &out, bool atEnd);

    QString m_path;
    QFile m_file;
    qint64 m_bytesRead = 0;
    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_raw; // read and not handed out yet
    bool m_atEnd = false;
};
