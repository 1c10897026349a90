// A base on a PostgreSQL server: what only a server does (addresses, passwords,
// its types, read-only servers, timeouts, a server that goes away) and two
// programs on one base.
#include "BoxRecorder.h"
#include "TestBase.h"
#include "TestServer.h"

#include "base/BaseCopy.h"
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/PgStatement.h"
#include "base/QuestionImport.h"
#include "base/Statement.h"
#include "base/Table.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"
#include "ui/EditorFields.h"
#include "ui/EditorWindow.h"
#include "ui_EditorWindow.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (100, 'Самая длинная река?', 10, 100, 'Нил');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (101, 'Самая высокая гора?', 10, 200, 'Эверест');\n");

const QString refusal = QStringLiteral("tbQuest: Record is changed or deleted by another user");

struct Tables
{
    Connection connection;
    Table themes{connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")};
    Table cat{connection, QStringLiteral("tbCat"), QStringLiteral("Categories")};
    Table quest{connection, QStringLiteral("tbQuest"), QStringLiteral("Questions")};

    explicit Tables(const QString &location) : connection(location)
    {
        cat.setFieldList(EditorFields::categories(&themes));
        quest.setFieldList(EditorFields::questions(&cat));
    }
    void openAll()
    {
        themes.open();
        cat.open();
        quest.open();
    }
    int field(const char *name) { return quest.fieldIndex(QString::fromLatin1(name)); }
};

// A cluster of the test's own, stopped and started by it; removed at the end.
struct OwnCluster
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("uri"));
    QString uri;

    bool run(const QString &command)
    {
        QProcess tool;
        tool.start(TestServer::clusterTool(), {command, file});
        return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
    OwnCluster()
    {
        if (run(QStringLiteral("start")))
            uri = QString::fromUtf8(fileContents(file)).trimmed();
    }
    ~OwnCluster() { run(QStringLiteral("stop")); }
    // "HOST:PORT, база postgres", as the messages name it.
    QString where() const
    {
        const QString folder = QString::fromUtf8(fileContents(file + QStringLiteral(".dir"))).trimmed();
        const QString port = QString::fromUtf8(fileContents(folder + QStringLiteral("/port"))).trimmed();
        return QStringLiteral("%1:%2, база postgres").arg(folder, port);
    }
};

} // namespace

class TestServerBase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestServer::available())
            QSKIP("the tests' server is not running (CTest starts it)");
        // Only what a test gives: no password file of the user running the tests.
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
        qunsetenv("PGPASSWORD");
    }
    void badLocationsAreRefusedClearly_data();
    void badLocationsAreRefusedClearly();
    void readsDifferingInNumbersShareOneText_data();
    void readsDifferingInNumbersShareOneText();
    void silentServerIsWaitedForOnce();
    void declaredTypesGiveKinds_data();
    void declaredTypesGiveKinds();
    void tablesMissingOrOfOtherTypes_data();
    void tablesMissingOrOfOtherTypes();
    void nulIsRefusedClearly();
    void readOnlyServerOpensReadOnly();
    void hotStandbyOpensReadOnly();
    void statementTimeoutEndsAWait();
    void secondProgramsPostIsRefused();
    void serverGoneInTheMiddleOfAnEdit();
    void importRefusedByTheServerLeavesTheBase();
    void copyGoesToTheServerAndBack();
    void copyRefusesATargetWithTables();
};

void TestServerBase::badLocationsAreRefusedClearly_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("password");  // PGPASSWORD, when given
    QTest::addColumn<QString>("message");   // empty: it opens
    const QString loopback = QStringLiteral("postgresql://tarvella%1@127.0.0.1:%2/%3");
    const QString port = QString::number(TestServer::port());
    const QString where = QStringLiteral("Не удалось открыть базу вопросов на сервере 127.0.0.1:%1, база %2: ");
    QTest::newRow("password in PGPASSWORD") << loopback.arg("", port, "postgres") << TestServer::password() << "";
    QTest::newRow("password in the URI") << loopback.arg(":" + TestServer::password(), port, "postgres") << "" << "";
    QTest::newRow("wrong password")
        << loopback.arg(":wrong-secret", port, "postgres") << ""
        << where.arg(port, "postgres")
               + QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: FATAL: password "
                                "authentication failed for user \"tarvella\"").arg(port);
    QTest::newRow("no password")
        << loopback.arg("", port, "postgres") << ""
        << where.arg(port, "postgres")
               + QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: fe_sendauth: no password supplied")
                     .arg(port);
    QTest::newRow("wrong database")
        << loopback.arg("", port, "nosuchbase") << TestServer::password()
        << where.arg(port, "nosuchbase")
               + QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: FATAL: database \"nosuchbase\" "
                                "does not exist").arg(port);
    QTest::newRow("wrong port") << loopback.arg("", "1", "postgres") << TestServer::password()
                                << where.arg("1", "postgres")
                                       + "connection to server at \"127.0.0.1\", port 1 failed: Connection refused "
                                         "Is the server running on that host and accepting TCP/IP connections?";
    QTest::newRow("a password libpq cannot read")
        << "postgresql://tarvella@127.0.0.1:" + port + "/postgres?password=wrong-secret%zz" << ""
        << "Не удалось открыть базу вопросов на сервере postgresql://tarvella@127.0.0.1:" + port
               + "/postgres: invalid percent-encoded token: \"***\"";
    QTest::newRow("wrong host") << "postgresql://tarvella:wrong-secret@nosuchhost.invalid/quiz" << ""
                                << "Не удалось открыть базу вопросов на сервере nosuchhost.invalid:5432, база quiz: "
                                   "could not translate host name \"nosuchhost.invalid\" to address: Name or service "
                                   "not known";
}

void TestServerBase::badLocationsAreRefusedClearly()
{
    QFETCH(QString, uri);
    QFETCH(QString, password);
    QFETCH(QString, message);
    if (!password.isEmpty())
        qputenv("PGPASSWORD", password.toUtf8());
    Connection connection(uri);
    const QString error = errorOf([&] { connection.open(); });
    QCOMPARE(error, message);
    QVERIFY(!error.contains(QLatin1String("wrong-secret")));
    QVERIFY(!error.contains(TestServer::password()));
    QCOMPARE(connection.isOpen(), message.isEmpty());
    QVERIFY(!connection.shownLocation().contains(QLatin1String("secret")));
    QVERIFY(!Connection::withoutPassword(uri).contains(TestServer::password()));
    QVERIFY(!Connection::withoutPassword(uri).contains(QLatin1String("wrong-secret")));
}

void TestServerBase::readsDifferingInNumbersShareOneText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");    // as the server gets it
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("the game's read") << "select * from questions where category_id = 17 and q_en=1"
                                     << "select * from questions where category_id = $1 and q_en= $2" << QStringList{"17", "1"};
    QTest::newRow("after marks") << "select a from t where b = ? and c = -4"
                                 << "select a from t where b = $1 and c = $2" << QStringList{"-4"};
    QTest::newRow("in quotes, comparisons, decimals, names")
        << "select a from t where b = '= 5' and \"x=3\" = 2 and c >= 4 and d <= 5 and e != 6 and f = 3.5 and g = 7x"
        << "select a from t where b = '= 5' and \"x=3\" = $1 and c >= 4 and d <= 5 and e != 6 and f = 3.5 and g = 7x"
        << QStringList{"2"};
    QTest::newRow("none") << "select count(*) from t" << "select count(*) from t" << QStringList();
}

void TestServerBase::readsDifferingInNumbersShareOneText()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    int marks = 0;
    const QByteArray numbered = numberedMarks(sql, &marks);
    std::vector<PgParameter> values;
    QCOMPARE(QString::fromUtf8(literalsAsMarks(numbered, marks, values)), text);
    QStringList got;
    for (const PgParameter &v : values)
        got << QString::fromUtf8(v.bytes);
    QCOMPARE(got, numbers);
}

void TestServerBase::silentServerIsWaitedForOnce()
{
    // A server that takes the connection and never answers: a network that has gone quiet.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Connection connection(QStringLiteral("postgresql://club@127.0.0.1:%1/quiz?connect_timeout=2").arg(silent.serverPort()));
    const QString message = QStringLiteral("Не удалось открыть базу вопросов на сервере 127.0.0.1:%1, база quiz: connection to "
                                           "server at \"127.0.0.1\", port %1 failed: timeout expired")
                                .arg(silent.serverPort());
    QCOMPARE(errorOf([&] { connection.open(); }), message);
    // The windows that open next are told the same at once, without another wait.
    QCOMPARE(errorOf([&] { connection.open(); }), message);
    QCOMPARE(errorOf([&] { connection.ensureOpen(); }), message);
    int attempts = 0;
    while (silent.waitForNewConnection(100) || silent.hasPendingConnections()) {
        while (QTcpSocket *socket = silent.nextPendingConnection()) {
            ++attempts;
            delete socket;
        }
    }
    QCOMPARE(attempts, 1);
}

void TestServerBase::declaredTypesGiveKinds_data()
{
    QTest::addColumn<QString>("declared");  // column c's declaration
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    using Kind = Table::Kind;
    QTest::newRow("identity key") << "integer generated by default as identity primary key" << int(Kind::AutoInc) << 0;
    QTest::newRow("serial key") << "serial primary key" << int(Kind::AutoInc) << 0;
    QTest::newRow("bigserial key") << "bigserial primary key" << int(Kind::AutoInc) << 0;
    QTest::newRow("key without a default") << "integer primary key" << int(Kind::Integer) << 0;
    QTest::newRow("integer") << "integer" << int(Kind::Integer) << 0;
    QTest::newRow("bigint") << "bigint" << int(Kind::Integer) << 0;
    QTest::newRow("smallint") << "smallint" << int(Kind::Integer) << 0;
    QTest::newRow("boolean") << "boolean" << int(Kind::Integer) << 0;
    QTest::newRow("varchar(50)") << "varchar(50)" << int(Kind::WideString) << 50;
    QTest::newRow("varchar") << "varchar" << int(Kind::WideString) << 255;
    QTest::newRow("char(7)") << "char(7)" << int(Kind::WideString) << 7;
    QTest::newRow("text") << "text" << int(Kind::String) << 0;
    QTest::newRow("bytea") << "bytea" << int(Kind::Blob) << 0;
    QTest::newRow("real") << "real" << int(Kind::Float) << 0;
    QTest::newRow("double precision") << "double precision" << int(Kind::Float) << 0;
    QTest::newRow("numeric(10,2)") << "numeric(10,2)" << int(Kind::Float) << 0;
    QTest::newRow("date") << "date" << int(Kind::String) << 0;
    QTest::newRow("jsonb") << "jsonb" << int(Kind::String) << 0;
}

void TestServerBase::declaredTypesGiveKinds()
{
    QFETCH(QString, declared);
    QFETCH(int, kind);
    QFETCH(int, size);
    TestServer server;
    const QString key = declared.contains(QLatin1String("primary key"))
        ? QStringLiteral("other integer")
        : QStringLiteral("id integer generated by default as identity primary key");
    QVERIFY(server.exec(QStringLiteral("CREATE TABLE t (%1, c %2)").arg(key, declared)));
    Connection connection(server.location());
    Table table(connection, QStringLiteral("tb"), QStringLiteral("T"));
    table.open();
    const int index = table.fieldIndex(QStringLiteral("c"));
    QVERIFY(index >= 0);
    QCOMPARE(int(table.field(index).kind), kind);
    QCOMPARE(table.field(index).size, size);
}

void TestServerBase::tablesMissingOrOfOtherTypes_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("message");
    QTest::newRow("no tables") << "" << "tbThemes: Table 'Themes' not found";
    QString otherCost = TestServer::schema();
    otherCost.replace(QLatin1String("q_cost integer"), QLatin1String("q_cost text"));
    QTest::newRow("cost as text") << otherCost
                                  << "tbQuest: Type mismatch for field 'q_cost', expecting: Integer actual: String";
    QString otherName = TestServer::schema();
    otherName.replace(QLatin1String("cat_name varchar(50)"), QLatin1String("cat_name integer"));
    QTest::newRow("category name as a number")
        << otherName << "tbCat: Type mismatch for field 'cat_name', expecting: WideString actual: Integer";
}

void TestServerBase::tablesMissingOrOfOtherTypes()
{
    QFETCH(QString, schema);
    QFETCH(QString, message);
    TestServer server;
    if (!schema.isEmpty())
        QVERIFY(server.exec(schema));
    Tables t(server.location());
    QCOMPARE(errorOf([&] { t.openAll(); }), message);
}

void TestServerBase::nulIsRefusedClearly()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    Tables t(server.location());
    t.openAll();
    t.quest.edit();
    t.quest.setValue(t.field("q_text"), QString::fromUtf8("до\0после", int(sizeof("до\0после")) - 1));
    QCOMPARE(errorOf([&] { t.quest.post(); }),
             QStringLiteral("Текст с нулевым символом (U+0000) сервер PostgreSQL не хранит: уберите этот символ из текста"));
    QCOMPARE(t.quest.state(), Table::State::Editing);
    QCOMPARE(server.scalar(QStringLiteral("select q_text from questions where q_id = 100")).toString(),
             QStringLiteral("Самая длинная река?"));
}

void TestServerBase::readOnlyServerOpensReadOnly()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    // As a hot standby: every transaction read-only.
    Tables t(server.location() + QStringLiteral("%20-cdefault_transaction_read_only%3Don"));
    t.openAll();
    QVERIFY(!t.connection.canWrite());
    QVERIFY(!t.themes.canModify());
    QVERIFY(!t.quest.canModify());
    QCOMPARE(t.quest.recordCount(), 2);
    QCOMPARE(t.quest.displayValue(0, t.field("q_cost")).toLongLong(), 100);
}

void TestServerBase::hotStandbyOpensReadOnly()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    // A standby of the tests' server, with this test's base in it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("standby"));
    QProcess tool;
    tool.start(TestServer::clusterTool(), {QStringLiteral("standby"), qEnvironmentVariable("TARVELLA_TEST_SERVER"), file});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const auto stop = qScopeGuard([&] {
        QProcess::execute(TestServer::clusterTool(), {QStringLiteral("stop"), file});
    });
    const QString standby = QString::fromUtf8(fileContents(file)).trimmed()
        + QStringLiteral("?options=-csearch_path%3D") + server.schemaName();
    Tables t(standby);
    t.openAll();
    QVERIFY(!t.connection.canWrite());
    QVERIFY(!t.cat.canModify());
    QVERIFY(!t.quest.canModify());
    QCOMPARE(t.quest.recordCount(), 2);
    QCOMPARE(t.quest.wholeValue(1, t.field("q_text")).toString(), QStringLiteral("Самая высокая гора?"));
}

void TestServerBase::statementTimeoutEndsAWait()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    Tables t(server.location() + QStringLiteral("%20-cstatement_timeout%3D300"));
    t.openAll();
    // Another program holds the row in a transaction of its own.
    QVERIFY(server.exec(QStringLiteral("begin;\nselect 1 from questions where q_id = 100 for update")));
    t.quest.edit();
    t.quest.setValue(t.field("q_cost"), 555);
    QCOMPARE(errorOf([&] { t.quest.post(); }), QStringLiteral("canceling statement due to statement timeout"));
    QCOMPARE(t.quest.state(), Table::State::Editing);
    QVERIFY(server.exec(QStringLiteral("rollback")));
    t.quest.post();
    QCOMPARE(server.scalar(QStringLiteral("select q_cost from questions where q_id = 100")).toString(),
             QStringLiteral("555"));
}

void TestServerBase::secondProgramsPostIsRefused()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/base_writer");
    QProcess first;
    first.start(writer, {server.location(), QStringLiteral("100"), QStringLiteral("Текст первого"), QStringLiteral("--wait")});
    QVERIFY(first.waitForReadyRead(30000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("editing"));
    // The second program changes the same row and posts while the first edits.
    QProcess second;
    second.start(writer, {server.location(), QStringLiteral("100"), QStringLiteral("Текст второго")});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.readAll().trimmed(), QByteArray("posted"));
    QCOMPARE(second.exitCode(), 0);
    first.write("\n");
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(first.readAll().trimmed()), refusal);
    QCOMPARE(first.exitCode(), 1);
    QCOMPARE(server.scalar(QStringLiteral("select q_text from questions where q_id = 100")).toString(),
             QStringLiteral("Текст второго"));
}

void TestServerBase::serverGoneInTheMiddleOfAnEdit()
{
    OwnCluster cluster;
    QVERIFY(!cluster.uri.isEmpty());
    {
        Connection setup(cluster.uri);
        setup.open();
        for (const QString &statement : setup.baseTables())
            Statement(setup, statement).execute();
        Statement(setup, QStringLiteral("insert into questions (q_text, q_cost) values ('Вопрос', 100)")).execute();
    }
    BoxRecorder boxes;
    Connection connection(cluster.uri);
    EditorWindow editor(connection);
    Ui::EditorWindow &ui = editor.form();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(boxes.texts(), QStringList());
    Table &quest = editor.questionTable;
    DbNavigator *bar = nullptr;
    for (DbNavigator *n : editor.findChildren<DbNavigator *>()) {
        if (n->table() == &quest)
            bar = n;
    }
    QVERIFY(bar);
    ui.DBMemo1->setFocus();
    QTest::keyClick(ui.DBMemo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(ui.DBMemo1, QStringLiteral(" (edited)"));
    QCOMPARE(quest.state(), Table::State::Editing);

    QVERIFY(cluster.run(QStringLiteral("halt")));
    QTest::mouseClick(bar->button(DbNavigator::Button::Post), Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.boxes().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Нет связи с сервером базы вопросов %1: ").arg(cluster.where())),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Проверьте сервер и сеть: следующее действие подключится снова.")),
             qPrintable(text));
    // The host's typing is still there, unsaved.
    QCOMPARE(quest.state(), Table::State::Editing);
    QCOMPARE(ui.DBMemo1->toPlainText(), QStringLiteral("Вопрос (edited)"));

    QVERIFY(cluster.run(QStringLiteral("resume")));
    QTest::mouseClick(bar->button(DbNavigator::Button::Post), Qt::LeftButton);
    QVERIFY2(boxes.count() == 1, qPrintable(boxes.texts().join(u'\n')));
    QCOMPARE(quest.state(), Table::State::Browsing);
    Connection other(cluster.uri);
    other.open();
    Statement read(other, QStringLiteral("select q_text from questions"));
    QVERIFY(read.step());
    QCOMPARE(read.value(0).toString(), QStringLiteral("Вопрос (edited)"));
}

void TestServerBase::importRefusedByTheServerLeavesTheBase()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + rows));
    QVERIFY(server.keysTaken());
    // Many rows, sent without waiting for each, and one the server refuses
    // (an answer longer than its column) far down.
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("q.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("theme,category,cost,question,answer\n");
    for (int i = 0; i < 1000; ++i)
        csv.write(QStringLiteral("Новая,Звери,%1,Вопрос %1,%2\n").arg(i).arg(i == 700 ? QString(300, u'я') : QString()).toUtf8());
    csv.close();
    Connection connection(server.location());
    QCOMPARE(errorOf([&] { QuestionImport(connection, csv.fileName()).commit(); }),
             QStringLiteral("value too long for type character varying(255)"));
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from questions")).toString(), QStringLiteral("2"));
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from themes")).toString(), QStringLiteral("1"));
    // The connection goes on: the same file without the long answer goes in.
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("theme,category,cost,question\nНовая,Звери,100,Вопрос\n");
    csv.close();
    QCOMPARE(QuestionImport(connection, csv.fileName()).commit().text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
}

void TestServerBase::copyGoesToTheServerAndBack()
{
    TestBase file;
    QByteArray picture(300000, 'p');
    picture[0] = '\0';
    file.create(TestBase::schema() + rows);
    {
        Connection c(file.basePath());
        c.open();
        Statement(c, QStringLiteral("update Questions set q_img = ? where q_id = 101")).execute({picture});
    }
    TestServer server;
    const QuestionCounts there = copyBase(file.basePath(), server.location());
    QCOMPARE(there.text(), QStringLiteral("1 тема, 1 категория, 2 вопроса"));
    QCOMPARE(server.scalar(QStringLiteral("select string_agg(q_id || ':' || q_text || ':' || q_answer, ',' order by q_id)"
                                          " from questions")).toString(),
             QStringLiteral("100:Самая длинная река?:Нил,101:Самая высокая гора?:Эверест"));
    QCOMPARE(server.scalar(QStringLiteral("select md5(q_img) from questions where q_id = 101")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Md5).toHex()));
    // New rows get keys past the copied ones.
    QCOMPARE(server.scalar(QStringLiteral("insert into categories (cat_name) values ('Новая') returning cat_id")).toString(),
             QStringLiteral("11"));

    const QString back = file.dir() + QStringLiteral("/back.mdb");
    QCOMPARE(copyBase(server.location(), back).text(), QStringLiteral("1 тема, 2 категории, 2 вопроса"));
    Connection copy(back);
    copy.open();
    Statement read(copy, QStringLiteral("select q_id, q_img from Questions order by q_id"));
    QVERIFY(read.step());
    QCOMPARE(read.int64(0), 100);
    QVERIFY(read.step());
    QCOMPARE(read.int64(0), 101);
    QVERIFY(read.value(1).toByteArray() == picture);
}

void TestServerBase::copyRefusesATargetWithTables()
{
    TestBase file;
    file.create(TestBase::schema() + rows);
    TestServer server;
    QVERIFY(server.exec(QStringLiteral("create table categories (x integer)")));
    QCOMPARE(errorOf([&] { copyBase(file.basePath(), server.location()); }),
             QStringLiteral("В базе %1 уже есть таблица Categories: копируют только в пустую базу")
                 .arg(QStringLiteral("postgres на сервере %1:%2").arg(TestServer::socketFolder()).arg(TestServer::port())));
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from pg_tables where schemaname = current_schema()")).toString(),
             QStringLiteral("1"));
    // And back: a file that holds the tables stays as it was.
    TestServer full;
    QVERIFY(full.exec(TestServer::schema() + rows));
    const QByteArray before = fileHash(file.basePath());
    QCOMPARE(errorOf([&] { copyBase(full.location(), file.basePath()); }),
             QStringLiteral("В базе %1 уже есть таблица Themes: копируют только в пустую базу").arg(file.basePath()));
    QCOMPARE(fileHash(file.basePath()), before);
}

QTEST_MAIN(TestServerBase)
#include "tst_server.moc"
