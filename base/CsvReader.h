#pragma once

#include <QByteArray>
#include <QFile>
#include <QByteArrayList>
#include <QString>

// Reads a CSV file one record at a time, as RFC 4180 writes it and spreadsheet
// programs save it: an optional UTF-8 byte-order mark; comma, semicolon or tab
// as separator, whichever the header line holds most of; CRLF or LF; fields in
// double quotes may hold separators, doubled quotes and line breaks. Only the
// current record is held, so memory does not grow with the file. Bad input
// raises DataError naming the line.
class CsvReader
{
public:
    // Files above this size are refused before a line is read.
    static constexpr qint64 maxFileBytes = 50 * 1024 * 1024;

    explicit CsvReader(const QString &path);

    char separator() const { return m_separator; }

    // Reads the next record into `fields`, each checked to be UTF-8 text;
    // false at the end of the file.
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
    void appendField(QByteArrayList &fields, QByteArray &raw, int startLine);
    [[noreturn]] void fail(int line, const QString &text) const;

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    char m_separator = ',';
    int m_line = 1;
    int m_recordLine = 0;
    QByteArray m_raw; // the field being read, its room kept from field to field
};
