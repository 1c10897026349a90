/*
 * Runs the built program as a child process and judges it as a script would, by exit status,
 * standard output and standard error, and then by what it left on disk. Each test makes a TestBase
 * of its own, usually filled with the same two themes, and starts the program in that folder, so
 * plain file names in the arguments land beside the base. Exports are compared byte for byte with
 * the expected text, imports by querying the base afterwards. Where an import must be refused, a
 * hash of the base taken before the run has to match the one after it.
 */
#include "PackFiles.h"
#include "ProgramRun.h"
#include "TestBase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {
using Run = ProgramRun;

// The built program in the test's folder, with no display to open a window on:
// a window would end it with an error.
Run run(const QString &dir, const QStringList &args)
{
    // TARVELLA_PROGRAM has to expand to a string literal, since QStringLiteral takes nothing else.
    return runProgram(QStringLiteral(TARVELLA_PROGRAM), dir, args);
}

// A missing path gives false, as does a regular file that has taken the device's name.
bool isCharacterDevice(const char *path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// Each theme has one category with one question, so an export of one theme must leave out exactly
// half. The second answer holds a comma, to make the CSV writer quote it, and the two last values,
// 1 and 0, show up as in_play.
const QString rows = QStringLiteral(
    "INSERT INTO Themes VALUES (1, 'История');\n"
    "INSERT INTO Themes VALUES (2, 'Наука');\n"
    "INSERT INTO Categories VALUES (1, 'Россия', 1);\n"
    "INSERT INTO Categories VALUES (2, 'Физика', 2);\n"
    "INSERT INTO Questions VALUES (1, 'Кто основал Петербург?', 1, NULL, 200, 'Пётр I', 1);\n"
    "INSERT INTO Questions VALUES (2, 'Что такое ом?', 2, NULL, 100, 'Единица, сопротивления', 0);\n");

// The byte order mark and the header belong to this part, so it is the whole file for theme 1 and,
// followed by the next constant, the whole file for both themes.
const QByteArray history = "\xEF\xBB\xBFtheme,category,cost,question,answer,in_play\r\n"
                           "История,Россия,200,Кто основал Петербург?,Пётр I,1\r\n";
// Only a row, with no header, so that it can be appended. The quotes are needed because the answer
// has a comma in it.
const QByteArray science = "Наука,Физика,100,Что такое ом?,\"Единица, сопротивления\",0\r\n";
}

// tarvella --import FILE / --export FILE [--theme ID], run as a script would.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // libpq and the twenty libraries it brings are loaded for a server base
    // only: a base in a file never pays for them at start-up.
    void aFileBaseNeverLoadsTheServersLibrary()
    {
        // LD_DEBUG=libs makes the dynamic loader report each library it looks for on standard
        // error. The shell sets it for the program alone, and the path passed after the script
        // arrives as $0, so it needs no quoting inside the script.
        TestBase base;
        base.create(TestBase::schema() + rows);
        const Run r = runProgram(QStringLiteral("/bin/sh"), base.dir(),
                                 {QStringLiteral("-c"), QStringLiteral("LD_DEBUG=libs exec \"$0\" --export all.csv"),
                                  QStringLiteral(TARVELLA_PROGRAM)});
        QCOMPARE(r.status, 0);
        // The dynamic loader's own account of what it loaded.
        QVERIFY2(r.err.contains(QStringLiteral("libsqlite3.so")), qPrintable(r.err.left(2000)));
        // Finding no libpq proves something only because the check above found SQLite in the same
        // report; an empty report would pass this line by itself. The message is cut to 2000
        // characters, so the line in question may lie beyond it.
        QVERIFY2(!r.err.contains(QStringLiteral("libpq.so")), qPrintable(r.err.left(2000)));
    }

    void exportsAllAndOneTheme()
    {
        // The totals are checked as whole sentences, which also covers the Russian endings: 2
        // темы, 2 вопроса here, 1 тема, 1 вопрос for the single theme.
        TestBase base;
        base.create(TestBase::schema() + rows);
        Run r = run(base.dir(), {QStringLiteral("--export"), QStringLiteral("all.csv")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Выгружено в «all.csv»: 2 темы, 2 категории, 2 вопроса\n"));
        QCOMPARE(fileContents(base.dir() + QStringLiteral("/all.csv")), history + science);

        r = run(base.dir(), {QStringLiteral("--export"), QStringLiteral("one.csv"), QStringLiteral("--theme"),
                             QStringLiteral("1")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Выгружено в «one.csv»: 1 тема, 1 категория, 1 вопрос\n"));
        QCOMPARE(fileContents(base.dir() + QStringLiteral("/one.csv")), history);
    }

    void imports()
    {
        // The file uses semicolons and has no answer or in_play column, and both must be accepted.
        TestBase base;
        base.create(TestBase::schema() + rows);
        QFile f(base.dir() + QStringLiteral("/in.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("theme;category;cost;question\nистория;Россия;300;Когда?\nНовая;Новая;1;Что?\n");
        // The text may still be in QFile's buffer until the close, so this has to come before the
        // program reads the file.
        f.close();
        const Run r = run(base.dir(), {QStringLiteral("--import"), QStringLiteral("in.csv")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // "история" is taken for the stored "История" in spite of its small letter, so only
        // "Новая" is a new theme and a new category, while both questions are added.
        QCOMPARE(r.out, QStringLiteral("Добавлено из «in.csv»: 1 тема, 1 категория, 2 вопроса\n"));
        // Россия had one question and gets a second; the themes go from two to three.
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions where category_id = 1")).toInt(), 2);
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Themes")).toInt(), 3);
    }

    // An empty "file" means that no in.csv is written, and "err" is only the beginning of the
    // expected message.
    void failsWithTheFirstError_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("err");
        QTest::newRow("bad cost") << QStringList{"--import", "in.csv"}
                                  << QByteArray("theme,category,cost,question\nТ,К,1,В\nТ,К,сто,В\n")
                                  << QStringLiteral("tarvella: Строка 3, столбец cost: «сто» — не целое число\n");
        QTest::newRow("missing file") << QStringList{"--import", "none.csv"} << QByteArray()
                                      << QStringLiteral("tarvella: Не удалось открыть файл «none.csv»: "
                                                        "нет такого файла или папки\n");
        // Reading /dev/zero never comes to an end, so the limit has to work on what is read and
        // cannot wait for the end of the file.
        QTest::newRow("a device without end") << QStringList{"--import", "/dev/zero"} << QByteArray()
                                              << QStringLiteral("tarvella: Файл «/dev/zero» слишком велик: "
                                                                "можно не больше 50,0 МБ\n");
        // On Linux each write to /dev/full fails with "no space left", which stands in for a full
        // disk.
        QTest::newRow("a full device") << QStringList{"--export", "/dev/full"} << QByteArray()
                                       << QStringLiteral("tarvella: Не удалось записать файл «/dev/full»: "
                                                         "на диске нет места\n");
        QTest::newRow("missing theme") << QStringList{"--export", "out.csv", "--theme", "9"} << QByteArray()
                                       << QStringLiteral("tarvella: Темы с номером 9 в базе нет\n");
    }

    void failsWithTheFirstError()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, file);
        QFETCH(QString, err);
        TestBase base;
        base.create(TestBase::schema() + rows);
        // The QFile lives only in this block; leaving it closes the file and writes out its buffer
        // before the program starts.
        if (!file.isEmpty()) {
            QFile f(base.dir() + QStringLiteral("/in.csv"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        const QByteArray before = fileHash(base.basePath());
        // Checked before the run as well, so that the same check at the end can only fail because
        // of the program.
        QVERIFY(isCharacterDevice("/dev/full"));
        const Run r = run(base.dir(), args);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QCOMPARE(fileHash(base.basePath()), before);
        // For the missing theme this shows that the error comes without an empty out.csv left
        // behind.
        QVERIFY(!QFile::exists(base.dir() + QStringLiteral("/out.csv")));
        // Written in place, never replaced by a file of the name.
        QVERIFY(isCharacterDevice("/dev/full"));
    }

    // A disk that takes no more (here a limit on the size of files written):
    // the export fails, and the file it was to replace stays as it was.
    void failedWriteKeepsTheOldFile()
    {
        // The export has to outgrow the limit. A POSIX shell counts ulimit -f in blocks of 512
        // bytes, so 32 of them are 16 KiB, while 2000 rows of over 40 bytes each, Cyrillic letters
        // taking two, come to more than 80 KB.
        TestBase base;
        QString sql = TestBase::schema() + rows;
        for (int i = 0; i < 2000; ++i)
            sql += QStringLiteral("INSERT INTO Questions (q_text, category_id, q_cost) VALUES ('Вопрос %1', 1, 100);\n").arg(i);
        base.create(sql);
        const QString out = base.dir() + QStringLiteral("/out.csv");
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("theme,category,cost,question\r\nСтарая,Тема,1,Вопрос\r\n");
        f.close();
        // Taken from the file to be replaced, not from the base: the old content must outlive the
        // failed export.
        const QByteArray before = fileHash(out);
        // Ignored, SIGXFSZ makes the write fail with EFBIG instead of ending the program.
        const Run r = runProgram(QStringLiteral("/bin/sh"), base.dir(),
                                 {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 32; exec \"$0\" --export out.csv"),
                                  QStringLiteral(TARVELLA_PROGRAM)});
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("tarvella: Не удалось записать файл «out.csv»: файл слишком велик\n"));
        QCOMPARE(r.status, 1);
        QCOMPARE(fileHash(out), before);
        // Hidden files are listed too, so a half-written temporary file left in the folder would
        // show up here.
        QCOMPARE(QDir(base.dir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("base.mdb"), QStringLiteral("out.csv")}));
    }

    // Windows-1251, as a spreadsheet program in a Russian locale saves "CSV".
    void importsWindows1251()
    {
        TestBase base;
        base.create(TestBase::schema() + rows);
        // The bytes cannot be read as UTF-8: C8 would begin a pair there, and F1 is not a byte
        // that may follow it. That leaves the program to recognise the older encoding without
        // being told.
        QFile f(base.dir() + QStringLiteral("/in.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "theme;category;cost;question\nИстория;Россия;300;Когда?"
        f.write("theme;category;cost;question\r\n\xC8\xF1\xF2\xEE\xF0\xE8\xFF;\xD0\xEE\xF1\xF1\xE8\xFF;300;"
                "\xCA\xEE\xE3\xE4\xE0?\r\n");
        f.close();
        const Run r = run(base.dir(), {QStringLiteral("--import"), QStringLiteral("in.csv")});
        QCOMPARE(r.err, QString());
        // No new theme or category means that the decoded names matched the stored ones. The
        // second line of output is absent from the UTF-8 import above.
        QCOMPARE(r.out, QStringLiteral("Добавлено из «in.csv»: 0 тем, 0 категорий, 1 вопрос\n"
                                       "Кодировка файла: Windows-1251\n"));
        QCOMPARE(r.status, 0);
        // The stored questions cost 200 and 100, so 300 finds the imported one alone.
        QCOMPARE(base.scalar(QStringLiteral("select q_text from Questions where q_cost = 300")).toString(),
                 QStringLiteral("Когда?"));
    }

    // A pack: the report on standard output, then what was added.
    void importsAPack()
    {
        // The pack has one good question and one whose only content is HTML and whose answer is
        // empty, to bring out a line in the report.
        TestBase base;
        base.create(TestBase::schema() + rows);
        packs::write(base.dir() + QStringLiteral("/p.siq"),
                     packs::v5(packs::round(QStringLiteral("Р"), packs::theme(QStringLiteral("Кино"),
                         packs::question({QStringLiteral("Кто снял?")}, QStringLiteral("Тарковский"), 300)
                         + packs::question(QStringLiteral("<params><param name=\"question\"><item type=\"html\">x</item>"
                                                          "</param></params><right/>"), 400))),
                               QStringLiteral("Фильмы")));
        const Run r = run(base.dir(), {QStringLiteral("--import"), QStringLiteral("p.siq")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // The HTML question is reported but still counted among the two added: its content is left
        // behind, not the question.
        QCOMPARE(r.out, QStringLiteral("Пакет «Фильмы»: 1 раунд.\n"
                                       "Будет добавлено: 1 тема, 1 категория, 2 вопроса\n"
                                       "Не войдёт или изменится (1):\n"
                                       "— раунд «Р», тема «Кино», вопрос 2: HTML не переносится\n"
                                       "Добавлено из «p.siq»: 1 тема, 1 категория, 2 вопроса\n"));
        // The category bears the name of the pack's theme, Кино. Ordered by q_id, the answers come
        // in the pack's order, and the empty one is stored as NULL, not as an empty text.
        QCOMPARE(base.column(QStringLiteral("select q_answer from Questions where category_id = "
                                            "(select cat_id from Categories where cat_name = 'Кино') order by q_id")),
                 QVariantList({QStringLiteral("Тарковский"), QVariant()}));
    }

    // A pack of every theme or of one, as the editor writes them.
    void exportsAPack()
    {
        // The options are those of the CSV export; only the ending of the file name differs, and
        // with it the format.
        TestBase base;
        base.create(TestBase::schema() + rows);
        Run r = run(base.dir(), {QStringLiteral("--export"), QStringLiteral("all.siq")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("Выгружено в «all.siq»: 2 темы, 2 категории, 2 вопроса\n"));
        QCOMPARE(r.status, 0);
        r = run(base.dir(), {QStringLiteral("--export"), QStringLiteral("one.siq"), QStringLiteral("--theme"),
                             QStringLiteral("2")});
        QCOMPARE(r.out, QStringLiteral("Выгружено в «one.siq»: 1 тема, 1 категория, 1 вопрос\n"));
        // Read back into the same base: the theme of the one pack is the same theme.
        r = run(base.dir(), {QStringLiteral("--import"), QStringLiteral("one.siq")});
        // The theme and category are found by name and not made again, but the question is added a
        // second time: the category Физика goes from one question to two.
        QCOMPARE(r.status, 0);
        // Only the end is compared, because the report on the pack is printed before this line.
        QVERIFY2(r.out.endsWith(QStringLiteral("Добавлено из «one.siq»: 0 тем, 0 категорий, 1 вопрос\n")), qPrintable(r.out));
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions where category_id = 2")).toInt(), 2);
    }

    // A pack refused: its reason on standard error, status 1, the base as it was.
    void refusesAHostilePack()
    {
        // The pack has no rounds, only one extra entry whose name climbs two folders up. That name
        // alone must have the pack refused.
        TestBase base;
        base.create(TestBase::schema() + rows);
        packs::write(base.dir() + QStringLiteral("/p.siq"), packs::v5(QString()),
                     {{QStringLiteral("../../escape.sh"), "#!/bin/sh"}});
        const QByteArray before = fileHash(base.basePath());
        const Run r = run(base.dir(), {QStringLiteral("--import"), QStringLiteral("p.siq")});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("tarvella: Пакет «p.siq» не принят: имя файла «../../escape.sh» "
                                       "указывает за пределы пакета\n"));
        QCOMPARE(fileHash(base.basePath()), before);
        // The path is worked out from the base's folder, where the entry would have landed had its
        // name been followed.
        QVERIFY(!QFile::exists(QDir(base.dir()).filePath(QStringLiteral("../../escape.sh"))));
    }

    void withoutABaseMakesNone()
    {
        // create() is not called, so the folder exists but holds no base. SQLite makes a missing
        // file when it opens one for writing, so the program has to notice the absence itself and
        // leave neither a base nor an export.
        TestBase base;
        const Run r = run(base.dir(), {QStringLiteral("--export"), QStringLiteral("out.csv")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("tarvella: ")), qPrintable(r.err));
        QVERIFY(!QFile::exists(base.basePath()));
        QVERIFY(!QFile::exists(base.dir() + QStringLiteral("/out.csv")));
    }
};

// The test needs no display of its own either: the windows, if there were any, would be the
// child's.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
