// Where the base is: --base and --copy-base on the command line, the choice
// kept for the next start without a password, and "Файл" → "Открыть базу…".
#include "BoxRecorder.h"
#include "CsvFiles.h"
#include "TestBase.h"
#include "TestServer.h"

#include "app/CommandLine.h"
#include "base/Connection.h"
#include "base/Table.h"
#include "ui/BaseChoice.h"
#include "ui/BaseDialog.h"
#include "ui/EditorWindow.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (100, 'Самая длинная река?', 10, 100);\n");

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The built program in `dir`, without a display, with the settings of `config`.
Run run(const QString &dir, const QString &config, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARVELLA_PROGRAM), args);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// What the game says on standard error at start about the base it plays,
// started in `dir` with the settings of `config` on the offscreen platform;
// it is ended once it has said it. All it said when it never did.
QString startLine(const QString &dir, const QString &config, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TARVELLA_PROGRAM), args);
    static const QRegularExpression line(QStringLiteral("^Тарвелла играет с базой [^\n]*\n"),
                                         QRegularExpression::MultilineOption);
    QString said;
    QRegularExpressionMatch found;
    while (!(found = line.match(said)).hasMatch() && process.waitForReadyRead(30000))
        said += QString::fromUtf8(process.readAll());
    process.kill();
    process.waitForFinished();
    return found.hasMatch() ? found.captured(0).trimmed() : said;
}

QByteArray settingsFile()
{
    return fileContents(QSettings(QStringLiteral("tarvella"), QStringLiteral("tarvella")).fileName());
}

} // namespace

class TestBaseChoice : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings(QStringLiteral("tarvella"), QStringLiteral("tarvella")).clear(); }
    void locationSaysWhatItIs_data();
    void locationSaysWhatItIs();
    void optionsAreRead_data();
    void optionsAreRead();
    void choiceIsKeptWithoutPassword_data();
    void choiceIsKeptWithoutPassword();
    void startSaysWhichBaseItPlays_data();
    void startSaysWhichBaseItPlays();
    void copyCommandPutsTheBaseOnTheServer();
    void openBaseSwitchesTheWindows();
    void openBaseKeepsTheBaseThatOpens();
    void dialogRefusesAPasswordAndBrowses();
};

void TestBaseChoice::locationSaysWhatItIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("typed");   // shown of what was written
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("shown");   // in messages
    QTest::addColumn<QStringList>("passwords");
    const QString here = QDir::current().absoluteFilePath(QStringLiteral("quiz.mdb"));
    QTest::newRow("a file") << "quiz.mdb" << false << "quiz.mdb" << here << QDir::toNativeSeparators(here) << QStringList();
    QTest::newRow("a file named like a URI's user")
        << "club:s3cret@db" << false << "club:s3cret@db" << QDir::current().absoluteFilePath("club:s3cret@db")
        << QDir::toNativeSeparators(QDir::current().absoluteFilePath("club:s3cret@db")) << QStringList();
    QTest::newRow("a server") << "postgresql://club@db.example:5433/quiz" << true
                              << "postgresql://club@db.example:5433/quiz" << "postgresql://club@db.example:5433/quiz"
                              << "quiz на сервере db.example:5433" << QStringList();
    QTest::newRow("passwords in both places")
        << "postgres://club:s3cret@db/quiz?sslmode=require&password=other" << true
        << "postgres://club@db/quiz?sslmode=require" << "postgres://club@db/quiz?sslmode=require"
        << "quiz на сервере db:5432" << QStringList{"s3cret", "other"};
}

void TestBaseChoice::locationSaysWhatItIs()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, shown);
    QFETCH(QStringList, passwords);
    const BaseLocation location(text);
    QCOMPARE(location.isServer(), server);
    QCOMPARE(location.kind(), server ? BaseLocation::Kind::Server : BaseLocation::Kind::File);
    QCOMPARE(location.connectText(), text);  // for connecting, whole
    QCOMPARE(location.typed(), typed);
    QCOMPARE(location.kept(), kept);
    QCOMPARE(location.shown(), shown);
    QCOMPARE(location.passwords(), passwords);
    QVERIFY(!location.isDefault());
    QVERIFY(BaseLocation().isDefault());
    QCOMPARE(BaseLocation().connectText(), QStringLiteral("base.mdb"));
}

void TestBaseChoice::optionsAreRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("base");   // "-" for none
    QTest::addColumn<QString>("detail"); // the file and target, or the refusal
    using A = CommandLine::Action;
    QTest::newRow("--base") << QStringList{"--base", "postgresql://club@db/quiz"} << int(A::Play)
                            << "postgresql://club@db/quiz" << "";
    QTest::newRow("--base=") << QStringList{"--base=quiz.mdb"} << int(A::Play) << "quiz.mdb" << "";
    QTest::newRow("--base with --import") << QStringList{"--import", "q.csv", "--base", "x.mdb"} << int(A::Import)
                                          << "x.mdb" << "q.csv";
    QTest::newRow("--base without a value")
        << QStringList{"--base"} << int(A::Refused) << "-" << "после --base нужно указать файл базы или адрес сервера";
    QTest::newRow("--copy-base") << QStringList{"--copy-base", "base.mdb", "postgresql:///quiz"} << int(A::CopyBase)
                                 << "-" << "base.mdb>postgresql:///quiz";
    QTest::newRow("--copy-base with one base")
        << QStringList{"--copy-base", "base.mdb"} << int(A::Refused) << "-"
        << "после --copy-base нужно указать, откуда и куда копировать базу";
    QTest::newRow("--copy-base and --import")
        << QStringList{"--copy-base", "a", "b", "--import", "q.csv"} << int(A::Refused) << "-"
        << "--copy-base не сочетается с --import и --export";
    QTest::newRow("--import and --copy-base")
        << QStringList{"--import", "q.csv", "--copy-base", "a", "b"} << int(A::Refused) << "-"
        << "--copy-base не сочетается с --import и --export";
    QTest::newRow("--copy-base and --base")
        << QStringList{"--base", "x.mdb", "--copy-base", "a", "b"} << int(A::Refused) << "-"
        << "--copy-base сам называет обе базы: --base к нему не нужен";
}

void TestBaseChoice::optionsAreRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, base);
    QFETCH(QString, detail);
    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.base ? line.base->connectText() : QStringLiteral("-"), base);
    if (line.action == CommandLine::Action::Refused)
        QCOMPARE(line.error, detail);
    else if (line.action == CommandLine::Action::CopyBase)
        QCOMPARE(line.source.connectText() + u'>' + line.target.connectText(), detail);
    else if (!detail.isEmpty())
        QCOMPARE(line.file, detail);
}

void TestBaseChoice::choiceIsKeptWithoutPassword_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a server") << "postgresql://club@db.example:5433/quiz" << "postgresql://club@db.example:5433/quiz";
    QTest::newRow("a password in the user part") << "postgresql://club:s3cret@db.example/quiz?sslmode=require"
                                                 << "postgresql://club@db.example/quiz?sslmode=require";
    QTest::newRow("a password parameter") << "postgres://db/quiz?sslmode=require&password=s3cret&connect_timeout=3"
                                          << "postgres://db/quiz?sslmode=require&connect_timeout=3";
    QTest::newRow("only a password parameter") << "postgresql:///quiz?password=s3cret" << "postgresql:///quiz";
    QTest::newRow("a file, kept by its full name") << "quiz.mdb" << QDir::current().absoluteFilePath("quiz.mdb");
    QTest::newRow("base.mdb, as without a choice") << "base.mdb" << "base.mdb";
}

void TestBaseChoice::choiceIsKeptWithoutPassword()
{
    QFETCH(QString, given);
    QFETCH(QString, kept);
    QVERIFY(baseChoice::kept().isDefault());
    QCOMPARE(baseChoice::atStart(BaseLocation(given)).connectText(), given);  // this run uses it whole
    QCOMPARE(baseChoice::kept().connectText(), kept);
    QVERIFY(!settingsFile().contains("s3cret"));
    // The next start without --base takes the kept one.
    QCOMPARE(baseChoice::atStart(std::nullopt).connectText(), kept);
}

void TestBaseChoice::startSaysWhichBaseItPlays_data()
{
    QTest::addColumn<QStringList>("earlier"); // an earlier start's arguments; none when empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("base");        // a file in the folder, or what names a server
    const QStringList none;
    const QStringList other{QStringLiteral("--base"), QStringLiteral("other.mdb")};
    QTest::newRow("without a choice, base.mdb here") << none << none << "base.mdb";
    QTest::newRow("--base names another") << none << other << "other.mdb";
    // ./play after one --base: base.mdb is here, the kept base is played.
    QTest::newRow("the base kept from an earlier --base") << other << none << "other.mdb";
    QTest::newRow("--base base.mdb, the kept one forgotten")
        << other << QStringList{"--base", "base.mdb"} << "base.mdb";
    QTest::newRow("a server") << none << QStringList{"--base", "postgresql://club@127.0.0.1:1/quiz"}
                              << "quiz на сервере 127.0.0.1:1";
}

void TestBaseChoice::startSaysWhichBaseItPlays()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, arguments);
    QFETCH(QString, base);
    TestBase here;
    here.create(TestBase::schema() + rows);
    QVERIFY(TestBase::createFile(QDir(here.dir()).filePath(QStringLiteral("other.mdb")), TestBase::schema()));
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString shown = base.contains(u' ') ? base : QDir(here.dir()).absoluteFilePath(base);
    if (!earlier.isEmpty())
        QVERIFY(startLine(here.dir(), config.path(), earlier).startsWith(QStringLiteral("Тарвелла играет с базой")));
    QCOMPARE(startLine(here.dir(), config.path(), arguments), QStringLiteral("Тарвелла играет с базой «%1»").arg(shown));
}

void TestBaseChoice::copyCommandPutsTheBaseOnTheServer()
{
    if (!TestServer::available())
        QSKIP("the tests' server is not running (CTest starts it)");
    TestBase file;
    file.create(TestBase::schema() + rows);
    TestServer server;
    const QString config = file.dir() + QStringLiteral("/config");
    Run r = run(file.dir(), config, {"--copy-base", "base.mdb", server.location()});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("Скопировано из «base.mdb» в «%1»: 1 тема, 1 категория, 1 вопрос\n")
                        .arg(server.location()));
    QCOMPARE(r.status, 0);
    r = run(file.dir(), config, {"--copy-base", "base.mdb", server.location()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("В базе postgres на сервере %1 уже есть таблица Themes: копируют только в пустую базу").arg(TestServer::socketFolder() + u':' + QString::number(TestServer::port()))), qPrintable(r.err));

    // A CSV command on the server named by --base; the game's choice stays as it was.
    writeFile(file.dir() + QStringLiteral("/q.csv"), "theme,category,cost,question\nИстория,Реки,200,Где течёт Волга?\n");
    r = run(file.dir(), config, {"--import", "q.csv", "--base", server.location()});
    QCOMPARE(r.out, QStringLiteral("Добавлено из «q.csv»: 0 тем, 0 категорий, 1 вопрос\n"));
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from questions")).toString(), QStringLiteral("2"));
    QVERIFY(!QFile::exists(config + QStringLiteral("/tarvella/tarvella.conf")));
}

void TestBaseChoice::openBaseSwitchesTheWindows()
{
    if (!TestServer::available())
        QSKIP("the tests' server is not running (CTest starts it)");
    TestBase file;
    file.create(TestBase::schema() + rows);
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows
                        + QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id) VALUES (101, 'Ещё', 10);\n")));
    BoxRecorder boxes;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows);
    QCOMPARE(windows->editor->questionTable.recordCount(), 1);

    // The menu's command: the dialog answered as a host would.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<BaseDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("location"))->text(), QStringLiteral("base.mdb"));
        dialog->findChild<QLineEdit *>(QStringLiteral("location"))->setText(server.location());
        dialog->accept();
    });
    windows->mainWindow->findChild<QAction *>(QStringLiteral("OpenBase"))->trigger();
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(windows->mainWindow->connection().location().connectText(), server.location());
    QCOMPARE(windows->editor->questionTable.recordCount(), 2);
    QCOMPARE(baseChoice::kept().connectText(), server.location());
}

void TestBaseChoice::openBaseKeepsTheBaseThatOpens()
{
    TestBase file;
    file.create(TestBase::schema() + rows);
    BoxRecorder boxes;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows);
    const QString missing = file.dir() + QStringLiteral("/nowhere.mdb");
    QVERIFY(!errorOf([&] { windows->mainWindow->openBaseAt(BaseLocation(missing)); }).isEmpty());
    QVERIFY(!QFile::exists(missing));
    QVERIFY(windows->mainWindow->connection().location().isDefault());
    QCOMPARE(windows->editor->questionTable.recordCount(), 1);
    QVERIFY(baseChoice::kept().isDefault());
}

void TestBaseChoice::dialogRefusesAPasswordAndBrowses()
{
    BoxRecorder boxes;
    BaseDialog dialog(BaseLocation(QStringLiteral("postgresql://club:s3cret@db/quiz")));
    auto *location = dialog.findChild<QLineEdit *>(QStringLiteral("location"));
    QCOMPARE(location->text(), QStringLiteral("postgresql://club@db/quiz"));  // never shown
    location->setText(QStringLiteral("postgresql://club:typed@db/quiz"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(boxes.texts(), QStringList({"Пароль в адресе сервера не пишут: положите его в ~/.pgpass (или в "
                                         "PGPASSWORD) и откройте базу снова."}));
    QCOMPARE(location->text(), QStringLiteral("postgresql://club@db/quiz"));

    const fileDialogs::Handler previous = fileDialogs::setHandler([](const fileDialogs::Request &request) {
        return request.kind == fileDialogs::Kind::Base ? QStringLiteral("/srv/quiz.mdb") : QString();
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("browse")), Qt::LeftButton);
    fileDialogs::setHandler(previous);
    QCOMPARE(dialog.location().connectText(), QStringLiteral("/srv/quiz.mdb"));
}

QTEST_MAIN(TestBaseChoice)
#include "tst_base_choice.moc"
