#include "EngineBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "base/QuestionReads.h"
#include "base/Statement.h"
#include "base/Values.h"

#include <QCryptographicHash>
#include <QFile>

namespace {
const char sampleRows[] =
    "INSERT INTO Themes VALUES (3, 'Варконий');\n"
    "INSERT INTO Themes VALUES (4, 'Другая');\n"
    "INSERT INTO Categories VALUES (7, 'Звери', 3);\n"
    "INSERT INTO Categories VALUES (2, 'Города', 3);\n"
    "INSERT INTO Categories VALUES (5, 'Чужие', 4);\n"
    "INSERT INTO Questions VALUES (1, 'Кто?', 7, NULL, 100, 'Лев', 1);\n"
    "INSERT INTO Questions VALUES (2, 'Где?', 7, NULL, -300, 'Там', 1);\n"
    "INSERT INTO Questions VALUES (3, NULL, 7, NULL, NULL, NULL, 1);\n"
    "INSERT INTO Questions VALUES (4, 'Выкл', 7, NULL, 400, 'Нет', 0);\n"
    "INSERT INTO Questions VALUES (5, 'Пусто', 7, NULL, 500, 'Нет', NULL);\n"
    "INSERT INTO Questions VALUES (6, 'Два', 7, NULL, 600, 'Нет', 2);\n"
    "INSERT INTO Questions VALUES (8, 'Много', 2, NULL, 9223372036854775807, 'Да', 1);\n";

// The same on either engine; the server's cost is an integer, its largest in place of the file's.
QString rowsOf(const QString &engine)
{
    QString rows = QString::fromUtf8(sampleRows);
    if (engine != QLatin1String("file"))
        rows.replace(QLatin1String("9223372036854775807"), QLatin1String("2147483647"));
    return rows;
}
}

class TestQuestionBase : public QObject
{
    Q_OBJECT

private slots:
    void defaultBaseIsBaseMdbOfTheCurrentFolder();
    void baseIsReadWithoutAnyDriverPlugin();
    void missingBaseFailsAndIsNotCreated();
    void badFilesFailWithoutBeingChanged_data();
    void badFilesFailWithoutBeingChanged();
    void damagedBaseFailsWithoutBeingChanged();
    void lockedBaseIsWaitedForThenFails();
    void baseCopiedInLaterIsPickedUp();
    void categoriesOfThemeInDeliveredOrder_data() { engines::engineColumn(); }
    void categoriesOfThemeInDeliveredOrder();
    void enabledQuestionsTakeOnlyQEnOne_data() { engines::engineColumn(); }
    void enabledQuestionsTakeOnlyQEnOne();
    void questionWithCategoryJoinsItsCategory_data() { engines::engineColumn(); }
    void questionWithCategoryJoinsItsCategory();
    void deletedQuestionReadsAsEmpty_data() { engines::engineColumn(); }
    void deletedQuestionReadsAsEmpty();
    void missingFieldNamesItsQueryObject();
    void namesMatchWithoutRegardToCase();
    void engineTextIsCleaned_data();
    void engineTextIsCleaned();
    void valuesReadAsTheProgramShowsThem_data();
    void valuesReadAsTheProgramShowsThem();
    void accessLayerMissingIsItsOwnError();
    void statementBindsValuesExactly_data();
    void statementBindsValuesExactly();
    void statementCountsChangedRowsAndNewKeys();
};

void TestQuestionBase::defaultBaseIsBaseMdbOfTheCurrentFolder()
{
    TestBase base;
    base.create(TestBase::schema() + sampleRows);
    Connection connection;
    QCOMPARE(connection.location(), QStringLiteral("base.mdb"));
    QVERIFY(!connection.isOpen());
    connection.ensureOpen();
    QVERIFY(connection.isOpen());
    QVERIFY(connection.canWrite());
    Statement themes(connection, QStringLiteral("select th_name from Themes where th_id = ?"));
    themes.bind(0, 4);
    QVERIFY(themes.step());
    QCOMPARE(themes.value(0), QVariant(QStringLiteral("Другая")));
    connection.close();
    QVERIFY(!connection.isOpen());
    QVERIFY(!connection.canWrite());
}

void TestQuestionBase::baseIsReadWithoutAnyDriverPlugin()
{
    TestBase base;
    base.create(TestBase::schema() + sampleRows);
    Connection connection;
    Query query(connection, "ADOQuery1");
    CategoriesOfTheme(query, 3);
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
    // SQLite's own library reads it: no database driver plugin is in the process.
    const QByteArray maps = fileContents(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.contains("libsqlite3"));
    QVERIFY2(!maps.contains("/sqldrivers/"), maps.constData());
}

void TestQuestionBase::missingBaseFailsAndIsNotCreated()
{
    TestBase base;
    Connection connection;
    // The file's full name, what is wrong and what to do, in the host's words.
    const QString missing = QStringLiteral(
        "Не удалось открыть базу вопросов %1: файла нет. Положите файл base.mdb в папку %2 "
        "(образец базы делает команда tarvella-make-base); перезапускать игру не нужно")
        .arg(base.basePath(), base.dir());
    QCOMPARE(errorOf([&] { connection.open(); }), missing);
    QVERIFY(!connection.isOpen());
    QVERIFY(!QFile::exists(base.basePath()));

    Query query(connection, "ADOQuery1");
    QCOMPARE(errorOf([&] { CategoriesOfTheme(query, 3); }), missing);
    QVERIFY(!QFile::exists(base.basePath()));
}

void TestQuestionBase::badFilesFailWithoutBeingChanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "no such table: categories";
    // {base} stands for the base file's full name.
    const QString notABase = QStringLiteral(
        "Не удалось открыть базу вопросов {base}: это не база SQLite. Положите на место этого файла "
        "базу вопросов (образец базы делает команда tarvella-make-base)");
    QTest::newRow("text file") << QByteArray("Это не база данных, а просто текст.\n").repeated(200)
                               << notABase;
    QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16) << notABase;
}

void TestQuestionBase::badFilesFailWithoutBeingChanged()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TestBase base;
    {
        QFile file(base.basePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = fileHash(base.basePath());
    {
        Connection connection;
        Query query(connection, "ADOQuery1");
        QCOMPARE(errorOf([&] { CategoriesOfTheme(query, 3); }),
                 QString(message).replace(QLatin1String("{base}"), base.basePath()));
        QVERIFY(!query.isOpen());
    }
    QCOMPARE(fileHash(base.basePath()), before);
    QCOMPARE(QFileInfo(base.basePath()).size(), qint64(content.size()));
}

void TestQuestionBase::damagedBaseFailsWithoutBeingChanged()
{
    TestBase base;
    QString rows;
    for (int i = 1; i <= 400; ++i)
        rows += QStringLiteral("INSERT INTO Categories VALUES (%1, 'Категория с длинным именем %1', 3);\n").arg(i);
    base.create(TestBase::schema() + rows);
    const qint64 size = QFileInfo(base.basePath()).size();
    QVERIFY(size > 4 * 4096);
    {
        // Garble every page after the schema's, keeping the header and the schema intact.
        QFile file(base.basePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        for (qint64 page = 1; page * 4096 < size; ++page) {
            file.seek(page * 4096);
            file.write(QByteArray(4096, '\x5a'));
        }
    }
    const QByteArray before = fileHash(base.basePath());
    {
        Connection connection;
        Query query(connection, "ADOQuery1");
        QCOMPARE(errorOf([&] {
                     CategoriesOfTheme(query, 3);
                     while (!query.eof())
                         query.next();
                 }),
                 QStringLiteral("database disk image is malformed"));
        QVERIFY(!query.isOpen());
    }
    QCOMPARE(fileHash(base.basePath()), before);
}

void TestQuestionBase::lockedBaseIsWaitedForThenFails()
{
    TestBase base;
    base.create(TestBase::schema() + sampleRows);
    QVERIFY(base.exec("BEGIN EXCLUSIVE;\nUPDATE Categories SET cat_name = 'x' WHERE cat_id = 7;\n"));

    Connection connection;
    Query query(connection, "ADOQuery1");
    QCOMPARE(errorOf([&] { CategoriesOfTheme(query, 3); }),
             QStringLiteral("Не удалось открыть базу вопросов %1: база занята другой программой. "
                            "Дождитесь, пока та закончит запись, или закройте её, и повторите команду")
                 .arg(base.basePath()));

    QVERIFY(base.exec("ROLLBACK"));
    CategoriesOfTheme(query, 3);
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
}

void TestQuestionBase::baseCopiedInLaterIsPickedUp()
{
    TestBase base;
    Connection connection;
    Query query(connection, "ADOQuery1");
    QVERIFY_THROWS_EXCEPTION(DataError, CategoriesOfTheme(query, 3));
    base.create(TestBase::schema() + sampleRows);
    CategoriesOfTheme(query, 3);
    QVERIFY(connection.isOpen());
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
}

void TestQuestionBase::categoriesOfThemeInDeliveredOrder()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(base.location());
    Query query(connection, "ADOQuery1");
    CategoriesOfTheme(query, 3);
    QCOMPARE(query.sql(), QStringLiteral("select * from categories where theme_id = 3"));
    QStringList names, ids;
    for (; !query.eof(); query.next()) {
        names << query.fieldText("cat_name");
        ids << query.fieldText("cat_id");
    }
    // The base delivers rows by key here; nothing reorders them.
    QCOMPARE(names, QStringList({"Города", "Звери"}));
    QCOMPARE(ids, QStringList({"2", "7"}));
    query.close();

    CategoriesOfTheme(query, 99);
    QVERIFY(query.eof());
    QCOMPARE(query.fieldText("cat_name"), QString());
    QCOMPARE(query.fieldInt("cat_id"), 0);
}

void TestQuestionBase::enabledQuestionsTakeOnlyQEnOne()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(base.location());
    Query query(connection, "ADOQuery2");
    EnabledQuestionsOfCategory(query, 7);
    QCOMPARE(query.sql(), QStringLiteral("select * from questions where category_id = 7 and q_en=1"));
    QStringList costs;
    QList<qint64> ids;
    for (; !query.eof(); query.next()) {
        costs << query.fieldText("q_cost");
        ids << query.fieldInt("q_id");
    }
    QCOMPARE(costs, QStringList({"100", "-300", ""}));
    QCOMPARE(ids, QList<qint64>({1, 2, 3}));
}

void TestQuestionBase::questionWithCategoryJoinsItsCategory()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(base.location());
    Query query(connection, "ADOQuery2");
    QuestionWithCategory(query, 8);
    QCOMPARE(query.sql(), QStringLiteral(
        "select * from questions, categories where category_id=cat_id and q_id = 8"));
    QCOMPARE(query.fieldText("q_text"), QStringLiteral("Много"));
    QCOMPARE(query.fieldText("q_answer"), QStringLiteral("Да"));
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
    QCOMPARE(query.fieldText("q_cost"), base.pick(QStringLiteral("9223372036854775807"), QStringLiteral("2147483647")));
    query.close();

    // A disabled question still opens: q_en is not part of this read.
    QuestionWithCategory(query, 4);
    QCOMPARE(query.fieldText("q_text"), QStringLiteral("Выкл"));
    query.close();

    // NULLs read as empty text.
    QuestionWithCategory(query, 3);
    QCOMPARE(query.fieldText("q_text"), QString());
    QCOMPARE(query.fieldText("q_cost"), QString());
    QCOMPARE(query.fieldInt("q_cost"), 0);
}

void TestQuestionBase::deletedQuestionReadsAsEmpty()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    QVERIFY(base.exec("DELETE FROM Questions WHERE q_id = 1"));
    Connection connection(base.location());
    Query query(connection, "ADOQuery2");
    QuestionWithCategory(query, 1);
    QVERIFY(query.eof());
    for (const char *field : {"q_text", "q_answer", "cat_name", "q_cost"})
        QCOMPARE(query.fieldText(field), QString());
}

void TestQuestionBase::missingFieldNamesItsQueryObject()
{
    TestBase base;
    base.create("CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY, cat_name NVARCHAR(50), theme_id INTEGER);\n"
                "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
                " q_img BLOB, q_cost INTEGER, q_en INTEGER);\n"
                "INSERT INTO Categories VALUES (1, 'А', 3);\n"
                "INSERT INTO Questions VALUES (1, 'Вопрос', 1, NULL, 100, 1);\n");
    Connection connection;
    Query query(connection, "ADOQuery2");
    QuestionWithCategory(query, 1);
    QCOMPARE(errorOf([&] { query.fieldText("q_answer"); }), QStringLiteral("ADOQuery2: Field 'q_answer' not found"));
    query.close();
    // Even a result without rows knows its fields.
    QuestionWithCategory(query, 42);
    QCOMPARE(errorOf([&] { query.fieldText("q_answer"); }), QStringLiteral("ADOQuery2: Field 'q_answer' not found"));
    query.close();

    // A base without q_en fails the read that needs it, with the engine's words.
    QVERIFY(base.exec("ALTER TABLE Questions DROP COLUMN q_en"));
    Connection fresh;
    Query second(fresh, "ADOQuery2");
    QCOMPARE(errorOf([&] { EnabledQuestionsOfCategory(second, 1); }), QStringLiteral("no such column: q_en"));
}

void TestQuestionBase::namesMatchWithoutRegardToCase()
{
    TestBase base;
    base.create("CREATE TABLE CATEGORIES (CAT_ID INTEGER PRIMARY KEY, Cat_Name NVARCHAR(50), THEME_ID INTEGER);\n"
                "INSERT INTO CATEGORIES VALUES (1, 'Большие', 3);\n");
    Connection connection;
    Query query(connection, "ADOQuery1");
    CategoriesOfTheme(query, 3);
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Большие"));
    QCOMPARE(query.fieldInt("cat_id"), 1);
}

void TestQuestionBase::engineTextIsCleaned_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("clean");
    QTest::newRow("full stop") << "Could not find file." << "Could not find file";
    QTest::newRow("stops and breaks") << "Disk error..\r\n  \n" << "Disk error";
    QTest::newRow("inner stop kept") << "v1.2 failed" << "v1.2 failed";
    QTest::newRow("nothing to clean") << "no such table: x" << "no such table: x";
    QTest::newRow("only stops") << ". ." << "";
}

void TestQuestionBase::engineTextIsCleaned()
{
    QFETCH(QString, raw);
    QFETCH(QString, clean);
    QCOMPARE(cleanEngineText(raw), clean);
}

void TestQuestionBase::valuesReadAsTheProgramShowsThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::newRow("null") << QVariant() << "" << qint64(0);
    QTest::newRow("integer") << QVariant(qint64(500)) << "500" << qint64(500);
    QTest::newRow("negative") << QVariant(qint64(-7)) << "-7" << qint64(-7);
    QTest::newRow("huge") << QVariant(qint64(1) << 50) << "1125899906842624" << (qint64(1) << 50);
    QTest::newRow("whole real") << QVariant(300.0) << "300" << qint64(300);
    QTest::newRow("digits as text") << QVariant(QStringLiteral(" 42")) << " 42" << qint64(42);
}

void TestQuestionBase::valuesReadAsTheProgramShowsThem()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(valueText(value), text);
    QCOMPARE(valueInt(value, "q_cost"), number);
}

void TestQuestionBase::accessLayerMissingIsItsOwnError()
{
    try {
        Connection connection(Connection::defaultBase(), "QNOSUCHDRIVER");
        QFAIL("a connection was made without its driver");
    } catch (const AccessLayerError &e) {
        QCOMPARE(e.message(), QStringLiteral("Error creating object.  Движка базы данных «QNOSUCHDRIVER» в этой "
                                             "программе нет: она собрана без него"));
    }
    // SQLite by its name is the engine a file gets anyway.
    TestBase base;
    base.create(TestBase::schema() + sampleRows);
    Connection named(Connection::defaultBase(), Connection::sqliteEngine());
    named.open();
    QVERIFY(named.canWrite());
    QCOMPARE(errorOf([] { valueInt(QStringLiteral("abc"), "q_cost"); }),
             QStringLiteral("'abc' is not a valid integer value for field 'q_cost'"));
}

void TestQuestionBase::statementBindsValuesExactly_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QVariant>("readBack");
    const QVariant largest = qint64(9223372036854775807LL);
    const QVariant text = QStringLiteral("Вопрос 😀");
    const QVariant fragment = QStringLiteral("'); DROP TABLE Themes; --");
    const QVariant binary = QByteArray("\xff\0\x01", 3);
    const QVariant empty = QString("");
    QTest::newRow("null") << QVariant() << "null" << QVariant();
    QTest::newRow("largest integer") << largest << "integer" << largest;
    QTest::newRow("boolean") << QVariant(true) << "integer" << QVariant(qint64(1));
    QTest::newRow("real") << QVariant(2.5) << "real" << QVariant(2.5);
    QTest::newRow("Russian text with an emoji") << text << "text" << text;
    QTest::newRow("SQL fragment") << fragment << "text" << fragment;
    QTest::newRow("binary with NUL") << binary << "blob" << binary;
    QTest::newRow("empty text") << empty << "text" << empty;
}

void TestQuestionBase::statementBindsValuesExactly()
{
    QFETCH(QVariant, value);
    QFETCH(QString, storedType);
    QFETCH(QVariant, readBack);
    TestBase base;
    base.create(QStringLiteral("CREATE TABLE T (v);"));
    Connection connection;
    connection.open();
    Statement insert(connection, QStringLiteral("insert into T values (?)"));
    QCOMPARE(insert.execute({value}), 1);

    QCOMPARE(base.scalar("select typeof(v) from T").toString(), storedType);
    Statement read(connection, QStringLiteral("select v from T where v is ? or v = ?"));
    read.bind(0, value);
    read.bind(1, value);
    QVERIFY(read.step());
    QCOMPARE(read.value(0), readBack);
}

void TestQuestionBase::statementCountsChangedRowsAndNewKeys()
{
    TestBase base;
    base.create(TestBase::schema() + QStringLiteral(
        "INSERT INTO Themes VALUES (3, 'Один');\n"
        "INSERT INTO Themes VALUES (4, 'Два');\n"));
    Connection connection;
    connection.open();
    Statement insert(connection, QStringLiteral("insert into Themes (th_name) values (?)"));
    QCOMPARE(insert.execute({QStringLiteral("Новая")}), 1);
    QCOMPARE(insert.lastInsertId(), 5);
    QCOMPARE(base.scalar("select th_name from Themes where th_id = 5").toString(), QStringLiteral("Новая"));

    Statement update(connection, QStringLiteral("update Themes set th_name = ? where th_id = ?"));
    QCOMPARE(update.execute({QStringLiteral("Иная"), 42}), 0);
    QCOMPARE(update.execute({QStringLiteral("Иная"), 3}), 1);
    QCOMPARE(base.scalar("select th_name from Themes where th_id = 3").toString(), QStringLiteral("Иная"));

    Statement broken(connection, QStringLiteral("insert into Themes (th_id, th_name) values (?, ?)"));
    QCOMPARE(errorOf([&] { broken.execute({4, QStringLiteral("Дубль")}); }),
             QStringLiteral("UNIQUE constraint failed: Themes.th_id"));
    // The statement is usable again after a failure.
    QCOMPARE(broken.execute({9, QStringLiteral("Девятая")}), 1);
}

QTEST_GUILESS_MAIN(TestQuestionBase)
#include "tst_base.moc"
