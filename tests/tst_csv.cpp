/*
 * Puts exact bytes into small files and checks what the CSV reader makes of them: records,
 * separator, line numbers and the text of errors. The writer is checked the other way round, first
 * by the bytes it leaves and then by reading them back. One test feeds the reader through a pipe
 * from a second thread, to show that it hands out records before the input ends. The last tests
 * cover the Russian plural forms and the summary of counts. The files lie in one temporary folder
 * that belongs to the test object.
 */
#include "base/CsvReader.h"
#include "base/CsvWriter.h"
#include "base/DataError.h"
#include "base/QuestionCounts.h"

#include "CsvFiles.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <unistd.h>

// The CSV reader and writer: separators, quoting, line endings, the byte-order
// mark, the guard against formulas, and bad input named by its line.
class TestCsv : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The counter lives through all calls, so each gets a new name and no row can read the file of
    // an earlier one.
    QString file(const QByteArray &bytes)
    {
        static int serial = 0;
        return writeFile(m_dir.filePath(QStringLiteral("f%1.csv").arg(++serial)), bytes);
    }

    // The header comes back as the first record. The separator is asked for before any record is
    // read, so the reader must know it once it is constructed. Errors pass through to the caller.
    static QList<QStringList> readAll(const QString &path, char *separator = nullptr)
    {
        CsvReader reader(path);
        if (separator)
            *separator = reader.separator();
        return readRecords(reader);
    }

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QList<QStringList>>("records");
        // The last field is empty on purpose: a separator at the end of a line still opens one
        // more field.
        const QList<QStringList> plain{{"a", "b", "c"}, {"1", "Тема", ""}};
        QTest::newRow("comma, LF") << QByteArray("a,b,c\n1,Тема,\n") << ',' << plain;
        // The literal is in two parts because a hex escape takes in every hex digit that follows:
        // the a of the header would become part of it.
        QTest::newRow("comma, CRLF, BOM") << QByteArray("\xEF\xBB\xBF" "a,b,c\r\n1,Тема,\r\n") << ',' << plain;
        QTest::newRow("semicolon") << QByteArray("a;b;c\r\n1;Тема;\r\n") << ';' << plain;
        QTest::newRow("tab, no final line end") << QByteArray("a\tb\tc\n1\tТема\t") << '\t' << plain;
        // The separator is chosen by the header, which has two semicolons and no comma. The commas
        // in the data are then plain text.
        QTest::newRow("semicolon, commas in the data")
            << QByteArray("a;b;c\n1,5;x,y;\n") << ';' << QList<QStringList>{{"a", "b", "c"}, {"1,5", "x,y", ""}};
        // A doubled quote stands for one, and the line breaks inside quotes are kept as they are,
        // CRLF and LF alike.
        QTest::newRow("quoted: separators, quotes, line breaks")
            << QByteArray("a,b,c\r\n\"x,y\",\"он сказал \"\"да\"\"\",\"две\r\nстроки\nи ещё\"\r\n") << ','
            << QList<QStringList>{{"a", "b", "c"}, {"x,y", "он сказал \"да\"", "две\r\nстроки\nи ещё"}};
        QTest::newRow("empty quoted field") << QByteArray("a,b\n\"\",x\n") << ','
                                            << QList<QStringList>{{"a", "b"}, {"", "x"}};
        // Outside the quotes there are two commas and no semicolon, so the comma wins.
        QTest::newRow("header separator inside quotes is not counted")
            << QByteArray("\"a;x\",b,c\n1,2,3\n") << ',' << QList<QStringList>{{"a;x", "b", "c"}, {"1", "2", "3"}};
        QTest::newRow("CR alone") << QByteArray("a;b;c\r1;Тема;\r") << ';' << plain;
        QTest::newRow("CR alone, no final line end") << QByteArray("a\tb\tc\r1\tТема\t") << '\t' << plain;
        // The header ends in CR, the next line in CRLF and the last in LF. CRLF counts as one end,
        // or an empty record would appear in between.
        QTest::newRow("line ends mixed") << QByteArray("a,b,c\r1,Тема,\r\n2,x,\n")
                                         << ',' << QList<QStringList>{{"a", "b", "c"}, {"1", "Тема", ""}, {"2", "x", ""}};
        QTest::newRow("quoted CR alone and CRLF") << QByteArray("a,b\r\"x\ry\",\"z\r\nw\"\r")
                                                  << ',' << QList<QStringList>{{"a", "b"}, {"x\ry", "z\r\nw"}};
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

    void countsLinesOfQuotedBreaks_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CRLF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }

    void countsLinesOfQuotedBreaks()
    {
        QFETCH(QByteArray, end);
        CsvReader reader(file(QByteArray("a,b\n\"1\n2\n3\",x\ny,z\n").replace("\n", end)));
        QByteArrayList fields;
        QVERIFY(reader.next(fields));
        QCOMPARE(reader.line(), 1);
        QVERIFY(reader.next(fields));
        QCOMPARE(reader.line(), 2);
        QVERIFY(reader.next(fields));
        QCOMPARE(reader.line(), 5);
        QCOMPARE(fields, QByteArrayList({"y", "z"}));
        // The line end after the last record does not open another, empty one.
        QVERIFY(!reader.next(fields));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not UTF-8") << QByteArray("a,b\nx,y\n\"ok\nТем\xC0\xC1\",z\n")
                                   << QStringLiteral("Файл «%1» не читается как текст ни в UTF-8, ни в Windows-1251, "
                                                     "ни в UTF-16 (строка 4). Сохраните его как CSV в кодировке "
                                                     "UTF-8: в LibreOffice Calc — «Текст CSV» с кодировкой UTF-8, "
                                                     "в Excel — «CSV UTF-8»");
        // The literal macro keeps the full length. Built from a plain pointer, the array would end
        // at the zero byte that the test is about.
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
        const QString path = file(bytes);
        try {
            readAll(path);
            QFAIL("no error");
        } catch (const DataError &e) {
            // Only a message with a place for the path gets one; Qt warns when arg() finds no
            // place to fill.
            QCOMPARE(e.message(), message.contains(u'%') ? message.arg(path) : message);
        }
    }

    void refusesMissingAndHugeFiles()
    {
        const QString missing = m_dir.filePath(QStringLiteral("none.csv"));
        // The constructor itself must throw, before any record is asked for. With round brackets
        // the statement would declare a variable named missing.
        QVERIFY_THROWS_EXCEPTION(DataError, CsvReader{missing});
        const QString huge = m_dir.filePath(QStringLiteral("huge.csv"));
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Gives the file its size without writing the contents. 100 * 1024 * 1024 bytes must be
        // reported as 100,0, so a megabyte is 1,048,576 bytes here.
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
        // Nothing stands under the final name until commit(), so a writer given up halfway leaves
        // no half-made file there.
        QVERIFY(!QFile::exists(path));
        writer.commit();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Quotes go only round fields with a comma, a quote or a line break. Spaces at the edges,
        // a semicolon and a tab are written plain.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF" "theme,category,cost\r\n"
                                         "\"x,y\",\"он сказал \"\"да\"\"\",\"две\r\nстроки\"\r\n"
                                         ", пробелы ,a;b\tc\r\n"));
        QCOMPARE(readAll(path), records);
    }

    // Each text is written as the table says and read back as it was.
    void guardsFormulas_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        // A text that begins with =, +, -, @, a tab or a CR gets an apostrophe in front and quotes
        // round it. So does one with such a character after leading apostrophes: '=1 becomes ''=1,
        // so that removing one apostrophe on reading gives back the original. Apostrophes before
        // anything else are left alone, as is an = further in or after a space.
        const std::initializer_list<std::pair<const char *, const char *>> rows{
            {"=2+2", "\"'=2+2\""},
            {"=СУММ(A1:A2)", "\"'=СУММ(A1:A2)\""},
            {"+7 999 123-45-67", "\"'+7 999 123-45-67\""},
            {"-5", "\"'-5\""},
            {"@SUM(A1)", "\"'@SUM(A1)\""},
            {"\tотступ", "\"'\tотступ\""},
            {"\rвозврат", "\"'\rвозврат\""},
            {"=a,\"b\"", "\"'=a,\"\"b\"\"\""},
            {"'=1", "\"''=1\""},
            {"''-x", "\"'''-x\""},
            {"'\t", "\"''\t\""},
            {"'обычный текст", "'обычный текст"},
            {"'", "'"},
            {"''", "''"},
            {"a=b-c", "a=b-c"},
            {" =с пробелом", " =с пробелом"},
            {"", ""},
        };
        for (const auto &[text, written] : rows)
            QTest::newRow(written) << QByteArray(text) << QByteArray(written);
    }

    void guardsFormulas()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const QString path = m_dir.filePath(QStringLiteral("guarded.csv"));
        CsvWriter writer(path);
        writer.write({QByteArrayView("text"), QByteArrayView("cost")});
        // A number the program writes itself stays a number.
        writer.write({text, CsvWriter::Field::number("-5")});
        writer.commit();
        QCOMPARE(fileContents(path), "\xEF\xBB\xBFtext,cost\r\n" + written + ",-5\r\n");
        // The reader takes off just the one apostrophe that the writer added.
        QCOMPARE(readAll(path), (QList<QStringList>{{"text", "cost"}, {QString::fromUtf8(text), "-5"}}));
    }

    // The first records of a file come as soon as their lines are read, whatever
    // the line ends: the reader never waits for the rest of the file (it once
    // read all of a file that had no LF, copying it again at every step).
    void readsNoFurtherThanItNeeds_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CRLF") << QByteArray("\r\n");
    }

    void readsNoFurtherThanItNeeds()
    {
        QFETCH(QByteArray, end);
        QByteArray bytes = "theme,question" + end;
        int rows = 0;
        // Half a megabyte is far more than a Linux pipe holds by default, so the writing thread
        // has to wait for the reader along the way.
        for (; bytes.size() < 512 * 1024; ++rows)
            bytes += "Тема,Вопрос " + QByteArray::number(rows) + end;
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        // The pipe stays open until the first records are read (or a minute
        // has gone by): only then can a reader that waits for its end go on.
        QSemaphore firstRecords;
        // Set by the writing thread and read only after join(), so it needs no lock.
        bool gaveUp = false;
        std::thread writer([&] {
            // A write to a pipe may take only part of the bytes, so the loop goes on from where
            // the last one stopped.
            for (qsizetype from = 0; from < bytes.size();) {
                const ssize_t wrote = ::write(fds[1], bytes.constData() + from, size_t(bytes.size() - from));
                if (wrote <= 0)
                    break;
                from += wrote;
            }
            // All bytes are written but the end is held back. A reader that insists on the end
            // gets stuck, the minute runs out and this turns true; otherwise the release below
            // comes first.
            gaveUp = !firstRecords.tryAcquire(1, 60000);
            ::close(fds[1]);
        });
        int read = 0;
        {
            // Opens the read end by path, since the reader takes a file name.
            CsvReader reader(QStringLiteral("/dev/fd/%1").arg(fds[0]));
            QByteArrayList fields;
            // The count is tested before next() is called, so exactly three records are taken and
            // no fourth is asked for.
            for (; read < 3 && reader.next(fields); ++read) {
            }
            // Lets the writing thread close its end; without that the loop below would never see
            // the end of the input.
            firstRecords.release();
            while (reader.next(fields))
                ++read;
        }
        // Joined before the read end is closed, so the thread is never left writing to a pipe
        // without a reader.
        writer.join();
        ::close(fds[0]);
        QVERIFY(!gaveUp);
        // Every data row and the header, so nothing was lost at the edges of the reader's blocks.
        QCOMPARE(read, rows + 1);
    }

    void russianCounts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        // The last two digits decide. Numbers ending in 1 take the first form except those in 11,
        // so 101 does and 111 does not. Endings 2 to 4 take the second form except 12 to 14. The
        // rest, zero included, take the third.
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
        // Each number picks its own form, independent of its neighbours: 12 takes the third form
        // while 2 beside it takes the second.
        QCOMPARE((QuestionCounts{2, 12, 60}).text(), QStringLiteral("2 темы, 12 категорий, 60 вопросов"));
        QCOMPARE((QuestionCounts{1, 1, 1}).text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
        QCOMPARE((QuestionCounts{0, 3, 22}).text(), QStringLiteral("0 тем, 3 категории, 22 вопроса"));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
