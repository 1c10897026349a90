// The built program's answers to its arguments and to a missing display, run
// as a host would run it.
#include "ProgramRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // What the program did; its status is -2 when it made a base.
    using Run = ProgramRun;
    // Runs the program in an empty folder, `display` as runProgram() takes it.
    Run run(const QStringList &arguments, const QString &display);

private slots:
    void helpAndVersionPrintAndExit_data();
    void helpAndVersionPrintAndExit();
    void otherArgumentsAreRefused_data();
    void otherArgumentsAreRefused();
    void noDisplayIsOneLineAndStatusOne_data();
    void noDisplayIsOneLineAndStatusOne();
};

TestCommandLine::Run TestCommandLine::run(const QStringList &arguments, const QString &display)
{
    QTemporaryDir dir;
    Run result = runProgram(QStringLiteral(TARVELLA_BINARY), dir.path(), arguments, display);
    // No base was looked for, let alone made.
    if (QDir(dir.path()).exists(QStringLiteral("base.mdb")))
        result.status = -2;
    return result;
}

void TestCommandLine::helpAndVersionPrintAndExit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--help") << QStringList{"--help"} << QStringLiteral("Использование: tarvella [ПАРАМЕТР]");
    QTest::newRow("--version") << QStringList{"--version"} << QStringLiteral("tarvella (Тарвелла) " TARVELLA_VERSION);
    QTest::newRow("the first of both") << QStringList{"--version", "--help"}
                                       << QStringLiteral("tarvella (Тарвелла) " TARVELLA_VERSION);
}

void TestCommandLine::helpAndVersionPrintAndExit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    for (const QString display : {"offscreen", ""}) {
        const Run r = run(arguments, display);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.section(u'\n', 0, 0), firstLine);
        QVERIFY(r.out.endsWith(u'\n'));
        QCOMPARE(r.err, QString());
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
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen"}
        << QStringLiteral("tarvella: неизвестный параметр «-platform»; справка: tarvella --help\n");
    QTest::newRow("a file") << QStringList{"base.mdb"}
        << QStringLiteral("tarvella: лишний аргумент «base.mdb»; справка: tarvella --help\n");
    QTest::newRow("help with a value") << QStringList{"--help=1"}
        << QStringLiteral("tarvella: неизвестный параметр «--help=1»; справка: tarvella --help\n");
    QTest::newRow("help, then an unknown option") << QStringList{"--help", "--bogus"}
        << QStringLiteral("tarvella: неизвестный параметр «--bogus»; справка: tarvella --help\n");
    QTest::newRow("import without a file") << QStringList{"--import"}
        << QStringLiteral("tarvella: после --import нужно указать имя файла; справка: tarvella --help\n");
    QTest::newRow("import and export at once") << QStringList{"--import", "a.csv", "--export", "b.csv"}
        << QStringLiteral("tarvella: укажите что-то одно: --import или --export; справка: tarvella --help\n");
    QTest::newRow("theme not a number") << QStringList{"--export", "out.csv", "--theme", "x"}
        << QStringLiteral("tarvella: номер темы «x» — не целое число; справка: tarvella --help\n");
    QTest::newRow("theme for an import") << QStringList{"--import", "in.csv", "--theme=3"}
        << QStringLiteral("tarvella: --theme относится только к --export; справка: tarvella --help\n");
    QTest::newRow("export, then an unknown option") << QStringList{"--export", "out.csv", "--fast"}
        << QStringLiteral("tarvella: неизвестный параметр «--fast»; справка: tarvella --help\n");
}

void TestCommandLine::otherArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    for (const QString display : {"offscreen", ""}) {
        const Run r = run(arguments, display);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, line);
        QCOMPARE(r.out, QString());
    }
}

void TestCommandLine::noDisplayIsOneLineAndStatusOne_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("line");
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
    const Run r = run({}, display);
    QCOMPARE(r.status, 1);  // ended by itself: no abort, no crash
    QCOMPARE(r.err, line);
    QCOMPARE(r.out, QString());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
