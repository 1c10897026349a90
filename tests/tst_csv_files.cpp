/*
 * Checks the reading and writing of CSV files down to their bytes. A _data function lists rows,
 * and the test of the same name builds a file from a row with file(), runs CsvReader over it, and
 * compares the records, the encoding note or the whole text of the error with what the row
 * expects. CsvWriter is tried on devices and in places where no file can be made. Below the
 * reader, Utf8Check and the windows1251 functions are tested alone. The device tests need
 * /dev/zero, /dev/null and /dev/full, so they pass only on a system that has them.
 */
#include "base/CsvReader.h"
#include "base/CsvWriter.h"
#include "base/DataError.h"
#include "base/FileError.h"
#include "base/Windows1251.h"

#include "CsvFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

namespace {
// A path that cannot be examined gives false, so a missing device fails the check just as a plain
// file does. Links are followed, as stat does.
bool isCharacterDevice(const char *path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// Ends the messages about files in no accepted encoding. Messages are compared whole, so a new
// wording in the reader has to be repeated here.
const QString saveAdvice = QStringLiteral("Сохраните его как CSV в кодировке UTF-8: в LibreOffice Calc — "
                                          "«Текст CSV» с кодировкой UTF-8, в Excel — «CSV UTF-8»");
// Has guillemets, a dash, the number sign and "ё" in both cases, which lie outside the run of
// Russian letters in Windows-1251. The last field also has a comma, so the separator must be found
// to be the semicolon: split at commas, the second record would fall apart.
const QString quiz = QStringLiteral("theme;category;cost;question\r\n"
                                    "Варконий;Города;100;Где «Эрмитаж» — №1? Ёлка, ёж\r\n");
// The header line counts as a record, and the line breaks of quiz belong to no field.
const QList<QStringList> quizRecords{{"theme", "category", "cost", "question"},
                                     {"Варконий", "Города", "100", "Где «Эрмитаж» — №1? Ёлка, ёж"}};
}

// The files a host brings: the encodings they are saved in, those that are
// refused, and the files and devices that cannot be read or written, each
// named with the reason in Russian.
class TestCsvFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_empty; // for files that must not be made

    // Gives each call a name of its own, f1.csv, f2.csv and so on, so that no row overwrites or
    // reads the file of an earlier one.
    QString file(const QByteArray &bytes)
    {
        static int serial = 0;
        return writeFile(m_dir.filePath(QStringLiteral("f%1.csv").arg(++serial)), bytes);
    }

private slots:
    void readsEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QString>("note");
        QTest::newRow("UTF-8") << quiz.toUtf8() << quizRecords << QString();
        // The three bytes of the mark must not stay in the first field, or it would not compare
        // equal to "theme".
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + quiz.toUtf8() << quizRecords << QString();
        QTest::newRow("Windows-1251") << windows1251Of(quiz) << quizRecords
                                      << QStringLiteral("Кодировка файла: Windows-1251");
        // Words in capitals have to pass. The KOI8-R row among the refusals reads in Windows-1251
        // as a small letter followed by capitals, so capitals alone must not count against a file.
        QTest::newRow("Windows-1251, capitals and a Latin word")
            << windows1251Of(QStringLiteral("theme;question\nТЕМА;Что такое Python?\n"))
            << QList<QStringList>{{"theme", "question"}, {"ТЕМА", "Что такое Python?"}}
            << QStringLiteral("Кодировка файла: Windows-1251");
        // quiz has no tabs of its own, so swapping the separator leaves the records as they were.
        QString tabs = quiz;
        tabs.replace(u';', u'\t');
        const QList<QStringList> tabRecords = quizRecords;
        QTest::newRow("UTF-16 LE, tabs") << utf16Of(tabs, true) << tabRecords
                                         << QStringLiteral("Кодировка файла: UTF-16");
        QTest::newRow("UTF-16 BE") << utf16Of(quiz, false) << quizRecords << QStringLiteral("Кодировка файла: UTF-16");
        const QString emoji = QStringLiteral("theme,question\n😀 и 🎉,Что?\n");
        QTest::newRow("UTF-16 LE, characters of two units")
            << utf16Of(emoji, true) << QList<QStringList>{{"theme", "question"}, {"😀 и 🎉", "Что?"}}
            << QStringLiteral("Кодировка файла: UTF-16");
    }

    void readsEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        QFETCH(QString, note);
        CsvReader reader(file(bytes));
        // The note is asked for before any record is read: the encoding has to be settled by then.
        QCOMPARE(reader.encodingNote(), note);
        QCOMPARE(readRecords(reader), records);
    }

    // Files larger than the pieces they are read in: a character of two
    // units across the first piece's end, and Windows-1251 all through.
    void readsEncodingsInPieces_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The 32,766 units before the emoji take 65,532 bytes, or 65,534 with the mark. That
        // leaves two bytes of the 65,536 for the first half of the pair; its second half opens the
        // next piece.
        const QString head = QStringLiteral("theme,question\r\nТема,");
        // The first piece is 64 KB with the 2-byte mark: its last unit is the
        // first half of the pair.
        const QString across = head + QString(32766 - head.size(), u'ж') + QStringLiteral("😀 конец");
        QTest::newRow("UTF-16 LE") << utf16Of(across + u'\n', true) << across.mid(head.size());
        QTest::newRow("UTF-16 BE") << utf16Of(across + u'\n', false) << across.mid(head.size());
        // One byte a letter in Windows-1251, so this single field runs through more than four
        // pieces of 64 KB.
        const QString long1251 = QString(300000, u'Ё') + QStringLiteral(" и ещё «слово»");
        QTest::newRow("Windows-1251") << windows1251Of(head + long1251 + u'\n') << long1251;
        // The mark and 65,532 bytes more: the first piece of 64 KB ends
        // inside the "я" after them.
        const QByteArray start = "\xEF\xBB\xBFtheme,question\nT,";
        // start is 20 bytes long, so 65,515 letters bring the file to 65,535 bytes and the first
        // byte of the "я" is the last one of the piece.
        const QString split = QString(65536 - 1 - start.size(), u'a') + QStringLiteral("я и ещё");
        QTest::newRow("UTF-8, a character across the first piece's end")
            << start + split.toUtf8() + '\n' << split;
        // UTF-8 to well past the first piece, then a byte that is not.
        const QString late = QString(200000, u'я');
        // The field compared is the ASCII one. The Cyrillic record after it has only to be read
        // without an error, which fails if the file is held to be UTF-8 on the strength of its
        // first piece.
        QTest::newRow("Windows-1251 after a long ASCII start")
            << QByteArray(200000, 'a').prepend("theme,question\nT,").append('\n') + windows1251Of(QStringLiteral("Т,") + late + u'\n')
            << QString(200000, u'a');
    }

    void readsEncodingsInPieces()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        CsvReader reader(file(bytes));
        const QList<QStringList> records = readRecords(reader);
        // Guards at(1) below: a result that is too short fails this row instead of reaching past
        // the end of the list.
        QVERIFY(records.size() >= 2);
        QCOMPARE(records.at(1).at(1), text);
    }

    void refusesOtherEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The two-argument arg() fills both places in one pass, so the "%1" put in for %1 stays as
        // the place for the path, while %2 becomes the line number.
        const QString neither = QStringLiteral("Файл «%1» не читается как текст ни в UTF-8, ни в Windows-1251, "
                                               "ни в UTF-16 (строка %2). ") + saveAdvice;
        const QString broken16 =
            QStringLiteral("Файл «%1» начинается с метки UTF-16, но дальше в нём не текст UTF-16. ") + saveAdvice;
        const QByteArray header = "theme,category,cost,question\n";
        // These bytes all stand for something in Windows-1251 too, but the case of the letters
        // comes out swapped: F4 C5 CD C1, "Тема" in KOI8-R, would read "фЕНБ". Being decodable is
        // therefore not enough to be accepted.
        QTest::newRow("KOI8-R") << header + "\xF4\xC5\xCD\xC1,\xE7\xCF\xD2\xCF\xC4,100,\xEB\xD4\xCF \xCF\xD3\xCE\xCF"
                                            "\xD7\xC1\xCC \xF0\xC5\xD4\xC5\xD2\xC2\xD5\xD2\xC7?\n"
                                << neither.arg(u"%1", u"2");
        // The literals are split because a hex escape swallows the hex digits after it: "\xE9"
        // joined to "e" would become one escape. Read as Windows-1251 the first word would be
        // "Cafй", a Russian letter inside a Latin word.
        QTest::newRow("Latin-1") << header + "Caf\xE9" ",Cr\xE8" "me br\xFB" "l\xE9" "e,100,Qu'est-ce?\n"
                                 << neither.arg(u"%1", u"2");
        QTest::newRow("UTF-8 and one byte of Windows-1251")
            << header + "Тема,Город,100,Где?\nТема,Город,200,\"Ещё\nвопрос\xB9\"\n" << neither.arg(u"%1", u"4");
        QTest::newRow("Windows-1251 with a control character")
            << header + windows1251Of(QStringLiteral("Тема,Город,100,Где?")) + "\x01\n" << neither.arg(u"%1", u"2");
        // The length is given because the bytes hold zeros, at which a plain C string would end.
        // After the mark come nine bytes, and the last has no partner to make a unit.
        QTest::newRow("UTF-16, an odd byte at the end") << QByteArray("\xFF\xFEt\0,\0x\0\n\0y", 11) << broken16;
        // 3D D8 is the unit D83D, the first half of a pair, and a plain "x" follows it where the
        // second half is due.
        QTest::newRow("UTF-16, half of a pair") << QByteArray("\xFF\xFEt\0\n\0\x3D\xD8x\0\n\0", 12) << broken16;
    }

    void refusesOtherEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = file(bytes);
        // The reader is made inside the lambda as well, since a refusal may come from its
        // constructor or only from reading on.
        QCOMPARE(errorOf([&] {
                     CsvReader reader(path);
                     readRecords(reader);
                 }),
                 message.arg(path));
    }

    // Faults that lie pieces into a file marked UTF-8 (so not read through
    // first) are named at their own line, as in the first piece.
    void refusesFaultsPastTheFirstPiece_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("message");
        const QString neither = QStringLiteral("Файл «%1» не читается как текст ни в UTF-8, ни в Windows-1251, "
                                               "ни в UTF-16 (строка %2). ") + saveAdvice;
        QTest::newRow("a byte that is not UTF-8") << QByteArray("Т,Где\xFF?\n") << neither.arg(u"%1", u"3002");
        QTest::newRow("in a quoted field of two lines")
            << QByteArray("Т,\"Где\nи \xD0\"\nТ,ещё\n") << neither.arg(u"%1", u"3003");
        // Nothing follows the D0, so no later byte shows the fault: it is found only by asking at
        // the end of the file whether a character is still open.
        QTest::newRow("a character cut off at the end") << QByteArray("Т,Где\xD0") << neither.arg(u"%1", u"3002");
        QTest::newRow("a NUL byte")
            << QByteArray("Т,ok\nТ,Где\0?\n", 16) << QStringLiteral("Строка 3003: файл не текстовый (в нём есть нулевые байты)");
    }

    void refusesFaultsPastTheFirstPiece()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, message);
        QByteArray bytes = "\xEF\xBB\xBFtheme,question\n";
        for (int i = 0; i < 3000; ++i)
            bytes += "Тема,Вопрос номер " + QByteArray::number(i) + " о чём-то важном\n";
        // The rows come to about 196,900 bytes against the 196,608 of three pieces, so there is
        // little to spare: shortening their text or their number fails here rather than quietly
        // moving the tail into an earlier piece.
        QVERIFY(bytes.size() > 3 * 64 * 1024);
        const QString path = file(bytes + tail);
        // The path is put in with replace() and not arg(), because the message about zero bytes
        // has no %1 and arg() would warn of that.
        QCOMPARE(errorOf([&] {
                     CsvReader reader(path);
                     readRecords(reader);
                 }),
                 QString(message).replace(QStringLiteral("%1"), path));
    }

    // The check of UTF-8 a word at a time says what one byte at a time says,
    // wherever a character falls in the word and wherever a piece ends.
    void utf8CheckByWords()
    {
        // Good characters of one to four bytes stand beside what UTF-8 forbids: overlong forms
        // such as C0 80 and E0 80 80, the surrogate ED A0 80, F4 90 80 80 beyond the last code
        // point, lone continuation bytes and a first byte without its second.
        const QByteArrayList pieces{"a", "\xD1\x8F", "\xC2\x80", "\xDF\xBF", "\xC0\x80", "\xC1\xBF", "\x80", "\xBF",
                                    "\xD0", "\xD0\xD0\x90", "\xE2\x82\xAC", "\xE0\x80\x80", "\xED\xA0\x80",
                                    "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", "\xFF", QByteArray("\0", 1)};
        // Nine paddings shift the text through all offsets within eight bytes and once past them.
        for (int pad = 0; pad < 9; ++pad) {
            for (const QByteArray &one : pieces) {
                for (const QByteArray &two : pieces) {
                    const QByteArray text = QByteArray(pad, 'x') + "\xD1\x8F\xD1\x8F" + one + "\xD0\x90\xD0\x90\xD0\x90" + two +
                                            QByteArray(9, 'x');
                    // One byte at a time: never a word.
                    Utf8Check bytewise;
                    // Counts the bytes taken before the first refusal. With no padding and "\x80"
                    // as the first piece, the four bytes of "яя" are taken and the fifth is not,
                    // so good is 4 and the check of the whole text must stop there too.
                    qsizetype good = 0;
                    while (good < text.size() && bytewise.add(text.sliced(good, 1)) == 1)
                        ++good;
                    Utf8Check whole;
                    QCOMPARE(whole.add(text), good);
                    // Taking all bytes is not yet validity: complete() must also say that no
                    // character is left open. Qt's own check serves as the independent judge.
                    QCOMPARE(good == text.size() && whole.complete(), QByteArrayView(text).isValidUtf8());
                    // Only texts without a fault are cut, at each place inside them. A cut within
                    // a character works only if the check carries its state from one add() to the
                    // next.
                    for (qsizetype cut = 1; good == text.size() && cut < text.size(); ++cut) {
                        Utf8Check inPieces;
                        QCOMPARE(inPieces.add(text.first(cut)), cut);
                        QCOMPARE(inPieces.add(text.sliced(cut)), text.size() - cut);
                    }
                }
            }
        }
    }

    void windows1251Table()
    {
        // 0x98 stands for no character and gives 0. Both cases of "ё" have entries of their own,
        // outside the runs C0 to DF and E0 to FF.
        const std::initializer_list<std::pair<unsigned char, char16_t>> landmarks{
            {0x41, u'A'}, {0x80, u'Ђ'}, {0x88, u'€'}, {0x97, u'—'}, {0x98, 0}, {0xA0, 0xA0}, {0xA8, u'Ё'},
            {0xAB, u'«'}, {0xB8, u'ё'}, {0xB9, u'№'}, {0xBB, u'»'}, {0xC0, u'А'}, {0xDF, u'Я'}, {0xE0, u'а'},
            {0xFF, u'я'}};
        for (const auto &[byte, character] : landmarks)
            QCOMPARE(windows1251::character(byte), character);
        QByteArray utf8;
        // The digit 5 is written as \x35 because a plain 5 would be taken into the escape before
        // it.
        windows1251::appendAsUtf8(utf8, "\xD2\xE5\xEC\xE0 \xB9\x35 \x88");
        QCOMPARE(QString::fromUtf8(utf8), QStringLiteral("Тема №5 €"));
    }

    void reasonsInRussian_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << ENOENT << QStringLiteral("нет такого файла или папки");
        QTest::newRow("no permission") << EACCES << QStringLiteral("нет прав доступа");
        QTest::newRow("not permitted") << EPERM << QStringLiteral("нет прав доступа");
        QTest::newRow("a folder") << EISDIR << QStringLiteral("это папка, а не файл");
        QTest::newRow("disk full") << ENOSPC << QStringLiteral("на диске нет места");
        QTest::newRow("read-only") << EROFS << QStringLiteral("диск доступен только для чтения");
        QTest::newRow("too large") << EFBIG << QStringLiteral("файл слишком велик");
        // No translation: the system's words.
        QTest::newRow("other") << EAGAIN << qt_error_string(EAGAIN);
    }

    void reasonsInRussian()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        // fileErrorReason is given the system's words, not the number, so the code is first turned
        // into text by the same Qt function that the untranslated row expects back.
        QCOMPARE(fileErrorReason(qt_error_string(code)), reason);
    }

    void namesFilesThatCannotBeOpened_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString dir = m_empty.path();
        QTest::newRow("missing") << false << dir + "/none.csv"
                                 << QStringLiteral("Не удалось открыть файл «%1/none.csv»: нет такого файла или папки").arg(dir);
        QTest::newRow("a folder") << false << dir
                                  << QStringLiteral("Не удалось открыть файл «%1»: это папка, а не файл").arg(dir);
        // The device has no end to reach, so the size limit must stop the reading while it runs.
        QTest::newRow("no end") << false << "/dev/zero"
                                << QStringLiteral("Файл «/dev/zero» слишком велик: можно не больше 50,0 МБ");
        QTest::newRow("write, missing folder")
            << true << dir + "/none/out.csv"
            << QStringLiteral("Не удалось создать файл «%1/none/out.csv»: нет такого файла или папки").arg(dir);
        QTest::newRow("write, a folder") << true << dir
                                         << QStringLiteral("Не удалось создать файл «%1»: это папка, а не файл").arg(dir);
        // /dev/full can be opened but refuses what is written, hence the message about writing and
        // not about creating.
        QTest::newRow("write, a full device")
            << true << "/dev/full" << QStringLiteral("Не удалось записать файл «/dev/full»: на диске нет места");
    }

    void namesFilesThatCannotBeOpened()
    {
        QFETCH(bool, writing);
        QFETCH(QString, path);
        QFETCH(QString, message);
        QVERIFY(isCharacterDevice("/dev/full"));
        // commit() belongs in the lambda: written text may be held back until then, and so may the
        // error.
        QCOMPARE(errorOf([&] {
                     if (writing) {
                         CsvWriter writer(path);
                         writer.write(QStringList{QStringLiteral("theme"), QStringLiteral("question")});
                         writer.commit();
                     } else {
                         CsvReader reader(path);
                         readRecords(reader);
                     }
                 }),
                 message);
        // A device is written in place, never replaced by a file.
        QVERIFY(isCharacterDevice("/dev/full"));
        // Hidden files are listed too, so that a temporary file left behind under a dotted name is
        // noticed.
        QCOMPARE(QDir(m_empty.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A device takes what is written: nothing is made beside it.
    void writesToADevice()
    {
        QVERIFY(isCharacterDevice("/dev/null"));
        CsvWriter writer(QStringLiteral("/dev/null"));
        writer.write(QStringList{QStringLiteral("theme")});
        writer.commit();
        QVERIFY(isCharacterDevice("/dev/null"));
    }
};

QTEST_GUILESS_MAIN(TestCsvFiles)
#include "tst_csv_files.moc"
