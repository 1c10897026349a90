#pragma once

#include "base/CsvSource.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <array>

// Reads a CSV file one record at a time, as RFC 4180 writes it and spreadsheet
// programs save it: text as CsvSource finds it (UTF-8, UTF-16 or Windows-1251);
// comma, semicolon or tab as separator, whichever the header line holds most
// of; CRLF, LF or CR alone; fields in double quotes may hold separators,
// doubled quotes and line breaks. A field guarded against formulas comes back
// without its guard (CsvGuard). Only the current record is held, so memory does
// not grow with the file. Bad input raises DataError naming the line.
class CsvReader
{
public:
    explicit CsvReader(const QString &path);

    char separator() const { return m_separator; }
    // "Кодировка файла: …" when the file is not UTF-8, else empty.
    QString encodingNote() const { return m_source.encodingNote(); }

    // Reads the next record into `fields`, each as UTF-8 text; false at the
    // end of the file.
    bool next(QByteArrayList &fields);
    // The line the last record started on, counting from 1.
    int line() const { return m_recordLine; }

private:
    void detectSeparator();
    bool fill();
    int peekByte();
    int takeByte();
    qsizetype runEnd(bool quoted) const;
    void takeRun(QByteArray &raw, bool quoted);
    void endField(QByteArray &field, int startLine);
    [[noreturn]] void fail(int line, const QString &text) const;

    CsvSource m_source;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    char m_separator = ',';
    int m_line = 1;
    int m_recordLine = 0;
    // Which bytes end a run of plain bytes, outside quotes and inside them.
    enum : unsigned char { stopsPlain = 1, stopsQuoted = 2 };
    std::array<unsigned char, 256> m_stops{};
    Utf8Check m_utf8;  // of the whole text so far
    bool m_checkFields = false;  // it failed: each field is looked at, to name its line
};
