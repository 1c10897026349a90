// What a server refuses, said in the program's words first: which base, table
// and row, then the server's own.
#include "CsvFiles.h"
#include "EditorTables.h"
#include "TestBase.h"
#include "TestServer.h"

#include "base/DataError.h"
#include "base/QuestionImport.h"
#include "base/Statement.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A database of the test's own on the tests' server, its text unchecked
// (SQL_ASCII), dropped at the end.
struct AsciiDatabase
{
    TestServer server;
    QString name = server.schemaName() + QStringLiteral("_ascii");
    bool made = server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'SQL_ASCII' TEMPLATE template0"
                                           " LC_COLLATE 'C' LC_CTYPE 'C'")
                                .arg(name));

    ~AsciiDatabase() { server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    QString location() const
    {
        QString uri = TestServer::clusterUri();
        return uri.left(uri.lastIndexOf(u'/') + 1) + name;
    }
};

} // namespace

class TestServerRefusals : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestServer::available())
            QSKIP("the tests' server is not there");
    }

    void rowTheServerCannotSendIsNamed();
    void importIntoAReadOnlySessionIsRefused();
};

void TestServerRefusals::rowTheServerCannotSendIsNamed()
{
    AsciiDatabase database;
    QVERIFY(database.made);
    {
        // A theme's name stored as Windows-1251 bytes by another program.
        Connection maker{BaseLocation(database.location())};
        maker.open();
        for (const QString &statement : maker.baseTables())
            Statement(maker, statement).execute();
        Statement(maker, QStringLiteral("insert into themes (th_id, th_name) values (1, 'История'),"
                                        " (2, E'\\xcf\\xf0\\xe8'), (3, 'Варконий')"))
            .execute();
    }
    EditorTables t(database.location());
    const QString refusal = QStringLiteral("Не удалось прочитать запись 2 таблицы Themes в базе %1: "
                                           "invalid byte sequence for encoding \"UTF8\": 0xcf 0xf0")
                                .arg(BaseLocation(database.location()).shown());
    t.themes.open();
    const int name = t.themes.fieldIndex(QStringLiteral("th_name"));
    QCOMPARE(errorOf([&] { t.themes.displayValue(1, name); }), refusal);
    // The rows around it are read and kept; asked for again, the same row is named.
    QCOMPARE(t.themes.displayValue(0, name).toString(), QStringLiteral("История"));
    QCOMPARE(t.themes.displayValue(2, name).toString(), QStringLiteral("Варконий"));
    QCOMPARE(errorOf([&] { t.themes.displayValue(1, name); }), refusal);
}

void TestServerRefusals::importIntoAReadOnlySessionIsRefused()
{
    TestServer server;
    QVERIFY(server.exec(TestServer::schema() + QStringLiteral("INSERT INTO Themes VALUES (1, 'История');\n")));
    QTemporaryDir dir;
    const QString in = writeFile(dir.filePath(QStringLiteral("in.csv")),
                                 "theme,category,cost,question\nВарконий,Звери,100,Кто воет?\n");
    // Every transaction of the session read-only, as a role's setting makes them.
    const QString location = server.location() + QStringLiteral("%20-cdefault_transaction_read_only%3Don");
    Connection connection{BaseLocation(location)};
    QuestionImport import(connection, in);
    QCOMPARE(import.toAddText(import.check()), QStringLiteral("Будет добавлено: 1 тема, 1 категория, 1 вопрос"));
    QCOMPARE(errorOf([&] { import.commit(); }),
             QStringLiteral("База %1 открыта только для чтения: вопросы из «%2» в неё не добавить")
                 .arg(BaseLocation(location).shown(), in));
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from themes")).toLongLong(), 1);
    QCOMPARE(server.scalar(QStringLiteral("select count(*) from questions")).toLongLong(), 0);
}

QTEST_MAIN(TestServerRefusals)
#include "tst_server_refusals.moc"
