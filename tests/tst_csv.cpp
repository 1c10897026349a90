#include "base/CsvReader.h"
#include "base/CsvWriter.h"
#include "base/DataError.h"
#include "base/QuestionCounts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The CSV reader and writer: separators, quoting, line endings, the byte-order
// mark, and bad input named by its line.
class TestCsv : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QByteArray &bytes)
    {
        static int serial = 0;
        const QString path = m_dir.filePath(QStringLiteral("f%1.csv").arg(++serial));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    static QList<QStringList> readAll(const QString &path, char *separator = nullptr)
    {
        CsvReader reader(path);
        if (separator)
            *separator = reader.separator();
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

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QList<QStringList>>("records");
        const QList<QStringList> plain{{"a", "b", "c"}, {"1", "Тема", ""}};
        QTest::newRow("comma, LF") << QByteArray("a,b,c\n1,Тема,\n") << ',' << plain;
        QTest::newRow("comma, CRLF, BOM") << QByteArray("\xEF\xBB\xBF" "a,b,c\r\n1,Тема,\r\n") << ',' << plain;
        QTest::newRow("semicolon") << QByteArray("a;b;c\r\n1;Тема;\r\n") << ';' << plain;
        QTest::newRow("tab, no final line end") << QByteArray("a\tb\tc\n1\tТема\t") << '\t' << plain;
        QTest::newRow("semicolon, commas in the data")
            << QByteArray("a;b;c\n1,5;x,y;\n") << ';' << QList<QStringList>{{"a", "b", "c"}, {"1,5", "x,y", ""}};
        QTest::newRow("quoted: separators, quotes, line breaks")
            << QByteArray("a,b,c\r\n\"x,y\",\"он сказал \"\"да\"\"\",\"две\r\nстроки\nи ещё\"\r\n") << ','
            << QList<QStringList>{{"a", "b", "c"}, {"x,y", "он сказал \"да\"", "две\r\nстроки\nи ещё"}};
        QTest::newRow("empty quoted field") << QByteArray("a,b\n\"\",x\n") << ','
                                            << QList<QStringList>{{"a", "b"}, {"", "x"}};
        QTest::newRow("header separator inside quotes is not counted")
            << QByteArray("\"a;x\",b,c\n1,2,3\n") << ',' << QList<QStringList>{{"a;x", "b", "c"}, {"1", "2", "3"}};
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(char, separator);
        QFETCH(QList<QStringList>, records);
        char found = 0;
        QCOMPARE(readAll(file(bytes), &found), records);
        QCOMPARE(found, separator);
    }

    void countsLinesOfQuotedBreaks()
    {
        CsvReader reader(file("a,b\n\"1\n2\n3\",x\ny,z\n"));
        QByteArrayList fields;
        QVERIFY(reader.next(fields));
        QCOMPARE(reader.line(), 1);
        QVERIFY(reader.next(fields));
        QCOMPARE(reader.line(), 2);
        QVERIFY(reader.next(fields));
        QCOMPARE(reader.line(), 5);
        QCOMPARE(fields, QByteArrayList({"y", "z"}));
        QVERIFY(!reader.next(fields));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not UTF-8") << QByteArray("a,b\nx,y\n\"ok\nТем\xC0\xC1\",z\n")
                                   << QStringLiteral("Строка 4: текст не в кодировке UTF-8");
        QTest::newRow("Windows-1251") << QByteArray("a,b\n\xD2\xE5\xEC\xE0,y\n")
                                      << QStringLiteral("Строка 2: текст не в кодировке UTF-8");
        QTest::newRow("not text") << QByteArrayLiteral("a,b\nx,y\n\x01\x00\x02,y\n")
                                  << QStringLiteral("Строка 3: файл не текстовый (в нём есть нулевые байты)");
        QTest::newRow("unclosed quote") << QByteArray("a,b\nx,y\n\"z,y\n")
                                        << QStringLiteral("Строка 3: кавычка не закрыта до конца файла");
        QTest::newRow("text after a closing quote") << QByteArray("a,b\n\"x\"y,z\n")
                                                    << QStringLiteral("Строка 2: после закрывающей кавычки "
                                                                      "ожидается разделитель или конец строки");
        QTest::newRow("bare quote") << QByteArray("a,b\nx\"y,z\n")
                                    << QStringLiteral("Строка 2: кавычка внутри поля без кавычек");
    }

    void refuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            readAll(file(bytes));
            QFAIL("no error");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void refusesMissingAndHugeFiles()
    {
        const QString missing = m_dir.filePath(QStringLiteral("none.csv"));
        QVERIFY_THROWS_EXCEPTION(DataError, CsvReader{missing});
        const QString huge = m_dir.filePath(QStringLiteral("huge.csv"));
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(100 * 1024 * 1024));
        f.close();
        try {
            CsvReader reader(huge);
            QFAIL("no error");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("слишком велик: 100,0 МБ")), qPrintable(e.message()));
        }
    }

    void writesWhatItReadsBack()
    {
        const QList<QStringList> records{{"theme", "category", "cost"},
                                         {"x,y", "он сказал \"да\"", "две\r\nстроки"},
                                         {"", " пробелы ", "a;b\tc"}};
        const QString path = m_dir.filePath(QStringLiteral("written.csv"));
        CsvWriter writer(path);
        for (const QStringList &record : records)
            writer.write(record);
        QVERIFY(!QFile::exists(path));
        writer.commit();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF" "theme,category,cost\r\n"
                                         "\"x,y\",\"он сказал \"\"да\"\"\",\"две\r\nстроки\"\r\n"
                                         ", пробелы ,a;b\tc\r\n"));
        QCOMPARE(readAll(path), records);
    }

    void russianCounts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        for (auto [n, text] : std::initializer_list<std::pair<int, const char *>>{
                 {0, "0 тем"}, {1, "1 тема"}, {2, "2 темы"}, {4, "4 темы"}, {5, "5 тем"}, {11, "11 тем"},
                 {12, "12 тем"}, {14, "14 тем"}, {21, "21 тема"}, {22, "22 темы"}, {101, "101 тема"},
                 {111, "111 тем"}, {112, "112 тем"}, {1000, "1000 тем"}})
            QTest::addRow("%d", n) << n << QString::fromUtf8(text);
    }

    void russianCounts()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(countOf(n, QStringLiteral("тема"), QStringLiteral("темы"), QStringLiteral("тем")), text);
    }

    void countsText()
    {
        QCOMPARE((QuestionCounts{2, 12, 60}).text(), QStringLiteral("2 темы, 12 категорий, 60 вопросов"));
        QCOMPARE((QuestionCounts{1, 1, 1}).text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
        QCOMPARE((QuestionCounts{0, 3, 22}).text(), QStringLiteral("0 тем, 3 категории, 22 вопроса"));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
