#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

// Writes a CSV file as RFC 4180 describes it, in UTF-8 with a byte-order mark
// so that spreadsheet programs read Cyrillic text right: comma-separated, CRLF
// after each record, a field in double quotes (its quotes doubled) when it holds
// a comma, a quote or a line break, and a text that a spreadsheet would take
// for a formula guarded (CsvGuard). The file appears only when commit() ends
// without error; until then an older file of the name stays as it was. A
// device or a pipe is written directly (it has no folder to put a new file in);
// a write that fails raises there too.
class CsvWriter
{
public:
    // One field: a text, or a number the program writes itself, which is
    // never guarded ("-5" stays a number).
    struct Field
    {
        Field(QByteArrayView text) : bytes(text) {}
        Field(const QByteArray &text) : bytes(text) {}
        static Field number(QByteArrayView digits)
        {
            Field f(digits);
            f.isNumber = true;
            return f;
        }
        QByteArrayView bytes;
        bool isNumber = false;
    };

    explicit CsvWriter(const QString &path);
    ~CsvWriter();

    // Texts.
    void write(const QStringList &fields);
    // The same from UTF-8 text, as the base hands it over.
    void write(std::initializer_list<Field> fields);
    void commit();

private:
    void flush();
    void append(const Field &field);
    void endRecord();
    [[noreturn]] void failed() const;

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    bool m_direct = false;
    QByteArray m_buffer;
};
