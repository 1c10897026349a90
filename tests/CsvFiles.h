#pragma once

#include "TestBase.h"

#include "base/CsvReader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QtGlobal>

// CSV files for the tests: written, read, saved as spreadsheet programs save
// them, and the rows they give a base.

// `bytes` in a file at `path`; the test program ends when it cannot be written.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Every record the reader gives, as texts.
inline QList<QStringList> readRecords(CsvReader &reader)
{
    QList<QStringList> records;
    QByteArrayList fields;
    while (reader.next(fields)) {
        QStringList texts;
        for (const QByteArray &field : fields)
            texts.append(QString::fromUtf8(field));
        records.append(texts);
    }
    return records;
}

// A base's questions as the board orders them: theme, category, cost, text,
// answer, in play. Both engines read it.
inline const QString boardOrder = QStringLiteral(
    "select th_name, cat_name, q_cost, q_text, q_answer, case when q_en = 1 then 1 else 0 end"
    " from Themes, Categories, Questions "
    "where theme_id = th_id and category_id = cat_id order by th_id, cat_id, q_id");


// Windows-1251 bytes of Russian text, made without the program's table.
inline QByteArray windows1251Of(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= 0x410 && u <= 0x44F)
            bytes += char(0xC0 + (u - 0x410));
        else if (u == u'Ё')
            bytes += '\xA8';
        else if (u == u'ё')
            bytes += '\xB8';
        else if (u == u'№')
            bytes += '\xB9';
        else if (u == u'«')
            bytes += '\xAB';
        else if (u == u'»')
            bytes += '\xBB';
        else if (u == u'—')
            bytes += '\x97';
        else
            qFatal("no Windows-1251 byte for U+%04X in the test", unsigned(u));
    }
    return bytes;
}

// UTF-16 with its byte-order mark, as "Unicode text" is saved.
inline QByteArray utf16Of(const QString &text, bool littleEnd)
{
    QStringEncoder encoder(littleEnd ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QByteArray(littleEnd ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder.encode(text));
}
