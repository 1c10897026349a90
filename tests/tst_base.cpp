// The connection, the game's reads and statements, once per engine: the file
// and the tests' server. What only a file does (a missing, foreign or damaged
// file) is in tst_opening.
#include "EngineBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Query.h"
#include "base/QuestionReads.h"
#include "base/Statement.h"
#include "base/Transaction.h"
#include "base/Values.h"

#include <memory>

namespace {
// Chosen so that wrong reads show. Category 7 is inserted before 2, so key order differs from the
// order of insertion, and category 5 belongs to another theme. Questions 1 to 3 have q_en 1, while
// 4, 5 and 6 have 0, NULL and 2. Question 3 has neither text, cost nor answer, question 2 a
// negative cost, and question 8 the largest 64-bit one.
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
    // The largest 32-bit integer replaces the 64-bit one, which the server would refuse for an
    // integer column. Tests that read this cost expect a different number per engine.
    if (engine != QLatin1String("file"))
        rows.replace(QLatin1String("9223372036854775807"), QLatin1String("2147483647"));
    return rows;
}
}

// Where a _data slot calls engineColumn(), its test fetches "engine" and runs once per engine.
// Each run makes an EngineBase of its own, so no rows carry over from one test to another.
class TestQuestionBase : public QObject
{
    Q_OBJECT

private slots:
    void baseOpensReadsAndCloses_data() { engines::engineColumn(); }
    void baseOpensReadsAndCloses();
    void baseIsReadWithoutAnyDriverPlugin_data() { engines::engineColumn(); }
    void baseIsReadWithoutAnyDriverPlugin();
    void readDuringAnotherProgramsWrite_data() { engines::engineColumn(); }
    void readDuringAnotherProgramsWrite();
    // Has no _data slot, because it concerns the server alone and names that engine itself.
    void serverOptionsOfTheUriKeepTheTimeouts();
    void basePutInPlaceLaterIsPickedUp_data() { engines::engineColumn(); }
    void basePutInPlaceLaterIsPickedUp();
    void categoriesOfThemeInDeliveredOrder_data() { engines::engineColumn(); }
    void categoriesOfThemeInDeliveredOrder();
    void enabledQuestionsTakeOnlyQEnOne_data() { engines::engineColumn(); }
    void enabledQuestionsTakeOnlyQEnOne();
    void questionWithCategoryJoinsItsCategory_data() { engines::engineColumn(); }
    void questionWithCategoryJoinsItsCategory();
    void deletedQuestionReadsAsEmpty_data() { engines::engineColumn(); }
    void deletedQuestionReadsAsEmpty();
    void pictureQuestionIsFoundOnEveryEngine_data() { engines::engineColumn(); }
    void pictureQuestionIsFoundOnEveryEngine();
    void missingFieldNamesItsQueryObject_data() { engines::engineColumn(); }
    void missingFieldNamesItsQueryObject();
    void namesMatchWithoutRegardToCase_data() { engines::engineColumn(); }
    void namesMatchWithoutRegardToCase();
    void engineTextIsCleaned_data();
    void engineTextIsCleaned();
    void valuesReadAsTheProgramShowsThem_data();
    void valuesReadAsTheProgramShowsThem();
    void accessLayerMissingIsItsOwnError_data() { engines::engineColumn(); }
    void accessLayerMissingIsItsOwnError();
    void statementBindsValuesExactly_data();
    void statementBindsValuesExactly();
    void statementCountsChangedRowsAndNewKeys_data() { engines::engineColumn(); }
    void statementCountsChangedRowsAndNewKeys();
    void transactionKeepsOnlyWhatIsCommitted_data();
    void transactionKeepsOnlyWhatIsCommitted();
};

void TestQuestionBase::baseOpensReadsAndCloses()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    // Nothing said, the base is base.mdb of the current folder (the file's folder here).
    const auto connection = base.onServer() ? std::make_unique<Connection>(BaseLocation(base.location()))
                                            : std::make_unique<Connection>();
    // pick() gives its first argument for the file and its second for the server. The file's
    // connection keeps the relative name "base.mdb", not the full path.
    QCOMPARE(connection->location().connectText(), base.pick(QStringLiteral("base.mdb"), base.location()));
    // Constructing a Connection does not open it; ensureOpen() does.
    QVERIFY(!connection->isOpen());
    connection->ensureOpen();
    QVERIFY(connection->isOpen());
    QVERIFY(connection->canWrite());
    Statement themes(*connection, QStringLiteral("select th_name from Themes where th_id = ?"));
    // Places are counted from 0, so this is the first "?" in the statement.
    themes.bind(0, 4);
    QVERIFY(themes.step());
    QCOMPARE(themes.value(0), QVariant(QStringLiteral("Другая")));
    connection->close();
    // close() takes the right to write away along with the open state, so both are asked again.
    QVERIFY(!connection->isOpen());
    QVERIFY(!connection->canWrite());
}

void TestQuestionBase::baseIsReadWithoutAnyDriverPlugin()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery1");
    CategoriesOfTheme(query, 3);
    // A real read has to succeed before the process is examined; otherwise a plugin loaded on
    // first use would not be there yet. The first row is category 2, the lowest key of theme 3.
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
    // No database driver plugin is in the process. (That a file base never
    // loads libpq is checked on the program itself, in tst_cli: this test
    // links both engines' libraries.)
    const QByteArray maps = fileContents(QStringLiteral("/proc/self/maps"));
    // The list of mapped files is passed as the message, so a failure shows which plugin was
    // loaded.
    QVERIFY2(!maps.contains("/sqldrivers/"), maps.constData());
}

// Another program's write under way: the file is locked while it lasts, so a
// read waits a while and then fails; the server's readers never wait for a
// writer (they see what was committed), and only a write of the same row does.
void TestQuestionBase::readDuringAnotherProgramsWrite()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    // Runs on the base's own second connection and leaves the transaction open, so the lock and
    // the uncommitted name last until the ROLLBACK below.
    QVERIFY(base.exec(base.pick(QStringLiteral("BEGIN EXCLUSIVE"), QStringLiteral("BEGIN"))
                      + QStringLiteral(";\nUPDATE Categories SET cat_name = 'x' WHERE cat_id = 2;\n")));

    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery1");
    // On the server the read still sees "Города", because 'x' was not committed. The update of the
    // same row then waits for the other transaction until the lock timeout cancels it.
    if (base.onServer()) {
        CategoriesOfTheme(query, 3);
        QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
        query.close();
        Statement rename(connection, QStringLiteral("update Categories set cat_name = 'y' where cat_id = 2"));
        QCOMPARE(errorOf([&] { rename.execute(); }), QStringLiteral("canceling statement due to lock timeout"));
    } else {
        // The file's lock stops even a read. The error names the base and tells the user what to
        // do, rather than passing on the engine's own text.
        QCOMPARE(errorOf([&] { CategoriesOfTheme(query, 3); }),
                 QStringLiteral("Не удалось открыть базу вопросов %1: база занята другой программой. "
                                "Дождитесь, пока та закончит запись, или закройте её, и повторите команду")
                     .arg(base.location()));
    }

    // Ends the other program's transaction, which frees the lock and discards 'x'.
    QVERIFY(base.exec("ROLLBACK"));
    // Uses the same connection and query as before: neither a lock error nor a cancelled write may
    // leave them unusable.
    CategoriesOfTheme(query, 3);
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
}

// The server only: its URI's "options" (here the tests' schema) add to the
// program's timeouts rather than replace them; a setting given there wins.
void TestQuestionBase::serverOptionsOfTheUriKeepTheTimeouts()
{
    // The engine is not taken from a table of rows here, so the test has to ask for the server
    // itself.
    if (!TestServer::available())
        QSKIP("the tests' server is not there");
    EngineBase base(QStringLiteral("server"), rowsOf(QStringLiteral("server")));
    // Opens a new connection for each location, since the options of a URI take effect when the
    // connection is made. Returns both timeouts and the schema as one text, such as "10s 5s " and
    // the schema's name.
    const auto settings = [](const QString &location) {
        Connection connection{BaseLocation(location)};
        connection.open();
        Statement read(connection, QStringLiteral("select current_setting('statement_timeout') || ' '"
                                                  " || current_setting('lock_timeout') || ' ' || current_schema()"));
        return read.step() ? read.value(0).toString() : QString();
    };
    const QString schema = base.server().schemaName();
    // The URI sets only the search path, and the program's timeouts of 10 and 5 seconds must still
    // be in force beside it.
    QCOMPARE(settings(base.location()), QStringLiteral("10s 5s ") + schema);
    // Decoded, the ending is " -clock_timeout=250": the switch -c with lock_timeout=250 written
    // straight after it. It extends the options at the end of the location. The number is in
    // milliseconds, so the server reports 250ms, while the statement timeout stays at 10s.
    QCOMPARE(settings(base.location() + QStringLiteral("%20-clock_timeout%3D250")), QStringLiteral("10s 250ms ") + schema);
}

// A read that failed for want of a base is tried again: a file copied in, or
// the tables made on the server, are read without a new connection.
void TestQuestionBase::basePutInPlaceLaterIsPickedUp()
{
    QFETCH(QString, engine);
    // No rows are given, so there is nothing to read until make() is called below.
    EngineBase base(engine);
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery1");
    QVERIFY_THROWS_EXCEPTION(DataError, CategoriesOfTheme(query, 3));
    // A read that failed must leave the query closed, or the second attempt would start from a
    // half-open one.
    QVERIFY(!query.isOpen());
    base.make(rowsOf(engine));
    // The very same read on the same connection and query, which shows that the earlier failure
    // was not remembered.
    CategoriesOfTheme(query, 3);
    QVERIFY(connection.isOpen());
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
    query.next();
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Звери"));
}

void TestQuestionBase::categoriesOfThemeInDeliveredOrder()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery1");
    CategoriesOfTheme(query, 3);
    // In key order on the server, where the read asks for it.
    QCOMPARE(query.sql(), QStringLiteral("select * from categories where theme_id = 3")
                              + base.pick(QString(), QStringLiteral(" order by \"cat_id\"")));
    QStringList names, ids;
    // The query stands on its first row after the read, so the loop tests eof() before reading and
    // calls next() only afterwards.
    for (; !query.eof(); query.next()) {
        names << query.fieldText("cat_name");
        ids << query.fieldText("cat_id");
    }
    // The base delivers rows by key here; nothing reorders them.
    QCOMPARE(names, QStringList({"Города", "Звери"}));
    // The rows were inserted as 7, then 2; getting 2, then 7 shows that they come by key. Category
    // 5 is absent because it belongs to theme 4.
    QCOMPARE(ids, QStringList({"2", "7"}));
    query.close();

    // There is no theme 99, so the result is empty. Reading a field then gives empty text and 0
    // instead of an error, and callers need no check of their own before reading.
    CategoriesOfTheme(query, 99);
    QVERIFY(query.eof());
    QCOMPARE(query.fieldText("cat_name"), QString());
    QCOMPARE(query.fieldInt("cat_id"), 0);
}

void TestQuestionBase::enabledQuestionsTakeOnlyQEnOne()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery2");
    EnabledQuestionsOfCategory(query, 7);
    // The key order is asked for on the server only; the file's statement ends after its
    // condition.
    QCOMPARE(query.sql(), QStringLiteral("select * from questions where category_id = 7 and q_en=1")
                              + base.pick(QString(), QStringLiteral(" order by \"q_id\"")));
    QStringList costs;
    QList<qint64> ids;
    for (; !query.eof(); query.next()) {
        costs << query.fieldText("q_cost");
        ids << query.fieldInt("q_id");
    }
    // The third cost is NULL in the base and reads as empty text, while the question itself stays
    // in the list.
    QCOMPARE(costs, QStringList({"100", "-300", ""}));
    // Questions 4, 5 and 6 are left out: 0 and 2 are not 1, and in SQL comparing NULL with 1 is
    // not true either.
    QCOMPARE(ids, QList<qint64>({1, 2, 3}));
}

void TestQuestionBase::questionWithCategoryJoinsItsCategory()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery2");
    // Question 8 belongs to category 2, so its row must carry that category's name and not the one
    // most questions have.
    QuestionWithCategory(query, 8);
    // One key gives at most one row, so no order is added here, on the server either.
    QCOMPARE(query.sql(), QStringLiteral(
        "select * from questions, categories where category_id=cat_id and q_id = 8"));
    QCOMPARE(query.fieldText("q_text"), QStringLiteral("Много"));
    QCOMPARE(query.fieldText("q_answer"), QStringLiteral("Да"));
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Города"));
    // Read as text, the largest cost of each engine must come through digit by digit, with no
    // rounding through a real number.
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
    // The same NULL cost reads as empty text above and as 0 here, so as a number it cannot be told
    // from a cost of 0.
    QCOMPARE(query.fieldInt("q_cost"), 0);
}

void TestQuestionBase::deletedQuestionReadsAsEmpty()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    // Deleted through the base's own connection, as if another program had removed the question
    // after it was put on the board.
    QVERIFY(base.exec("DELETE FROM Questions WHERE q_id = 1"));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery2");
    QuestionWithCategory(query, 1);
    // A missing question is an empty result and not an error, and the columns of both joined
    // tables then read as empty text.
    QVERIFY(query.eof());
    for (const char *field : {"q_text", "q_answer", "cat_name", "q_cost"})
        QCOMPARE(query.fieldText(field), QString());
}

void TestQuestionBase::pictureQuestionIsFoundOnEveryEngine()
{
    QFETCH(QString, engine);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(BaseLocation(base.location()));
    // A base made before the column: no picture questions, no failure.
    QCOMPARE(QuestionPictureFirst(connection, 1), false);
    // The default applies to rows already there, so question 2 gets 0 while the update sets
    // question 1 alone.
    QVERIFY(base.exec(QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first INTEGER DEFAULT 0;\n"
                                     "UPDATE Questions SET q_img_first = 1 WHERE q_id = 1;\n")));
    // The column was added while this connection was in use, so an earlier answer about its
    // absence must not be kept.
    QCOMPARE(QuestionPictureFirst(connection, 1), true);
    QCOMPARE(QuestionPictureFirst(connection, 2), false);
    QVERIFY(base.exec(QStringLiteral("DROP TABLE Questions;\n")));
    // Without the table the answer is again false; only a base that cannot be opened raises an
    // error, as checked next.
    QCOMPARE(QuestionPictureFirst(connection, 1), false);

    // A base that cannot be read says so.
    Connection gone(BaseLocation(base.pick(base.dir() + QStringLiteral("/none.mdb"),
                                           QStringLiteral("postgresql://club@127.0.0.1:1/quiz?connect_timeout=2"))));
    // Only the beginning is compared, because the reason that follows depends on the engine: a
    // file that does not exist, or a server address that nothing is expected to answer, with the
    // wait limited to two seconds.
    QVERIFY(errorOf([&] { QuestionPictureFirst(gone, 1); }).startsWith(QStringLiteral("Не удалось открыть базу вопросов")));
}

void TestQuestionBase::missingFieldNamesItsQueryObject()
{
    QFETCH(QString, engine);
    // Two texts, the file's and the server's, describe the same tables with each engine's types.
    // Questions deliberately has no q_answer column.
    EngineBase base(engine,
                    QStringLiteral("CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY, cat_name NVARCHAR(50), theme_id INTEGER);\n"
                                   "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
                                   " q_img BLOB, q_cost INTEGER, q_en INTEGER);\n"
                                   "INSERT INTO Categories VALUES (1, 'А', 3);\n"
                                   "INSERT INTO Questions VALUES (1, 'Вопрос', 1, NULL, 100, 1);\n"),
                    QStringLiteral("CREATE TABLE Categories (cat_id integer PRIMARY KEY, cat_name varchar(50), theme_id integer);\n"
                                   "CREATE TABLE Questions (q_id integer PRIMARY KEY, q_text text, category_id integer,"
                                   " q_img bytea, q_cost integer, q_en integer);\n"
                                   "INSERT INTO Categories VALUES (1, 'А', 3);\n"
                                   "INSERT INTO Questions VALUES (1, 'Вопрос', 1, NULL, 100, 1);\n"));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery2");
    QuestionWithCategory(query, 1);
    // The name given to the query begins the message, so the same missing field is reported
    // differently for ADOQuery1 and ADOQuery2.
    QCOMPARE(errorOf([&] { query.fieldText("q_answer"); }), QStringLiteral("ADOQuery2: Field 'q_answer' not found"));
    query.close();
    // Even a result without rows knows its fields.
    QuestionWithCategory(query, 42);
    // An absent row and an absent field are different cases: on an empty result a known field
    // reads as "", but an unknown one still raises the error.
    QCOMPARE(errorOf([&] { query.fieldText("q_answer"); }), QStringLiteral("ADOQuery2: Field 'q_answer' not found"));
    query.close();

    // A base without q_en fails the read that needs it, with the engine's words.
    QVERIFY(base.exec("ALTER TABLE Questions DROP COLUMN q_en"));
    // A new connection, so that nothing prepared or learned while q_en existed can take part in
    // the read.
    Connection fresh(BaseLocation(base.location()));
    Query second(fresh, "ADOQuery2");
    QCOMPARE(errorOf([&] { EnabledQuestionsOfCategory(second, 1); }),
             base.pick(QStringLiteral("no such column: q_en"), QStringLiteral("column \"q_en\" does not exist")));
}

void TestQuestionBase::namesMatchWithoutRegardToCase()
{
    QFETCH(QString, engine);
    // The server folds names it is not given in quotes: the one quoted keeps its capitals.
    EngineBase base(engine,
                    QStringLiteral("CREATE TABLE CATEGORIES (CAT_ID INTEGER PRIMARY KEY, Cat_Name NVARCHAR(50), THEME_ID INTEGER);\n"
                                   "INSERT INTO CATEGORIES VALUES (1, 'Большие', 3);\n"),
                    QStringLiteral("CREATE TABLE CATEGORIES (CAT_ID integer PRIMARY KEY, \"Cat_Name\" varchar(50), THEME_ID integer);\n"
                                   "INSERT INTO CATEGORIES VALUES (1, 'Большие', 3);\n"));
    Connection connection(BaseLocation(base.location()));
    Query query(connection, "ADOQuery1");
    // The read names its table and columns in small letters, while both bases were made with
    // capitals.
    CategoriesOfTheme(query, 3);
    // Both engines return this column as Cat_Name, so it is the lookup by field name that has to
    // ignore case. On the server the column is never named in the SQL itself, only fetched by "*".
    QCOMPARE(query.fieldText("cat_name"), QStringLiteral("Большие"));
    QCOMPARE(query.fieldInt("cat_id"), 1);
}

void TestQuestionBase::engineTextIsCleaned_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("clean");
    QTest::newRow("full stop") << "Could not find file." << "Could not find file";
    // The whole run at the end goes, however stops, line breaks and spaces are mixed in it.
    QTest::newRow("stops and breaks") << "Disk error..\r\n  \n" << "Disk error";
    // Cleaning works from the end only, so the stop inside a version number survives.
    QTest::newRow("inner stop kept") << "v1.2 failed" << "v1.2 failed";
    QTest::newRow("nothing to clean") << "no such table: x" << "no such table: x";
    // When nothing but stops and spaces is given, nothing is left; a caller may get an empty text.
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
    // NULL shows as empty text and counts as 0, the same rule the queries' fields follow.
    QTest::newRow("null") << QVariant() << "" << qint64(0);
    QTest::newRow("integer") << QVariant(qint64(500)) << "500" << qint64(500);
    QTest::newRow("negative") << QVariant(qint64(-7)) << "-7" << qint64(-7);
    // 2 to the 50th does not fit in 32 bits, so a narrower step on the way would change the
    // number.
    QTest::newRow("huge") << QVariant(qint64(1) << 50) << "1125899906842624" << (qint64(1) << 50);
    // A real without a fraction is shown as a whole number, with no ".0".
    QTest::newRow("whole real") << QVariant(300.0) << "300" << qint64(300);
    // The text keeps its leading space as stored, while the number is read past it.
    QTest::newRow("digits as text") << QVariant(QStringLiteral(" 42")) << " 42" << qint64(42);
}

void TestQuestionBase::valuesReadAsTheProgramShowsThem()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(valueText(value), text);
    // The field's name does not affect the result; it is there for the message when a value is no
    // number.
    QCOMPARE(valueInt(value, "q_cost"), number);
}

void TestQuestionBase::accessLayerMissingIsItsOwnError()
{
    QFETCH(QString, engine);
    try {
        Connection connection(BaseLocation(), "QNOSUCHDRIVER");
        // Reached only if the constructor does not throw: a missing engine has to be reported at
        // construction, before anything is opened.
        QFAIL("a connection was made without its driver");
    } catch (const AccessLayerError &e) {
        QCOMPARE(e.message(), QStringLiteral("Error creating object.  Движка базы данных «QNOSUCHDRIVER» в этой "
                                             "программе нет: она собрана без него"));
    }
    // The engine by its name is the one the location gets anyway.
    EngineBase base(engine, rowsOf(engine));
    // Naming the engine explicitly must work the same as leaving the choice to the location.
    Connection named(BaseLocation(base.location()), base.pick(Connection::sqliteEngine(), Connection::serverEngine()));
    named.open();
    QVERIFY(named.canWrite());
    // Text that is no number raises an error naming both the value and the field, unlike NULL,
    // which quietly becomes 0.
    QCOMPARE(errorOf([] { valueInt(QStringLiteral("abc"), "q_cost"); }),
             QStringLiteral("'abc' is not a valid integer value for field 'q_cost'"));
}

void TestQuestionBase::statementBindsValuesExactly_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedType");  // the file: typeof() of its untyped column
    QTest::addColumn<QString>("serverType");  // the server: its column's type
    QTest::addColumn<QVariant>("readBack");
    QTest::addColumn<qint64>("whole");  // as int64() reads it
    const QVariant largest = qint64(9223372036854775807LL);
    // The emoji takes two UTF-16 units and four bytes in UTF-8, so a length counted in the wrong
    // unit would cut or spoil the text.
    const QVariant text = QStringLiteral("Вопрос 😀");
    // Would end the statement and drop a table if it were pasted into the SQL; bound as a value,
    // it must come back as plain text.
    const QVariant fragment = QStringLiteral("'); DROP TABLE Themes; --");
    // The length is given because the second byte is 0: without it the array would end after the
    // first.
    const QVariant binary = QByteArray("\xff\0\x01", 3);
    // Empty but not null, unlike QString(): it must be stored as text of no length and not as
    // NULL.
    const QVariant empty = QString("");
    for (const QString &engine : engines::names()) {
        // Starts a row and puts the engine in its first column. It returns the row by reference,
        // so the lines below can add the remaining columns to it.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(engines::rowName(engine, QString::fromUtf8(name))) << engine;
        };
        row("null") << QVariant() << "null" << "text" << QVariant() << qint64(0);
        row("largest integer") << largest << "integer" << "bigint" << largest << largest.toLongLong();
        // Neither column keeps a boolean, so true is stored as 1 and comes back as an integer.
        row("boolean") << QVariant(true) << "integer" << "bigint" << QVariant(qint64(1)) << qint64(1);
        // The value comes back as 2.5, but read as a whole number it loses its fraction and gives
        // 2.
        row("real") << QVariant(2.5) << "real" << "double precision" << QVariant(2.5) << qint64(2);
        row("Russian text with an emoji") << text << "text" << "text" << text << qint64(0);
        row("SQL fragment") << fragment << "text" << "text" << fragment << qint64(0);
        row("binary with NUL") << binary << "blob" << "bytea" << binary << qint64(0);
        row("empty text") << empty << "text" << "text" << empty << qint64(0);
    }
}

void TestQuestionBase::statementBindsValuesExactly()
{
    QFETCH(QString, engine);
    QFETCH(QVariant, value);
    QFETCH(QString, storedType);
    QFETCH(QString, serverType);
    QFETCH(QVariant, readBack);
    QFETCH(qint64, whole);
    // The server needs a typed column, so the row's type is put into its table. The file's column
    // has no type and therefore keeps a value in the form in which it was bound.
    const QString table = QStringLiteral("CREATE TABLE T (v %1);").arg(serverType);
    EngineBase base(engine, QStringLiteral("CREATE TABLE T (v);"), table);
    Connection connection(BaseLocation(base.location()));
    connection.open();
    Statement insert(connection, QStringLiteral("insert into T values (?)"));
    QCOMPARE(insert.execute({value}), 1);

    // Asked over the other connection, so it shows what is stored and not what this one remembers.
    // For a NULL the server's query answers 'null', since pg_typeof() would name the column's
    // type.
    QCOMPARE(base.scalar(base.pick(QStringLiteral("select typeof(v) from T"),
                                   QStringLiteral("select case when v is null then 'null' else pg_typeof(v)::text end"
                                                  " from T"))).toString(),
             base.onServer() && !value.isNull() ? serverType : storedType);
    // The condition from matches() has a "?" of its own, so the value is bound twice. For the NULL
    // row "v = ?" is never true, and it is the first condition that has to find it.
    Statement read(connection, QStringLiteral("select v from T where %1 or v = ?").arg(connection.matches("v")));
    read.bind(0, value);
    read.bind(1, value);
    QVERIFY(read.step());
    QCOMPARE(read.value(0), readBack);
    QCOMPARE(read.int64(0), whole);
    // Bytes are left out because turning them into a QString would not give them back unchanged.
    if (readBack.typeId() != QMetaType::QByteArray)  // text, numbers as written; NULL empty
        QCOMPARE(read.utf8(0).toByteArray(), readBack.toString().toUtf8());
    QVERIFY(!read.step());
}

void TestQuestionBase::statementCountsChangedRowsAndNewKeys()
{
    QFETCH(QString, engine);
    EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (3, 'Один');\n"
                                           "INSERT INTO Themes VALUES (4, 'Два');\n"));
    Connection connection(BaseLocation(base.location()));
    connection.open();
    // Added to the end of an insert so that lastInsertId() can tell the new row's key on either
    // engine.
    const QString returning = connection.returningKey(QStringLiteral("Themes"));
    Statement insert(connection, QStringLiteral("insert into Themes (th_name) values (?)") + returning);
    QCOMPARE(insert.execute({QStringLiteral("Новая")}), 1);
    // The themes present have keys 3 and 4, so the next key given is 5. On the server this also
    // needs its key counter to stand past the rows written with explicit keys.
    QCOMPARE(insert.lastInsertId(), 5);
    QCOMPARE(base.scalar("select th_name from Themes where th_id = 5").toString(), QStringLiteral("Новая"));

    Statement update(connection, QStringLiteral("update Themes set th_name = ? where th_id = ?"));
    // No theme has the key 42: changing no rows is a count of 0 and not an error, so a caller has
    // to look at the count.
    QCOMPARE(update.execute({QStringLiteral("Иная"), 42}), 0);
    // The same prepared statement runs again with new values, and nothing bound before may remain.
    QCOMPARE(update.execute({QStringLiteral("Иная"), 3}), 1);
    QCOMPARE(base.scalar("select th_name from Themes where th_id = 3").toString(), QStringLiteral("Иная"));

    // Here the key is given by the caller, and 4 is taken already, so the insert below breaks the
    // primary key.
    Statement broken(connection, QStringLiteral("insert into Themes (th_id, th_name) values (?, ?)") + returning);
    QCOMPARE(errorOf([&] { broken.execute({4, QStringLiteral("Дубль")}); }),
             base.pick(QStringLiteral("UNIQUE constraint failed: Themes.th_id"),
                       QStringLiteral("duplicate key value violates unique constraint \"themes_pkey\"")));
    // The statement is usable again after a failure.
    QCOMPARE(broken.execute({9, QStringLiteral("Девятая")}), 1);
    // A key chosen by the caller is reported in the same way as one the base gave.
    QCOMPARE(broken.lastInsertId(), 9);
}

void TestQuestionBase::transactionKeepsOnlyWhatIsCommitted_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("way");  // how the guard's scope is left
    QTest::addColumn<QString>("themes");  // the themes after it, by name
    for (const QString &engine : engines::names()) {
        // The only way that keeps "Новая"; after the other three the themes must be the two the
        // base began with.
        QTest::newRow(engines::rowName(engine, "committed")) << engine << "committed" << "Варконий,Другая,Новая";
        QTest::newRow(engines::rowName(engine, "left")) << engine << "left" << "Варконий,Другая";
        QTest::newRow(engines::rowName(engine, "a write failed")) << engine << "failed" << "Варконий,Другая";
        QTest::newRow(engines::rowName(engine, "an error after writes")) << engine << "thrown" << "Варконий,Другая";
    }
}

void TestQuestionBase::transactionKeepsOnlyWhatIsCommitted()
{
    QFETCH(QString, engine);
    QFETCH(QString, way);
    QFETCH(QString, themes);
    EngineBase base(engine, rowsOf(engine));
    Connection connection(BaseLocation(base.location()));
    connection.open();
    try {
        // Lives until the end of the try block, so when an error is thrown its destructor runs
        // before the catch block is entered.
        Transaction transaction(connection);
        Statement(connection, QStringLiteral("insert into Themes (th_id, th_name) values (10, 'Новая')")).execute();
        // Key 3 belongs to "Варконий", so this fails after the insert of theme 10 succeeded, and
        // that one has to be undone too.
        if (way == QLatin1String("failed"))
            Statement(connection, QStringLiteral("insert into Themes (th_id, th_name) values (3, 'Дубль')")).execute();
        if (way == QLatin1String("thrown"))
            throw DataError(QStringLiteral("не дописано"));
        // For "left" nothing happens here: the block simply ends without commit(), and that alone
        // must undo the insert.
        if (way == QLatin1String("committed"))
            transaction.commit();
    } catch (const DataError &) {
        // Keeps an unexpected error in the "committed" and "left" rows from passing as an expected
        // one.
        QVERIFY(way == QLatin1String("failed") || way == QLatin1String("thrown"));
    }
    // Read by another connection, and by this one, which writes on.
    const QString names = QStringLiteral("select th_name from Themes order by th_id");
    QStringList read;
    for (const QVariantList &row : base.rows(names))
        read << row.value(0).toString();
    QCOMPARE(read.join(u','), themes);
    // Theme 11 was not used before, so this fails only if the earlier transaction left the
    // connection unable to write.
    Statement again(connection, QStringLiteral("insert into Themes (th_id, th_name) values (11, 'Ещё')"));
    QCOMPARE(again.execute(), 1);
    // The names number one more than the commas, and theme 11 adds another. After a commit that is
    // 2 + 2 = 4 themes, otherwise 1 + 2 = 3. The count is read by the other connection, so the
    // last insert must have been committed by itself.
    QCOMPARE(base.scalar("select count(*) from Themes").toLongLong(), qint64(themes.count(u',') + 2));
}

// Runs under a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestQuestionBase)
#include "tst_base.moc"
