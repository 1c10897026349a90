#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Writes a CSV file as RFC 4180 describes it, in UTF-8 with a byte-order mark
// so that spreadsheet programs read Cyrillic text right: comma-separated, CRLF
// after each record, a field in double quotes (its quotes doubled) when it holds
// a comma, a quote or a line break. The file appears only when commit() ends
// without error; until then an older file of the name stays as it was.
class CsvWriter
{
public:
    explicit CsvWriter(const QString &path);

    void write(const QStringList &fields);
    // The same from UTF-8 text, as the base hands it over.
    void write(std::initializer_list<QByteArrayView> fields);
    void commit();

private:
    void flush();
    void append(QByteArrayView field);
    void endRecord();

    QSaveFile m_file;
    QByteArray m_buffer;
};
