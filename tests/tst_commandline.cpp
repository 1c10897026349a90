// The built program's answers to its arguments and to a missing display, run
// as a host would run it.
#include "ProgramRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Drives the built binary from outside, so a check can rest on just three things: the exit status,
// standard output and standard error. Tests with a _data() partner run once per row, with QFETCH
// picking the columns by name. Expected lines are spelled out in full, so a change of wording in
// the program has to be made here as well.
class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // What the program did; its status is -2 when it made a base.
    using Run = ProgramRun;
    // Runs the program in an empty folder, `display` and `output` as runProgram() takes them.
    Run run(const QStringList &arguments, const QString &display, const QString &output = QString());

private slots:
    void helpAndVersionPrintAndExit_data();
    void helpAndVersionPrintAndExit();
    void versionNamesTheLicenceAndHome();
    void helpNamesTheExitStatuses();
    void aFullOutputIsAFailure_data();
    void aFullOutputIsAFailure();
    void showErrorSaysItAndEndsWithOne_data();
    void showErrorSaysItAndEndsWithOne();
    void otherArgumentsAreRefused_data();
    void otherArgumentsAreRefused();
    void noDisplayIsOneLineAndStatusOne_data();
    void noDisplayIsOneLineAndStatusOne();
};

TestCommandLine::Run TestCommandLine::run(const QStringList &arguments, const QString &display,
                                          const QString &output)
{
    // QTemporaryDir deletes its folder on return, so the look for base.mdb must happen in this
    // function, before the caller gets the result.
    QTemporaryDir dir;
    // TARVELLA_BINARY has to be a string literal, since QStringLiteral does not take a variable.
    Run result = runProgram(QStringLiteral(TARVELLA_BINARY), dir.path(), arguments, display, output);
    // No base was looked for, let alone made.
    if (QDir(dir.path()).exists(QStringLiteral("base.mdb")))
        result.status = -2;
    // A status of -2 replaces the real one, so a run that made a base fails its caller's
    // comparison with 0, 1 or 2 even if all its output was right.
    return result;
}

void TestCommandLine::helpAndVersionPrintAndExit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--help") << QStringList{"--help"} << QStringLiteral("Использование: tarvella [ПАРАМЕТР]");
    QTest::newRow("--version") << QStringList{"--version"} << QStringLiteral("tarvella (Тарвелла) " TARVELLA_VERSION);
    // With both commands given the earlier one answers: --version leads, so its line is expected
    // instead of the usage line.
    QTest::newRow("the first of both") << QStringList{"--version", "--help"}
                                       << QStringLiteral("tarvella (Тарвелла) " TARVELLA_VERSION);
}

void TestCommandLine::helpAndVersionPrintAndExit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    // Once on the offscreen platform and once with an empty display: the answer must be the same,
    // so printing may not depend on a display.
    for (const QString display : {"offscreen", ""}) {
        const Run r = run(arguments, display);
        QCOMPARE(r.status, 0);
        // Section 0 to 0 is the text before the first line break; the lines after it are left to
        // the tests below.
        QCOMPARE(r.out.section(u'\n', 0, 0), firstLine);
        QVERIFY(r.out.endsWith(u'\n'));
        // A null QString equals an empty one in QCOMPARE, so this demands a silent standard error.
        QCOMPARE(r.err, QString());
    }
}

void TestCommandLine::versionNamesTheLicenceAndHome()
{
    const Run r = run({QStringLiteral("--version")}, QString());
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n');
    // contains() on a list matches whole entries: the sentence must fill a line by itself, though
    // its place among the lines is free.
    QVERIFY2(lines.contains(QStringLiteral("Лицензия GPLv3+: GNU GPL версии 3 или более поздней "
                                           "<https://gnu.org/licenses/gpl.html>.")), qPrintable(r.out));
    QVERIFY2(lines.contains(QStringLiteral("Домашняя страница: <" TARVELLA_HOMEPAGE ">")), qPrintable(r.out));
}

// The statuses the help names are the program's: nothing about drivers it no longer loads.
void TestCommandLine::helpNamesTheExitStatuses()
{
    const Run r = run({QStringLiteral("--help")}, QString());
    QCOMPARE(r.status, 0);
    // The two leading line breaks demand an empty line before the paragraph, and endsWith() that
    // nothing follows it. Rewrapping the paragraph fails here too.
    QVERIFY2(r.out.endsWith(QStringLiteral(
                 "\n\nКод завершения: 0 после выхода из игры или выполненной команды; 1, если нет\n"
                 "дисплея или импорт, выгрузка либо копирование базы не удались; 2 при\n"
                 "неверных аргументах.\n")),
             qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("драйвер")) && !r.out.contains(QStringLiteral("Qt")), qPrintable(r.out));
}

void TestCommandLine::aFullOutputIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("--version") << QStringList{"--version"};
}

// A text that never reached its reader is no success.
void TestCommandLine::aFullOutputIsAFailure()
{
    QFETCH(QStringList, arguments);
    // /dev/full is a Linux device that opens normally and then refuses writes with "no space
    // left". The error therefore shows up when the text is written or flushed, and a program that
    // ignored that result would end with 0.
    const Run r = run(arguments, QString(), QStringLiteral("/dev/full"));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("tarvella: не удалось вывести текст: на устройстве нет места\n"));
}

void TestCommandLine::showErrorSaysItAndEndsWithOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    // Holds markup and a line break on purpose: on standard error the tags must come out as plain
    // characters and both lines must arrive.
    const QString text = QStringLiteral("Не удалось создать папку игры «/x/<b>y</b>».\nСделайте вот что.");
    QTest::newRow("separate") << QStringList{"--show-error", text} << text;
    QTest::newRow("joined") << QStringList{"--show-error=" + text} << text;
    // 2000 letters is the longest text accepted; the row "show-error too long" below goes one
    // over.
    QTest::newRow("longest") << QStringList{"--show-error", QString(2000, u'я')} << QString(2000, u'я');
}

// The launcher's way to say why the game cannot start: the text on standard
// error, one box (on the offscreen platform shown and closed at once), status 1.
void TestCommandLine::showErrorSaysItAndEndsWithOne()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    for (const QString display : {"offscreen", ""}) {
        const Run r = run(arguments, display);
        QCOMPARE(r.status, 1);
        // On the offscreen platform just the beginning is fixed, because more lines may follow the
        // text there.
        QVERIFY2(r.err.startsWith(QStringLiteral("tarvella: ") + text + u'\n'), qPrintable(r.err));
        // Without a display nothing may follow, so the whole of standard error is compared.
        if (display.isEmpty())
            QCOMPARE(r.err, QStringLiteral("tarvella: ") + text + u'\n');
        QCOMPARE(r.out, QString());
    }
}

void TestCommandLine::otherArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::newRow("unknown option") << QStringList{"--fullscreen"}
        << QStringLiteral("tarvella: неизвестный параметр «--fullscreen»; справка: tarvella --help\n");
    QTest::newRow("short option") << QStringList{"-h"}
        << QStringLiteral("tarvella: неизвестный параметр «-h»; справка: tarvella --help\n");
    // QGuiApplication would normally take -platform and its value out of the arguments. Here it is
    // refused like any unknown option, and the message names the option, not the value after it.
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen"}
        << QStringLiteral("tarvella: неизвестный параметр «-platform»; справка: tarvella --help\n");
    QTest::newRow("a file") << QStringList{"base.mdb"}
        << QStringLiteral("tarvella: лишний аргумент «base.mdb»; справка: tarvella --help\n");
    QTest::newRow("help with a value") << QStringList{"--help=1"}
        << QStringLiteral("tarvella: неизвестный параметр «--help=1»; справка: tarvella --help\n");
    // A valid --help does not end the checking: the later argument is still found and nothing is
    // printed as help. Compare "--version --help" above, where both are known and the first one
    // answers.
    QTest::newRow("help, then an unknown option") << QStringList{"--help", "--bogus"}
        << QStringLiteral("tarvella: неизвестный параметр «--bogus»; справка: tarvella --help\n");
    QTest::newRow("import without a file") << QStringList{"--import"}
        << QStringLiteral("tarvella: после --import нужно указать имя файла; справка: tarvella --help\n");
    QTest::newRow("import and export at once") << QStringList{"--import", "a.csv", "--export", "b.csv"}
        << QStringLiteral("tarvella: укажите что-то одно: --import или --export; справка: tarvella --help\n");
    QTest::newRow("theme not a number") << QStringList{"--export", "out.csv", "--theme", "x"}
        << QStringLiteral("tarvella: номер темы «x» — не целое число; справка: tarvella --help\n");
    // The number 3 is well formed, so what is refused here is the combination with --import.
    QTest::newRow("theme for an import") << QStringList{"--import", "in.csv", "--theme=3"}
        << QStringLiteral("tarvella: --theme относится только к --export; справка: tarvella --help\n");
    QTest::newRow("export, then an unknown option") << QStringList{"--export", "out.csv", "--fast"}
        << QStringLiteral("tarvella: неизвестный параметр «--fast»; справка: tarvella --help\n");
    QTest::newRow("show-error without a text") << QStringList{"--show-error"}
        << QStringLiteral("tarvella: после --show-error нужно указать текст; справка: tarvella --help\n");
    // An empty value after the equals sign gets the same answer as no value at all.
    QTest::newRow("show-error with an empty text") << QStringList{"--show-error="}
        << QStringLiteral("tarvella: после --show-error нужно указать текст; справка: tarvella --help\n");
    QTest::newRow("show-error and more") << QStringList{"--show-error", "текст", "--import", "a.csv"}
        << QStringLiteral("tarvella: --show-error не сочетается с другими аргументами; справка: tarvella --help\n");
    // --show-error is known in first place but not behind --help, where it is reported as an
    // unknown option.
    QTest::newRow("show-error after another") << QStringList{"--help", "--show-error", "текст"}
        << QStringLiteral("tarvella: неизвестный параметр «--show-error»; справка: tarvella --help\n");
    // 2001 letters, one more than the longest text accepted. The Cyrillic letter takes two bytes
    // in UTF-8, so a limit counted in bytes would already have refused the 2000 of the accepted
    // row.
    QTest::newRow("show-error too long") << QStringList{"--show-error", QString(2001, u'я')}
        << QStringLiteral("tarvella: текст после --show-error длиннее 2000 знаков; справка: tarvella --help\n");
}

void TestCommandLine::otherArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    // Wrong arguments give status 2 even with no display, which by itself would give 1, so they
    // must be judged before a display is looked for.
    for (const QString display : {"offscreen", ""}) {
        const Run r = run(arguments, display);
        QCOMPARE(r.status, 2);
        // Exact equality: a second line, for instance a warning from Qt, would fail the row.
        QCOMPARE(r.err, line);
        QCOMPARE(r.out, QString());
    }
}

void TestCommandLine::noDisplayIsOneLineAndStatusOne_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("line");
    // A null display stands for neither variable being set, and the message names both of them.
    QTest::newRow("none set") << QString()
        << QStringLiteral("tarvella: нет дисплея (не заданы DISPLAY и WAYLAND_DISPLAY): "
                          "запустите игру в графическом сеансе\n");
    // A display that nobody serves: Qt's platform plugin fails to start.
    QTest::newRow("unreachable") << QStringLiteral(":97531")
        << QStringLiteral("tarvella: не удалось подключиться к дисплею «:97531»: "
                          "запустите игру в графическом сеансе\n");
}

void TestCommandLine::noDisplayIsOneLineAndStatusOne()
{
    QFETCH(QString, display);
    QFETCH(QString, line);
    // No arguments means starting the game itself, the one case in this class that goes on to need
    // a display.
    const Run r = run({}, display);
    QCOMPARE(r.status, 1);  // ended by itself: no abort, no crash
    QCOMPARE(r.err, line);
    QCOMPARE(r.out, QString());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
