// A base on a PostgreSQL server: what only a server does (addresses, passwords,
// its types, read-only servers, timeouts).
#include "ServerTables.h"

#include "base/DataError.h"
#include "base/engine/PgStatement.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

#include <pwd.h>
#include <unistd.h>

using namespace serverTests;

class TestServerBase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestServer::available())
            QSKIP("the tests' server is not running (CTest starts it)");
        onlyGivenPasswords();
    }
    void badLocationsAreRefusedClearly_data();
    void badLocationsAreRefusedClearly();
    void serverIsNamedAsLibpqReachesIt_data();
    void serverIsNamedAsLibpqReachesIt();
    void marksAreNumberedAndNothingElse_data();
    void marksAreNumberedAndNothingElse();
    void silentServerIsWaitedForOnce();
    void declaredTypesGiveKinds_data();
    void declaredTypesGiveKinds();
    void tablesMissingOrOfOtherTypes_data();
    void tablesMissingOrOfOtherTypes();
    void nulIsRefusedClearly();
    void readOnlyServerOpensReadOnly();
    void hotStandbyOpensReadOnly();
    void statementTimeoutEndsAWait();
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
               + QStringLiteral("подключиться к серверу \"127.0.0.1\", порту %1 не удалось: FATAL: password "
                                "authentication failed for user \"tarvella\"").arg(port);
    QTest::newRow("no password")
        << loopback.arg("", port, "postgres") << ""
        << where.arg(port, "postgres")
               + QStringLiteral("подключиться к серверу \"127.0.0.1\", порту %1 не удалось: fe_sendauth: no password supplied")
                     .arg(port);
    QTest::newRow("wrong database")
        << loopback.arg("", port, "nosuchbase") << TestServer::password()
        << where.arg(port, "nosuchbase")
               + QStringLiteral("подключиться к серверу \"127.0.0.1\", порту %1 не удалось: FATAL: database \"nosuchbase\" "
                                "does not exist").arg(port);
    QTest::newRow("wrong port") << loopback.arg("", "1", "postgres") << TestServer::password()
                                << where.arg("1", "postgres")
                                       + "подключиться к серверу \"127.0.0.1\", порту 1 не удалось: В соединении отказано "
                                         "Сервер действительно работает по данному адресу и принимает TCP-соединения?";
    QTest::newRow("a password libpq cannot read")
        << "postgresql://tarvella@127.0.0.1:" + port + "/postgres?password=wrong-secret%zz" << ""
        << "Не удалось открыть базу вопросов на сервере postgresql://tarvella@127.0.0.1:" + port
               + "/postgres: неверный символ, закодированный с %: \"***\"";
    QTest::newRow("wrong host") << "postgresql://tarvella:wrong-secret@nosuchhost.invalid/quiz" << ""
                                << "Не удалось открыть базу вопросов на сервере nosuchhost.invalid:5432, база quiz: "
                                   "преобразовать имя \"nosuchhost.invalid\" в адрес не удалось: Неизвестное имя или служба";
}

void TestServerBase::badLocationsAreRefusedClearly()
{
    QFETCH(QString, uri);
    QFETCH(QString, password);
    QFETCH(QString, message);
    if (!password.isEmpty())
        qputenv("PGPASSWORD", password.toUtf8());
    Connection connection{BaseLocation(uri)};
    const QString error = errorOf([&] { connection.open(); });
    QCOMPARE(error, message);
    QVERIFY(!error.contains(QLatin1String("wrong-secret")));
    QVERIFY(!error.contains(TestServer::password()));
    QCOMPARE(connection.isOpen(), message.isEmpty());
    QVERIFY(!connection.location().shown().contains(QLatin1String("secret")));
    QVERIFY(!BaseLocation(uri).typed().contains(TestServer::password()));
    QVERIFY(!BaseLocation(uri).typed().contains(QLatin1String("wrong-secret")));
}

void TestServerBase::serverIsNamedAsLibpqReachesIt_data()
{
    QTest::addColumn<QStringList>("environment");  // NAME=VALUE; the others of PGHOST... unset
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("shown");
    const QString user = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    QTest::newRow("PGHOST and PGPORT") << QStringList{"PGHOST=/tmp/elsewhere", "PGPORT=6543"} << "postgresql:///quiz"
                                       << "quiz на сервере /tmp/elsewhere:6543";
    QTest::newRow("the URI over them") << QStringList{"PGHOST=/tmp/elsewhere", "PGPORT=6543"}
                                       << "postgresql://db.example:5433/quiz" << "quiz на сервере db.example:5433";
    QTest::newRow("PGDATABASE") << QStringList{"PGDATABASE=club_quiz", "PGUSER=club"} << "postgresql://db.example"
                                << "club_quiz на сервере db.example:5432";
    QTest::newRow("PGUSER") << QStringList{"PGUSER=club"} << "postgresql://db.example" << "club на сервере db.example:5432";
    QTest::newRow("no database nor user anywhere") << QStringList() << "postgresql://db.example"
                                                   << user + " на сервере db.example:5432";
}

void TestServerBase::serverIsNamedAsLibpqReachesIt()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, uri);
    QFETCH(QString, shown);
    const QList<QByteArray> names{"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGUSER", "USER"};
    QList<std::optional<QByteArray>> before;
    for (const QByteArray &name : names)
        before << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    const auto restore = qScopeGuard([&] {
        for (qsizetype i = 0; i < names.size(); ++i)
            before[i] ? qputenv(names[i], *before[i]) : qunsetenv(names[i]);
    });
    for (const QByteArray &name : names)
        qunsetenv(name);
    for (const QString &pair : environment)
        qputenv(pair.section(u'=', 0, 0).toUtf8(), pair.section(u'=', 1).toUtf8());
    QCOMPARE(BaseLocation(uri).shown(), shown);
}

void TestServerBase::marksAreNumberedAndNothingElse_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");  // as the server gets it
    QTest::addColumn<int>("marks");
    QTest::newRow("numbers stay") << "select * from questions where category_id = 17 and q_en=1"
                                  << "select * from questions where category_id = 17 and q_en=1" << 0;
    QTest::newRow("marks") << "select a from t where b = ? and c = -4 and d in (?, ?)"
                           << "select a from t where b = $1 and c = -4 and d in ($2, $3)" << 3;
    QTest::newRow("in quotes and comments")
        << "select '?', \"x?\" from t -- why?\nwhere a = ?" << "select '?', \"x?\" from t -- why?\nwhere a = $1" << 1;
    QTest::newRow("no order, no key added") << "select th_name from Themes" << "select th_name from Themes" << 0;
    QTest::newRow("an insert as written") << "insert into Themes (th_name) values (?)"
                                          << "insert into Themes (th_name) values ($1)" << 1;
}

void TestServerBase::marksAreNumberedAndNothingElse()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(int, marks);
    int counted = -1;
    QCOMPARE(QString::fromUtf8(numberedMarks(sql, &counted)), text);
    QCOMPARE(counted, marks);
}

void TestServerBase::silentServerIsWaitedForOnce()
{
    // A server that takes the connection and never answers: a network that has gone quiet.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Connection connection(BaseLocation(QStringLiteral("postgresql://club@127.0.0.1:%1/quiz?connect_timeout=2").arg(silent.serverPort())));
    const QString message = QStringLiteral("Не удалось открыть базу вопросов на сервере 127.0.0.1:%1, база quiz: подключиться "
                                           "к серверу \"127.0.0.1\", порту %1 не удалось: тайм-аут")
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
    Connection connection(BaseLocation(server.location()));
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PG_CLUSTER_OWNER_PID"), QString::number(QCoreApplication::applicationPid()));
    tool.setProcessEnvironment(env);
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

QTEST_MAIN(TestServerBase)
#include "tst_server.moc"
