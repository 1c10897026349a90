// The editor's tables: what every engine does alike runs once per engine (the
// file, and the tests' server); what is the file's own is checked on the file.
#include "EngineBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>


namespace {

// Themes go in as 1, 3, 2, so insertion order and key order differ. Category 12 points to theme 99
// and question 102 to category 77, neither of which exists, for the empty lookups. Question 101
// has no text, 102 has no cost and an empty answer. In key order rows 0, 1 and 2 are questions 100
// to 102 and categories 10 to 12; the tests rely on these positions.
const QString sampleRows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (3, 'Варконий');\n"
    "INSERT INTO Themes (th_id, th_name) VALUES (2, 'Наука');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 3);\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (11, 'Горы', 1);\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (12, 'Сироты', 99);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (100, 'Самая длинная река?', 10, x'FFD8FF', 100, 'Нил');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (101, NULL, 11, NULL, 200, 'Эверест');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer) VALUES"
    " (102, 'Без категории', 77, NULL, NULL, '');\n");

using Tables = EngineTables;

// The engine of this run: each test runs once per engine.
QString engine()
{
    // The column comes from the global data that initTestCase_data() sets up, so it can be fetched
    // in any test function without a _data() of its own.
    QFETCH_GLOBAL(QString, engine);
    return engine;
}

QStringList fieldNames(const Table &table)
{
    QStringList names;
    for (int i = 0; i < table.fieldCount(); ++i)
        names << table.field(i).name;
    return names;
}

// Values come through displayValue(), as a grid would see them: a lookup gives the name it finds
// and a long field gives whether it is set, not its content.
QVariantList column(const Table &table, const QString &field)
{
    QVariantList values;
    const int index = table.fieldIndex(field);
    for (int row = 0; row < table.recordCount(); ++row)
        values << table.displayValue(row, index);
    return values;
}

} // namespace

// The file's own behaviour, checked on the file only; `why` says what makes it so.
#define FILE_ONLY(why) \
    do { \
        if (engine() != QLatin1String("file")) \
            QSKIP(why); \
    } while (false)

// Most tests build a fresh EngineBase for the engine of the run, open the program's tables on it
// through Tables, act on a Table and then look at both sides: what the table reports and what the
// base holds when asked directly. "Another user" is played by base.exec(), which changes rows
// behind the open table. Tests of SQLite's own behaviour use a TestBase and skip themselves on the
// server.
class TestTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt repeats the whole class for each row of the global data, which is how one set of tests
    // covers both engines.
    void initTestCase_data() { engines::engineColumn(); }
    void kindsFromDeclaredTypes_data();
    void kindsFromDeclaredTypes();
    void themesOpenWithTheirDeclaredColumns();
    void fixedListsOfferExactlyTheirFields();
    void fixedFieldCheckedAtOpening_data();
    void fixedFieldCheckedAtOpening();
    void missingBaseFailsAndIsRetried();
    void missingTableFailsWithEngineText();
    void lookupOnClosedTableFails();
    void rowsInDeliveryOrder();
    void rowsAreTheBasesAtTheFirstLook();
    void manyKeysInDeliveryOrder();
    void lookupsShowMatchingNamesOrEmpty();
    void renamedThemeShowsAtOnce();
    void longFieldsShowOnlyWhetherSet();
    void currentMemoValueFetchedWhole();
    void navigation();
    void closeEmptiesTable();

    void postOfEditWritesTypedValues();
    void insertAndAppendPost_data();
    void insertAndAppendPost();
    void untouchedInsertIsDroppedOnMove_data();
    void untouchedInsertIsDroppedOnMove();
    void movingAwayPostsChange();
    void failedPostStopsTheMove();
    void russianAndLongTextRoundTrip();
    void staleRecordRefused_data();
    void staleRecordRefused();
    void deleteRemovesRow();
    void staleDeleteRefused_data();
    void staleDeleteRefused();
    void cancelRestores();
    void refreshKeepsCurrentRecord();
    void refreshPostsFirst();
    void integerText_data();
    void integerText();
    void badIntegerChangesNothing();
    void textCutToFieldSize();
    void sqlTextIsStoredAsText();
    void lookupSetsKeyField();
    void engineRefusalKeepsInsert();
    void closeDropsChange();
    void signalsComeAfterTheChange();
    void viewCannotBeModified();
    void lookupThroughOtherColumn();
    void manyRowsAcrossPages();
    void oddNamesAreQuoted();
};

void TestTable::kindsFromDeclaredTypes_data()
{
    QTest::addColumn<QString>("declared");
    // The kind travels as an int and is cast back in the test; there the names are compared, so
    // that a failure prints a readable kind and not a number.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");

    QTest::newRow("integer key") << "INTEGER PRIMARY KEY" << int(Kind::AutoInc) << 0;
    QTest::newRow("integer") << "INTEGER" << int(Kind::Integer) << 0;
    QTest::newRow("int") << "INT" << int(Kind::Integer) << 0;
    QTest::newRow("smallint") << "SMALLINT" << int(Kind::Integer) << 0;
    QTest::newRow("real") << "REAL" << int(Kind::Float) << 0;
    QTest::newRow("double") << "DOUBLE" << int(Kind::Float) << 0;
    QTest::newRow("numeric") << "NUMERIC" << int(Kind::Float) << 0;
    QTest::newRow("nvarchar") << "NVARCHAR(50)" << int(Kind::WideString) << 50;
    QTest::newRow("nchar") << "NCHAR(7)" << int(Kind::WideString) << 7;
    QTest::newRow("varchar") << "VARCHAR(30)" << int(Kind::String) << 30;
    QTest::newRow("char") << "char(2)" << int(Kind::String) << 2;
    // A bare TEXT is a String without a limit, size 0, while MEMO, LONGTEXT, NTEXT and CLOB give
    // the long Memo kind.
    QTest::newRow("text") << "TEXT" << int(Kind::String) << 0;
    QTest::newRow("text with size") << "text(30)" << int(Kind::String) << 30;
    QTest::newRow("memo") << "MEMO" << int(Kind::Memo) << 0;
    QTest::newRow("longtext") << "LONGTEXT" << int(Kind::Memo) << 0;
    QTest::newRow("ntext") << "NTEXT" << int(Kind::Memo) << 0;
    QTest::newRow("clob") << "CLOB" << int(Kind::Memo) << 0;
    QTest::newRow("blob") << "BLOB" << int(Kind::Blob) << 0;
    QTest::newRow("longbinary") << "LONGBINARY" << int(Kind::Blob) << 0;
    QTest::newRow("image") << "IMAGE" << int(Kind::Blob) << 0;
    // A column declared without a type is taken as a Blob.
    QTest::newRow("no type") << "" << int(Kind::Blob) << 0;
    // Blanks and odd sizes, read as the engine's own parser lets them through.
    QTest::newRow("text, blanks around the size") << "Text ( 12 )" << int(Kind::String) << 12;
    // Another word after TEXT makes it a Memo, and the 12 is then no longer a size.
    QTest::newRow("text and another word") << "TEXT VARYING(12)" << int(Kind::Memo) << 0;
    QTest::newRow("varchar, blanks") << "VARCHAR (  40 )" << int(Kind::String) << 40;
    // Of two numbers in the brackets the first is the size.
    QTest::newRow("varchar, two sizes") << "VARCHAR(10, 20)" << int(Kind::String) << 10;
    // A sign is not read as part of a size, so the declaration counts as having none that can be
    // used and the text kinds fall back to 255.
    QTest::newRow("varchar, signed size") << "VARCHAR(+30)" << int(Kind::String) << 255;
    // 99999999999 does not fit a 32-bit int; the size falls back to 255 and is not wrapped to some
    // other number.
    QTest::newRow("nvarchar, size too large") << "NVARCHAR(99999999999)" << int(Kind::WideString) << 255;
}

void TestTable::kindsFromDeclaredTypes()
{
    FILE_ONLY("SQLite's declared types");
    QFETCH(QString, declared);
    QFETCH(int, kind);
    QFETCH(int, size);

    TestBase base;
    // The second column stands beside every declared type, so that each row also shows a plain
    // INTEGER that is not a key.
    base.create(QStringLiteral("CREATE TABLE T (c %1, other INTEGER)").arg(declared));
    // A Connection without a location opens the base that TestBase has just made, so the base has
    // to come first.
    Connection connection;
    Table table(connection, QStringLiteral("tb"), QStringLiteral("T"));
    table.open();
    const int index = table.fieldIndex(QStringLiteral("c"));
    QVERIFY(index >= 0);
    QCOMPARE(kindName(table.field(index).kind), kindName(Kind(kind)));
    QCOMPARE(table.field(index).size, size);
    // INTEGER is a key only when declared so.
    QCOMPARE(table.field(table.fieldIndex(QStringLiteral("other"))).kind, Kind::Integer);
}

void TestTable::themesOpenWithTheirDeclaredColumns()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    // The spies are attached before open(), as the signals counted below are sent during it.
    QSignalSpy reset(&t.themes, &Table::rowsReset);
    QSignalSpy state(&t.themes, &Table::stateChanged);
    t.themes.open();

    QCOMPARE(t.themes.state(), Table::State::Browsing);
    QCOMPARE(fieldNames(t.themes), QStringList({"th_id", "th_name"}));
    QCOMPARE(t.themes.field(0).kind, Kind::AutoInc);
    QVERIFY(t.themes.field(0).readOnly);
    // The server's text is Unicode whatever it is declared.
    QCOMPARE(t.themes.field(1).kind, base.onServer() ? Kind::WideString : Kind::String);
    QCOMPARE(t.themes.field(1).size, 50);
    QCOMPARE(t.themes.recordCount(), 3);
    QCOMPARE(t.themes.recNo(), 0);
    // Opening tells its listeners once that the rows are new and once that the state changed; a
    // second reset would make a grid rebuild itself for nothing.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(state.count(), 1);
    QVERIFY(t.themes.canModify());
    // Field names are matched without regard to case, and an unknown name gives -1 and no
    // exception.
    QCOMPARE(t.themes.fieldIndex(QStringLiteral("TH_NAME")), 1);
    QCOMPARE(t.themes.fieldIndex(QStringLiteral("nothing")), -1);
}

void TestTable::fixedListsOfferExactlyTheirFields()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();

    QCOMPARE(fieldNames(t.cat), QStringList({"cat_id", "cat_name", "theme_id", "l_theme"}));
    QCOMPARE(t.cat.field(0).kind, Kind::AutoInc);
    QCOMPARE(t.cat.field(1).kind, Kind::WideString);
    QCOMPARE(t.cat.field(1).size, 50);
    QCOMPARE(t.cat.field(3).kind, Kind::Lookup);
    // Read-only here concerns the looked-up text. setValue() on such a field still works: it takes
    // a key and puts it into the key field, as lookupSetsKeyField() shows.
    QVERIFY(t.cat.field(3).readOnly);

    // The answer and the in-play flag come after the grid's fields, so theirs keep their places.
    QCOMPARE(fieldNames(t.quest), QStringList({"q_id", "q_text", "category_id", "q_img", "q_cost", "l_category",
                                               "q_answer", "q_en"}));
    // The field list decides what the long text is offered as, and opening accepts a column
    // declared TEXT for it, as the data of the next test shows.
    QCOMPARE(t.quest.field(1).kind, Kind::Memo);
    QCOMPARE(t.quest.field(3).kind, Kind::Blob);
    QCOMPARE(t.quest.field(4).kind, Kind::Integer);
    QCOMPARE(t.quest.field(6).kind, base.onServer() ? Kind::WideString : Kind::String);
    QCOMPARE(t.quest.field(6).size, 255);
    QCOMPARE(t.quest.field(7).kind, Kind::Integer);
}

void TestTable::fixedFieldCheckedAtOpening_data()
{
    // "questions" is the statement that makes the Questions table; an empty "message" means that
    // opening must succeed.
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("message");

    QTest::newRow("q_img missing")
        << "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
           " q_cost INTEGER, q_answer TEXT, q_en INTEGER DEFAULT 1)"
        << "tbQuest: Field 'q_img' not found";
    // Besides the case of the names, this table lacks q_answer and q_en. It still opens, so these
    // two are not required, while a missing q_img above is an error.
    QTest::newRow("names in other case still match")
        << "CREATE TABLE Questions (Q_ID INTEGER PRIMARY KEY, Q_TEXT TEXT, CATEGORY_ID INTEGER,"
           " Q_IMG BLOB, Q_COST INTEGER)"
        << "";
    // VARCHAR(10) reads as String, and an Integer field does not accept it even if the text in it
    // were digits.
    QTest::newRow("cost as text")
        << "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
           " q_img BLOB, q_cost VARCHAR(10))"
        << "tbQuest: Type mismatch for field 'q_cost', expecting: Integer actual: String";
    // A Memo field accepts a TEXT column, as in the rows around this one, but not a number.
    QTest::newRow("text as a number")
        << "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text REAL, category_id INTEGER,"
           " q_img BLOB, q_cost INTEGER)"
        << "tbQuest: Type mismatch for field 'q_text', expecting: Memo actual: Float";
    QTest::newRow("key not an integer")
        << "CREATE TABLE Questions (q_id VARCHAR(10), q_text TEXT, category_id INTEGER,"
           " q_img BLOB, q_cost INTEGER)"
        << "tbQuest: Type mismatch for field 'q_id', expecting: AutoInc actual: String";
}

void TestTable::fixedFieldCheckedAtOpening()
{
    FILE_ONLY("a schema in SQLite's types");
    QFETCH(QString, questions);
    QFETCH(QString, message);

    TestBase base;
    // Themes and Categories are well formed, so an error can come from Questions alone. They are
    // opened first because the lookups need them open.
    base.create(QStringLiteral(
        "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
        "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50), theme_id INTEGER);\n")
        + questions);
    QVERIFY(base.exec(QStringLiteral("INSERT INTO Questions (q_id, q_text) VALUES (1, 'x')")));
    Tables t;
    t.themes.open();
    t.cat.open();
    // errorOf() gives an empty text when nothing is thrown, so one comparison serves both the
    // refusals and the case that opens.
    QCOMPARE(errorOf([&] { t.quest.open(); }), message);
    QCOMPARE(t.quest.isOpen(), message.isEmpty());
    // A table that failed to open reports no records, although the base holds one.
    QCOMPARE(t.quest.recordCount(), message.isEmpty() ? 1 : 0);
    // The other tables are not touched by the failure.
    QVERIFY(t.themes.isOpen());
    QVERIFY(t.cat.isOpen());
}

void TestTable::missingBaseFailsAndIsRetried()
{
    FILE_ONLY("a base file missing");
    // No create() yet: the object has a path, but there is no file at it.
    TestBase base;
    Tables t;
    const QString message = errorOf([&] { t.themes.open(); });
    QVERIFY2(message.startsWith(QStringLiteral("Не удалось открыть базу вопросов %1: файла нет.")
                                    .arg(base.basePath())),
             qPrintable(message));
    // The message ends without a full stop, unlike the sentence inside it.
    QVERIFY(!message.endsWith(u'.'));
    QVERIFY(!t.themes.isOpen());
    // SQLite by default creates a missing file when it opens one. A failed open must not leave an
    // empty base behind, which the next attempt would take for a real one.
    QVERIFY(!QFile::exists(base.basePath()));

    base.create(TestBase::schema() + sampleRows);
    // The same Tables object is used again, so the earlier failure must not be remembered by the
    // connection or the table.
    t.themes.open();
    QCOMPARE(t.themes.recordCount(), 3);
}

void TestTable::missingTableFailsWithEngineText()
{
    FILE_ONLY("SQLite's own message");
    TestBase base;
    base.create(QStringLiteral("CREATE TABLE Other (x INTEGER)"));
    Tables t;
    // The engine's text comes through unchanged, without the table's name in front that the
    // program's own messages carry.
    QCOMPARE(errorOf([&] { t.themes.open(); }), QStringLiteral("no such table: Themes"));
    QVERIFY(!t.themes.isOpen());
}

void TestTable::lookupOnClosedTableFails()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    // themeTable never opened: the categories' lookup depends on it.
    const QString message = errorOf([&] { t.cat.open(); });
    // The prefix names the table being opened, not the closed one it depends on.
    QVERIFY2(message.startsWith(QStringLiteral("tbCat: ")), qPrintable(message));
    QVERIFY(!t.cat.isOpen());
    // The questions look up the categories, which failed just above, so the failure passes along
    // the chain.
    const QString chained = errorOf([&] { t.quest.open(); });
    QVERIFY2(chained.startsWith(QStringLiteral("tbQuest: ")), qPrintable(chained));

    // Opened in their proper order the same objects work, so neither failed attempt left them half
    // open.
    t.openAll();
    QVERIFY(t.cat.isOpen() && t.quest.isOpen());
}

void TestTable::rowsInDeliveryOrder()
{
    // Keys inserted out of order, one deleted, and an index whose order differs.
    EngineBase base(engine(), QStringLiteral(
        "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (30, 'В', 1);\n"
        "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (5, 'А', 3);\n"
        "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (17, 'Б', 2);\n"
        "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (8, 'Г', 0);\n"
        "DELETE FROM Categories WHERE cat_id = 8;\n"));
    // The file delivers its rows in rowid order, the server in the key's.
    const QVariantList delivered = base.onServer() ? QVariantList({5, 17, 30})
                                                   : base.file().column(QStringLiteral("select * from Categories"));
    Tables t(base);
    t.themes.open();
    t.cat.open();
    QCOMPARE(column(t.cat, QStringLiteral("cat_id")), delivered);
    QCOMPARE(column(t.cat, QStringLiteral("cat_name")), QVariantList({"А", "Б", "В"}));
    // The theme numbers run against the keys, so rows read in the order of an index on theme_id
    // would come out as 30, 17, 5 and be noticed.
    QCOMPARE(column(t.cat, QStringLiteral("theme_id")), QVariantList({3, 2, 1}));
}

void TestTable::rowsAreTheBasesAtTheFirstLook()
{
    EngineBase base(engine(), QStringLiteral("INSERT INTO Themes VALUES (1, 'Первая');\n"));
    Tables t(base);
    // The order of the steps is the point of this test: open, change from outside, look, change
    // again. A recordCount() before the first outside insert would already fix the rows.
    t.themes.open();
    QCOMPARE(t.themes.recNo(), 0);
    // Opening reads no rows: one added before anyone looks is there at the first look...
    QVERIFY(base.exec(QStringLiteral("INSERT INTO Themes VALUES (2, 'Вторая')")));
    QCOMPARE(t.themes.recordCount(), 2);
    // ...and from then on the rows are a snapshot until refreshed.
    QVERIFY(base.exec(QStringLiteral("INSERT INTO Themes VALUES (3, 'Третья')")));
    // The third theme is in the base but not in the count: keys are not read again behind the
    // user's back, so row numbers stay valid between refreshes.
    QCOMPARE(t.themes.recordCount(), 2);
    t.themes.refresh();
    QCOMPARE(t.themes.recordCount(), 3);

    // An empty table opens on no record.
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Themes")));
    t.themes.close();
    t.themes.open();
    // With no rows there is no current record, which is -1 and not 0.
    QCOMPARE(t.themes.recNo(), -1);
    QVERIFY(t.themes.isEmpty());
}

void TestTable::manyKeysInDeliveryOrder()
{
    FILE_ONLY("keys past 32 bits; the server's keys are integer");
    TestBase base;
    // Keys far apart (past 16 and 32 bits) whose theme index orders them otherwise.
    base.create(TestBase::schema() + QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)\n"
        "INSERT INTO Categories (cat_id, cat_name, theme_id)\n"
        "SELECT (i * 7919) % 100003 + (i % 3) * 5000000000, 'К' || i, (i * 31) % 97 FROM n;\n"));
    // A plain select is the measure of delivery order. The keys are built to spread: i = 1 gives
    // 7919 + 5000000000 and i = 9 gives 71271, while their themes, 31 and 85, follow another
    // order.
    const QVariantList delivered = base.column(QStringLiteral("select * from Categories"));
    // All 3000 rows must be there before the orders are compared; two equal but short lists would
    // prove nothing.
    QCOMPARE(delivered.size(), 3000);
    Tables t;
    t.themes.open();
    t.cat.open();
    QCOMPARE(column(t.cat, QStringLiteral("cat_id")), delivered);
}

void TestTable::lookupsShowMatchingNamesOrEmpty()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();

    // Category 10 has theme 3 and 11 has theme 1. Category 12 points to theme 99, which does not
    // exist, and gives a null value and no error.
    QCOMPARE(column(t.cat, QStringLiteral("l_theme")), QVariantList({"Варконий", "История", QVariant()}));
    QCOMPARE(column(t.quest, QStringLiteral("l_category")), QVariantList({"Реки", "Горы", QVariant()}));

    // Every theme offered, in the table's order.
    const auto items = t.cat.lookupItems(t.cat.fieldIndex(QStringLiteral("l_theme")));
    // The items are pairs of key and text in key order, not sorted by name: История is 1 and
    // Варконий is 3.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].first.toLongLong(), 1);
    QCOMPARE(items[0].second, QStringLiteral("История"));
    QCOMPARE(items[2].first.toLongLong(), 3);
    QCOMPARE(items[2].second, QStringLiteral("Варконий"));

    // A closed looked-up table shows nothing rather than stale names.
    t.cat.close();
    QCOMPARE(t.quest.displayValue(0, t.quest.fieldIndex(QStringLiteral("l_category"))), QVariant());
}

void TestTable::renamedThemeShowsAtOnce()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int lTheme = t.cat.fieldIndex(QStringLiteral("l_theme"));
    QCOMPARE(t.cat.displayValue(0, lTheme).toString(), QStringLiteral("Варконий"));

    t.themes.setRecNo(2);  // th_id 3, in rowid order
    t.themes.setValue(t.themes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Варкония"));
    // The new name shows before it is posted: a lookup reads the pending value of the record being
    // edited, not the stored one.
    QCOMPARE(t.cat.displayValue(0, lTheme).toString(), QStringLiteral("Варкония"));
    t.themes.post();
    QCOMPARE(t.cat.displayValue(0, lTheme).toString(), QStringLiteral("Варкония"));

    // A theme added later is found for a category that pointed nowhere.
    t.themes.append();
    t.themes.setValue(t.themes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Новая"));
    t.themes.post();
    // After post() the record knows the key the engine gave it, and a category can point to it
    // without a refresh.
    const qint64 newId = t.themes.value(t.themes.fieldIndex(QStringLiteral("th_id"))).toLongLong();
    QVERIFY(newId > 3);
    // Row 2 is category 12, whose theme 99 does not exist; an earlier miss must not be remembered
    // once the key is changed.
    t.cat.setRecNo(2);
    t.cat.setValue(t.cat.fieldIndex(QStringLiteral("theme_id")), newId);
    QCOMPARE(t.cat.displayValue(2, lTheme).toString(), QStringLiteral("Новая"));
}

void TestTable::longFieldsShowOnlyWhetherSet()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    const int img = t.quest.fieldIndex(QStringLiteral("q_img"));
    // For a memo displayValue() gives true or false in place of the text, so a grid need not load
    // long values to draw its rows.
    QCOMPARE(t.quest.displayValue(0, text), QVariant(true));
    QCOMPARE(t.quest.displayValue(1, text), QVariant(false));
    QVERIFY(t.quest.hasValue(0, img));
    QVERIFY(!t.quest.hasValue(1, img));
    QVERIFY(!t.quest.hasValue(2, img));
    // Row 2 has a text but no picture and no cost, so hasValue() is tried on a memo, a blob and a
    // number, each both set and NULL.
    QVERIFY(t.quest.hasValue(2, text));
    QVERIFY(t.quest.hasValue(0, t.quest.fieldIndex(QStringLiteral("q_cost"))));
    QVERIFY(!t.quest.hasValue(2, t.quest.fieldIndex(QStringLiteral("q_cost"))));
}

void TestTable::currentMemoValueFetchedWhole()
{
    EngineBase base(engine(), sampleRows);
    // 102400 characters of two bytes each in UTF-8, so a limit counted in characters and one
    // counted in bytes would both show.
    const QString longText = QString(100 * 1024, QChar(u'ж'));
    if (base.onServer())
        QVERIFY(base.exec(QStringLiteral("UPDATE Questions SET q_text = repeat('ж', %1) WHERE q_id = 102").arg(longText.size())));
    else
        base.file().rows(QStringLiteral("UPDATE Questions SET q_text = ? WHERE q_id = 102"), {longText});
    // The length is checked in the base first, so that a short text below can be blamed on the
    // reading and not on the preparation.
    QCOMPARE(base.number(QStringLiteral("select length(q_text) from Questions where q_id = 102")), longText.size());
    Tables t(base);
    t.openAll();
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    QCOMPARE(t.quest.value(text).toString(), QStringLiteral("Самая длинная река?"));
    // value() gives the full content of the current record, while displayValue() reports of a long
    // field only that it is set.
    QCOMPARE(t.quest.value(t.quest.fieldIndex(QStringLiteral("q_img"))).toByteArray(), QByteArray("\xFF\xD8\xFF"));
    t.quest.next();
    QVERIFY(t.quest.value(text).isNull());
    t.quest.next();
    QCOMPARE(t.quest.value(text).toString(), longText);
    QCOMPARE(t.quest.value(t.quest.fieldIndex(QStringLiteral("q_cost"))), QVariant());
    QCOMPARE(t.quest.value(t.quest.fieldIndex(QStringLiteral("l_category"))), QVariant());

    // The text is read when asked for, not at opening: a later change shows.
    t.quest.first();
    // This text was read once already. Long values are fetched again on returning to the record,
    // whereas the list of rows stays a snapshot.
    QVERIFY(base.exec(QStringLiteral("UPDATE Questions SET q_text = 'Позже' WHERE q_id = 100")));
    QCOMPARE(t.quest.value(text).toString(), QStringLiteral("Позже"));
}

void TestTable::navigation()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    QSignalSpy moved(&t.quest, &Table::currentChanged);
    QVERIFY(t.quest.bof());
    QVERIFY(!t.quest.eof());
    t.quest.last();
    QCOMPARE(t.quest.recNo(), 2);
    QVERIFY(t.quest.eof());
    // At the last record next() does nothing and throws nothing; the signal count at the end
    // relies on this.
    t.quest.next();  // stays, no signal
    QCOMPARE(t.quest.recNo(), 2);
    t.quest.prior();
    QCOMPARE(t.quest.recNo(), 1);
    // A number past the end is brought back to the last row, here 2.
    t.quest.setRecNo(99);
    QCOMPARE(t.quest.recNo(), 2);
    t.quest.first();
    QCOMPARE(t.quest.recNo(), 0);
    // Four moves count: last(), prior(), the clamped setRecNo(99) and first(). The next() at the
    // end is not one of them.
    QCOMPARE(moved.count(), 4);
}

void TestTable::closeEmptiesTable()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    QSignalSpy reset(&t.themes, &Table::rowsReset);
    t.themes.close();
    QCOMPARE(t.themes.state(), Table::State::Closed);
    QCOMPARE(t.themes.recordCount(), 0);
    QCOMPARE(t.themes.recNo(), -1);
    // Reading from a closed table gives a null value, so a grid still attached to it can go on
    // drawing.
    QCOMPARE(t.themes.displayValue(0, 1), QVariant());
    QVERIFY(!t.themes.canModify());
    QCOMPARE(reset.count(), 1);
    // Moving is different from reading: on a closed table it is an error.
    QVERIFY(!errorOf([&] { t.themes.next(); }).isEmpty());
}

void TestTable::postOfEditWritesTypedValues()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    QSignalSpy state(&t.quest, &Table::stateChanged);
    QSignalSpy changed(&t.quest, &Table::rowChanged);
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    const int category = t.quest.fieldIndex(QStringLiteral("category_id"));
    t.quest.setRecNo(1);
    // Text from an editor is turned into a number as it is set, so the display below already gives
    // the integer 250.
    t.quest.setValue(cost, QStringLiteral("250"));
    QCOMPARE(t.quest.state(), Table::State::Editing);
    QVERIFY(t.quest.isModified());
    QCOMPARE(t.quest.displayValue(1, cost), QVariant(qint64(250)));
    // Not yet in the file.
    QCOMPARE(base.scalar(QStringLiteral("select q_cost from Questions where q_id = 101")).toInt(), 200);
    t.quest.setValue(category, 10);
    t.quest.post();

    QCOMPARE(t.quest.state(), Table::State::Browsing);
    // One change into editing and one back to browsing; the second setValue() finds the table
    // editing already and reports nothing.
    QCOMPARE(state.count(), 2);
    // At least one signal for each of the two values set and one for the post. The number is a
    // lower bound, as more repaints do no harm.
    QVERIFY(changed.count() >= 3);
    QCOMPARE(changed.last().at(0).toInt(), 1);
    QCOMPARE(base.number(QStringLiteral("select q_cost from Questions where q_id = 101")), QVariant(qint64(250)));
    // The file keeps any kind in any column: the number must go in as one.
    if (!base.onServer())
        QCOMPARE(base.scalar(QStringLiteral("select typeof(q_cost) from Questions where q_id = 101")).toString(),
                 QStringLiteral("integer"));
    QCOMPARE(base.scalar(QStringLiteral("select category_id from Questions where q_id = 101")).toInt(), 10);
    // Columns outside the list are not touched.
    QCOMPARE(base.scalar(QStringLiteral("select q_answer from Questions where q_id = 101")).toString(),
             QStringLiteral("Эверест"));
    // The name follows the new key: category 10 is Реки, where this row had Горы before.
    QCOMPARE(t.quest.displayValue(1, t.quest.fieldIndex(QStringLiteral("l_category"))).toString(),
             QStringLiteral("Реки"));
}

void TestTable::insertAndAppendPost_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("row");
    // Insert puts the new record at the current row 1 and pushes the rest down; append puts it at
    // 3, after the rows 0 to 2.
    QTest::newRow("insert before the current") << false << 1;
    QTest::newRow("append after the last") << true << 3;
}

void TestTable::insertAndAppendPost()
{
    QFETCH(bool, append);
    QFETCH(int, row);

    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int id = t.quest.fieldIndex(QStringLiteral("q_id"));
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    t.quest.setRecNo(1);
    QSignalSpy inserted(&t.quest, &Table::rowsInserted);
    append ? t.quest.append() : t.quest.insert();
    QCOMPARE(t.quest.state(), Table::State::Inserting);
    QCOMPARE(t.quest.recNo(), row);
    // The new record counts as a row before it is posted, though the base still has three.
    QCOMPARE(t.quest.recordCount(), 4);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(0).toInt(), row);
    // The key is empty until the engine gives one at post().
    QCOMPARE(t.quest.displayValue(row, id), QVariant());
    QVERIFY(!t.quest.hasValue(row, text));

    t.quest.setValue(text, QStringLiteral("Новый вопрос"));
    t.quest.setValue(cost, 300);
    QVERIFY(t.quest.hasValue(row, text));
    t.quest.post();

    QCOMPARE(t.quest.state(), Table::State::Browsing);
    QCOMPARE(t.quest.recordCount(), 4);
    QCOMPARE(t.quest.recNo(), row);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 4);
    const QVariant newId = base.scalar(QStringLiteral("select q_id from Questions where q_text = 'Новый вопрос'"));
    // The highest key of the sample rows is 102, so the next one is 103 on both engines.
    QCOMPARE(newId.toLongLong(), 103);
    QCOMPARE(t.quest.displayValue(row, id).toLongLong(), 103);
    // Fields that were not set are left to the base: q_en takes the column's default of 1, and
    // q_answer, which has none, stays NULL and not an empty text.
    QCOMPARE(base.scalar(QStringLiteral("select q_en from Questions where q_id = 103")).toInt(), 1);
    QCOMPARE(base.scalar(QStringLiteral("select q_cost from Questions where q_id = 103")).toInt(), 300);
    QVERIFY(base.scalar(QStringLiteral("select q_answer from Questions where q_id = 103")).isNull());
    QCOMPARE(t.quest.value(text).toString(), QStringLiteral("Новый вопрос"));
    // The rows around it are still the ones they were.
    QCOMPARE(t.quest.displayValue(append ? 1 : 2, id).toLongLong(), 101);
}

void TestTable::untouchedInsertIsDroppedOnMove_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("moveTo");
    // moveTo is a row number with the new record still in the list, landsOn the key reached once
    // it is gone. Inserting at 1 pushes question 101 to row 2; moving to 2 drops the new record,
    // and 101 is current at row 1.
    QTest::addColumn<qint64>("landsOn");
    QTest::newRow("insert, then down") << false << 2 << qint64(101);
    QTest::newRow("insert, then up") << false << 0 << qint64(100);
    QTest::newRow("append, then first") << true << 0 << qint64(100);
}

void TestTable::untouchedInsertIsDroppedOnMove()
{
    QFETCH(bool, append);
    QFETCH(int, moveTo);
    QFETCH(qint64, landsOn);

    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    t.quest.setRecNo(1);
    append ? t.quest.append() : t.quest.insert();
    QSignalSpy removed(&t.quest, &Table::rowsRemoved);
    // Nothing was typed, so the record is dropped and not posted. The target has to be adjusted
    // for the row that vanishes, or moving down would land one record too far, on 102.
    t.quest.setRecNo(moveTo);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(t.quest.state(), Table::State::Browsing);
    QCOMPARE(t.quest.recordCount(), 3);
    QCOMPARE(t.quest.displayValue(t.quest.recNo(), 0).toLongLong(), landsOn);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 3);
}

void TestTable::movingAwayPostsChange()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int name = t.themes.fieldIndex(QStringLiteral("th_name"));
    t.themes.setValue(name, QStringLiteral("Древняя история"));
    // Moving posts the pending change first and moves only then, so no explicit post() is needed
    // here.
    t.themes.next();
    QCOMPARE(t.themes.recNo(), 1);
    QCOMPARE(t.themes.state(), Table::State::Browsing);
    QCOMPARE(base.scalar(QStringLiteral("select th_name from Themes where th_id = 1")).toString(),
             QStringLiteral("Древняя история"));

    // An edit that changes nothing writes nothing and just ends.
    t.themes.edit();
    t.themes.next();
    QCOMPARE(t.themes.state(), Table::State::Browsing);

    // An appended record that was given a value is posted by moving away.
    t.themes.append();
    t.themes.setValue(name, QStringLiteral("География"));
    // first() posts the appended record as next() did the edit. With a value set it is kept,
    // unlike an untouched one.
    t.themes.first();
    QCOMPARE(t.themes.recordCount(), 4);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Themes where th_name = 'География'")).toInt(), 1);
}

void TestTable::failedPostStopsTheMove()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int name = t.themes.fieldIndex(QStringLiteral("th_name"));
    // Showing the row makes the table fetch it. The post later compares with these values, so they
    // must be read before the other program's update.
    QCOMPARE(t.themes.displayValue(0, name).toString(), QStringLiteral("История"));
    QVERIFY(base.exec(QStringLiteral("UPDATE Themes SET th_name = 'Чужое' WHERE th_id = 1")));
    t.themes.setValue(name, QStringLiteral("Моё"));
    QVERIFY(errorOf([&] { t.themes.next(); }).contains(QStringLiteral("changed or deleted by another user")));
    // The move is given up when its post fails: the table stays on the record, still editing, and
    // the typed text is not lost.
    QCOMPARE(t.themes.recNo(), 0);
    QCOMPARE(t.themes.state(), Table::State::Editing);
    QCOMPARE(t.themes.displayValue(0, name).toString(), QStringLiteral("Моё"));
}

void TestTable::russianAndLongTextRoundTrip()
{
    EngineBase base(engine(), sampleRows);
    QString longText;
    // The sentence is repeated until the text has at least 102400 characters; mixed Cyrillic makes
    // a cut or a wrong encoding visible anywhere in it.
    while (longText.size() < 100 * 1024)
        longText += QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ");
    const QString shortText = QStringLiteral("Ёжик «в тумане» — ё, Ё, й");
    {
        Tables t(base);
        t.openAll();
        const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
        t.quest.setValue(text, longText);
        // Moving on posts the long text; the short one below is posted explicitly, so both ways of
        // saving carry Cyrillic.
        t.quest.next();
        t.quest.setValue(text, shortText);
        t.quest.post();
    }
    QCOMPARE(base.scalar(base.pick(QStringLiteral("select group_concat(q_text) from Questions where q_id = 100"),
                                   QStringLiteral("select q_text from Questions where q_id = 100"))).toString(),
             longText);
    QCOMPARE(base.scalar(QStringLiteral("select q_text from Questions where q_id = 101")).toString(), shortText);
    // The file keeps any kind in any column: the text must go in as one.
    if (!base.onServer())
        QCOMPARE(base.scalar(QStringLiteral("select typeof(q_text) from Questions where q_id = 100")).toString(),
                 QStringLiteral("text"));
    // New tables read the base afresh, so the texts cannot come from what the first ones kept in
    // memory.
    Tables again(base);
    again.openAll();
    QCOMPARE(again.quest.value(1).toString(), longText);
    again.quest.next();
    QCOMPARE(again.quest.value(1).toString(), shortText);
}

void TestTable::staleRecordRefused_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("changed") << "UPDATE Questions SET q_cost = 999 WHERE q_id = 100";
    // In SQL a comparison with NULL is not true even between two NULLs, so a change to NULL is a
    // case of its own for the check on stale rows.
    QTest::newRow("changed to NULL") << "UPDATE Questions SET q_cost = NULL WHERE q_id = 100";
    QTest::newRow("deleted") << "DELETE FROM Questions WHERE q_id = 100";
}

void TestTable::staleRecordRefused()
{
    QFETCH(QString, meanwhile);

    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    // The old cost of 100 has to be in the table before the other program changes it; a row
    // fetched afterwards would not be stale.
    QCOMPARE(t.quest.displayValue(0, cost).toInt(), 100);  // the grid has shown the row
    QVERIFY(base.exec(meanwhile));
    // An aggregate gives one row even when question 100 has been deleted, so the same query serves
    // all three cases, with NULL for the deleted one.
    const QString textOf100 = base.pick(QStringLiteral("select group_concat(q_text) from Questions where q_id = 100"),
                                        QStringLiteral("select string_agg(q_text, ',') from Questions where q_id = 100"));
    const QVariant before = base.scalar(textOf100);

    // The host changes the text while the other program changed the cost. The post is refused all
    // the same: the record is compared, not just the field being written.
    t.quest.setValue(text, QStringLiteral("Моя правка"));
    const QString message = errorOf([&] { t.quest.post(); });
    QCOMPARE(message, QStringLiteral("tbQuest: Record is changed or deleted by another user"));
    // After the refusal the table stays in editing with the host's text, who can copy it before
    // cancelling.
    QCOMPARE(t.quest.state(), Table::State::Editing);
    QCOMPARE(t.quest.value(text).toString(), QStringLiteral("Моя правка"));
    QCOMPARE(base.scalar(textOf100), before);

    // Cancelling gives the record up; refresh then shows the other program's row.
    t.quest.cancel();
    t.quest.refresh();
    // Three rows where the question was changed, two where it was deleted; the base is asked so
    // that one line serves both.
    QCOMPARE(t.quest.recordCount(), base.scalar(QStringLiteral("select count(*) from Questions")).toInt());
}

void TestTable::deleteRemovesRow()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    t.quest.setRecNo(1);
    QSignalSpy removed(&t.quest, &Table::rowsRemoved);
    t.quest.remove();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(0).toInt(), 1);
    QCOMPARE(t.quest.recordCount(), 2);
    // The row number stays at 1, and question 102 has moved up into it.
    QCOMPARE(t.quest.recNo(), 1);
    QCOMPARE(t.quest.displayValue(1, 0).toLongLong(), 102);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions where q_id = 101")).toInt(), 0);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 2);

    // The last row deleted: the one before becomes current.
    t.quest.remove();
    // With nothing after the deleted row the current one steps back from 1 to 0, and to -1 when
    // the last record goes.
    QCOMPARE(t.quest.recNo(), 0);
    t.quest.remove();
    QCOMPARE(t.quest.recordCount(), 0);
    QCOMPARE(t.quest.recNo(), -1);
    QVERIFY(t.quest.isEmpty());
    // On an empty table remove() does nothing, where an error would have ended the test.
    t.quest.remove();  // nothing to delete
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 0);

    // A new record not yet posted is only dropped.
    t.quest.append();
    t.quest.setValue(t.quest.fieldIndex(QStringLiteral("q_cost")), 5);
    // The record exists in the table alone, so no delete is sent to the base even though a value
    // was typed.
    t.quest.remove();
    QCOMPARE(t.quest.recordCount(), 0);
    QCOMPARE(t.quest.state(), Table::State::Browsing);
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 0);
}

void TestTable::staleDeleteRefused_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("changed") << "UPDATE Themes SET th_name = 'Чужое' WHERE th_id = 2";
    QTest::newRow("deleted") << "DELETE FROM Themes WHERE th_id = 2";
}

void TestTable::staleDeleteRefused()
{
    QFETCH(QString, meanwhile);

    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    t.themes.setRecNo(1);
    // Looking at the row loads the values that remove() compares with the base; this has to happen
    // before the outside change.
    QCOMPARE(t.themes.displayValue(1, 1).toString(), QStringLiteral("Наука"));
    QVERIFY(base.exec(meanwhile));
    // Counted after the other program's statement: 3 when it changed the theme, 2 when it deleted
    // it. The refused delete must leave this number as it is.
    const int rowsBefore = base.scalar(QStringLiteral("select count(*) from Themes")).toInt();
    QVERIFY(errorOf([&] { t.themes.remove(); }).contains(QStringLiteral("changed or deleted by another user")));
    // The table still shows its own three rows with the old name; a refused delete does not
    // refresh the list.
    QCOMPARE(t.themes.recordCount(), 3);
    QCOMPARE(t.themes.recNo(), 1);
    QCOMPARE(t.themes.displayValue(1, 1).toString(), QStringLiteral("Наука"));
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Themes")).toInt(), rowsBefore);
}

void TestTable::cancelRestores()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int name = t.cat.fieldIndex(QStringLiteral("cat_name"));
    const int lTheme = t.cat.fieldIndex(QStringLiteral("l_theme"));
    t.cat.setValue(name, QStringLiteral("Озёра"));
    // A lookup field is set by key: 2 goes into theme_id, and the name shown becomes Наука.
    t.cat.setValue(lTheme, 2);
    QCOMPARE(t.cat.displayValue(0, lTheme).toString(), QStringLiteral("Наука"));
    t.cat.cancel();
    QCOMPARE(t.cat.state(), Table::State::Browsing);
    QCOMPARE(t.cat.displayValue(0, name).toString(), QStringLiteral("Реки"));
    // Both the name and the lookup return, so cancel() restores the key field that was set through
    // the lookup as well.
    QCOMPARE(t.cat.displayValue(0, lTheme).toString(), QStringLiteral("Варконий"));
    QCOMPARE(base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 10")).toString(),
             QStringLiteral("Реки"));

    t.cat.setRecNo(2);
    // The new record takes row 2 and pushes Сироты to row 3. Cancelling removes it, and the
    // current row 2 is Сироты again.
    t.cat.insert();
    t.cat.setValue(name, QStringLiteral("Черновик"));
    t.cat.cancel();
    QCOMPARE(t.cat.recordCount(), 3);
    QCOMPARE(t.cat.recNo(), 2);
    QCOMPARE(t.cat.displayValue(2, name).toString(), QStringLiteral("Сироты"));
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Categories")).toInt(), 3);
}

void TestTable::refreshKeepsCurrentRecord()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    t.cat.setRecNo(1);  // cat_id 11
    QVERIFY(base.exec(QStringLiteral(
        "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (1, 'Первая', 1);\n"
        "UPDATE Categories SET cat_name = 'Высокие горы' WHERE cat_id = 11;\n")));
    QSignalSpy reset(&t.cat, &Table::rowsReset);
    t.cat.refresh();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(t.cat.recordCount(), 4);
    // The record is found again by its key, not by its row: category 1 now comes before 10, so 11
    // has moved from row 1 to row 2.
    QCOMPARE(t.cat.recNo(), 2);
    QCOMPARE(t.cat.displayValue(2, 1).toString(), QStringLiteral("Высокие горы"));
    QCOMPARE(t.cat.displayValue(0, 1).toString(), QStringLiteral("Первая"));

    // The current record gone: the nearest row after it.
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Categories WHERE cat_id = 11")));
    t.cat.refresh();
    QCOMPARE(t.cat.recordCount(), 3);
    // The keys are now 1, 10 and 12. The lost record was 11, and the next one after it is 12.
    QCOMPARE(t.cat.displayValue(t.cat.recNo(), 0).toLongLong(), 12);
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Categories WHERE cat_id >= 12")));
    t.cat.refresh();
    // With 12 gone as well nothing lies after the old place, so the last row that is left, 10,
    // becomes current.
    QCOMPARE(t.cat.displayValue(t.cat.recNo(), 0).toLongLong(), 10);
}

void TestTable::refreshPostsFirst()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    t.cat.setRecNo(2);
    t.cat.setValue(1, QStringLiteral("Найдёныши"));
    // A refresh must not throw away typing: the change is posted before the rows are read again,
    // and the record stays current.
    t.cat.refresh();
    QCOMPARE(t.cat.state(), Table::State::Browsing);
    QCOMPARE(t.cat.recNo(), 2);
    QCOMPARE(base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 12")).toString(),
             QStringLiteral("Найдёныши"));
    // The untouched new record is dropped by the refresh and not posted, so the count is 3 again
    // and the current row is still 2.
    t.cat.insert();
    t.cat.refresh();
    QCOMPARE(t.cat.recordCount(), 3);
    QCOMPARE(t.cat.recNo(), 2);
}

void TestTable::integerText_data()
{
    QTest::addColumn<QVariant>("input");
    // "stored" is both what the table shows and what the base holds; "storedType" tells a real
    // integer from digits kept as text, which SQLite would allow.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("storedType");
    QTest::newRow("digits") << QVariant(QStringLiteral("42")) << QVariant(qint64(42)) << "integer";
    // Blanks around the number are ignored and a sign is accepted.
    QTest::newRow("signed, with blanks") << QVariant(QStringLiteral(" -7 ")) << QVariant(qint64(-7)) << "integer";
    QTest::newRow("plus sign") << QVariant(QStringLiteral("+15")) << QVariant(qint64(15)) << "integer";
    QTest::newRow("a number") << QVariant(123) << QVariant(qint64(123)) << "integer";
    // An emptied cell means no value: NULL, not 0.
    QTest::newRow("empty text") << QVariant(QString()) << QVariant() << "null";
    QTest::newRow("null") << QVariant() << QVariant() << "null";
}

void TestTable::integerText()
{
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(QString, storedType);

    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    t.quest.setValue(cost, input);
    // The value is converted when it is set, so the grid shows the final form before the post, and
    // the same after it.
    QCOMPARE(t.quest.displayValue(0, cost), stored);
    t.quest.post();
    // The server's column has one kind: only NULL or not is left to see.
    QCOMPARE(base.scalar(base.pick(QStringLiteral("select typeof(q_cost) from Questions where q_id = 100"),
                                   QStringLiteral("select case when q_cost is null then 'null' else 'integer' end"
                                                  " from Questions where q_id = 100"))).toString(),
             storedType);
    // For the empty and null input there is no number to fetch, and the type checked above has
    // already said "null".
    if (!stored.isNull())
        QCOMPARE(base.number(QStringLiteral("select q_cost from Questions where q_id = 100")), stored);
    QCOMPARE(t.quest.displayValue(0, cost), stored);
}

void TestTable::badIntegerChangesNothing()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    // The text is checked before editing starts, so a bad one leaves the table browsing with the
    // old cost of 100.
    QCOMPARE(errorOf([&] { t.quest.setValue(cost, QStringLiteral("12a")); }),
             QStringLiteral("'12a' is not a valid integer value for field 'q_cost'"));
    QCOMPARE(t.quest.state(), Table::State::Browsing);
    QCOMPARE(t.quest.displayValue(0, cost).toInt(), 100);
    // A fraction is refused; it is neither rounded nor cut to 1.
    QCOMPARE(errorOf([&] { t.quest.setValue(cost, QStringLiteral("1.5")); }),
             QStringLiteral("'1.5' is not a valid integer value for field 'q_cost'"));
    // In editing already, the field keeps its earlier value.
    t.quest.setValue(cost, 150);
    QVERIFY(!errorOf([&] { t.quest.setValue(cost, QStringLiteral("x")); }).isEmpty());
    QCOMPARE(t.quest.displayValue(0, cost).toInt(), 150);
    // The key is read-only.
    QVERIFY(!errorOf([&] { t.quest.setValue(0, 5); }).isEmpty());
    // The refused write to the key leaves 100 in place, even though the table is in editing at
    // this point.
    QCOMPARE(t.quest.displayValue(0, 0).toInt(), 100);
}

void TestTable::textCutToFieldSize()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    // 51 characters for a field of 50. The letters take two bytes each in UTF-8, so a cut counted
    // in bytes would leave 25 of them and not 50.
    const QString typed = QString(50, QChar(u'я')) + QStringLiteral("Z");
    t.cat.setValue(t.cat.fieldIndex(QStringLiteral("cat_name")), typed);
    t.cat.post();
    QCOMPARE(base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 10")).toString(),
             QString(50, QChar(u'я')));
    t.themes.setValue(1, QString(60, QChar(u'a')));
    // The cut happens as the value is set: the 60 letters are down to 50 before anything is
    // posted.
    QCOMPARE(t.themes.displayValue(0, 1).toString().size(), 50);
}

void TestTable::sqlTextIsStoredAsText()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    // Pasted into a statement, the quote would end the text and the rest would run as SQL. Bound
    // as a value it is only a theme's name; the appended one below tries the same with a double
    // quote.
    const QString hostile = QStringLiteral("x'); drop table Themes; --");
    t.themes.setValue(1, hostile);
    t.themes.post();
    t.themes.append();
    t.themes.setValue(1, QStringLiteral("\"; delete from Themes; --"));
    t.themes.post();
    // The three sample themes and the appended one: neither the drop nor the delete inside the
    // names was carried out.
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Themes")).toInt(), 4);
    QCOMPARE(base.scalar(QStringLiteral("select th_name from Themes where th_id = 1")).toString(), hostile);
    // The refresh makes the table read the name from the base again, so the comparison covers the
    // way back too.
    t.themes.refresh();
    QCOMPARE(t.themes.displayValue(0, 1).toString(), hostile);
}

void TestTable::lookupSetsKeyField()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    const int lCategory = t.quest.fieldIndex(QStringLiteral("l_category"));
    t.quest.setRecNo(2);
    QCOMPARE(t.quest.displayValue(2, lCategory), QVariant());
    // The lookup takes the key 12, not the name Сироты, and writes it into category_id; the name
    // shown is then looked up from it.
    t.quest.setValue(lCategory, 12);
    QCOMPARE(t.quest.state(), Table::State::Editing);
    QCOMPARE(t.quest.displayValue(2, lCategory).toString(), QStringLiteral("Сироты"));
    t.quest.post();
    QCOMPARE(base.scalar(QStringLiteral("select category_id from Questions where q_id = 102")).toInt(), 12);

    // Offering the list settles a pending change in the looked-up table.
    t.cat.append();
    t.cat.setValue(1, QStringLiteral("Моря"));
    // The new category must have a key before it can be offered, so asking for the list posts it.
    // It comes last because its key is the highest.
    const auto items = t.quest.lookupItems(lCategory);
    QCOMPARE(t.cat.state(), Table::State::Browsing);
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.last().second, QStringLiteral("Моря"));
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Categories")).toInt(), 4);
}

void TestTable::engineRefusalKeepsInsert()
{
    EngineBase base(engine(), sampleRows + QStringLiteral("CREATE UNIQUE INDEX theme_names ON Themes(th_name);\n"));
    Tables t(base);
    t.openAll();
    t.themes.append();
    // Theme 2 already has this name, so the unique index refuses the insert at post() and not
    // earlier.
    t.themes.setValue(1, QStringLiteral("Наука"));
    const QString message = errorOf([&] { t.themes.post(); });
    QVERIFY2(message.contains(base.pick(QStringLiteral("UNIQUE constraint failed"),
                                        QStringLiteral("duplicate key value violates unique constraint \"theme_names\""))),
             qPrintable(message));
    // A refused insert stays in the table as a fourth row, still inserting, so that it can be
    // corrected.
    QCOMPARE(t.themes.state(), Table::State::Inserting);
    QCOMPARE(t.themes.recordCount(), 4);
    QCOMPARE(t.themes.displayValue(3, 1).toString(), QStringLiteral("Наука"));
    t.themes.setValue(1, QStringLiteral("Физика"));
    t.themes.post();
    // Four themes: the corrected record went in once, and the refused attempt added nothing.
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Themes")).toInt(), 4);
}

void TestTable::closeDropsChange()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    // Closing, unlike moving or refreshing, does not post. One table is left with a change and
    // another with a new record, and neither may reach the base.
    t.themes.setValue(1, QStringLiteral("Не сохранять"));
    t.quest.append();
    t.quest.setValue(4, 1);
    t.quest.close();
    t.themes.close();
    QCOMPARE(base.scalar(QStringLiteral("select th_name from Themes where th_id = 1")).toString(),
             QStringLiteral("История"));
    QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 3);
    // Opening again reads the stored name, so the dropped text was not kept for later.
    t.themes.open();
    QCOMPARE(t.themes.state(), Table::State::Browsing);
    QCOMPARE(t.themes.displayValue(0, 1).toString(), QStringLiteral("История"));
}

void TestTable::signalsComeAfterTheChange()
{
    EngineBase base(engine(), sampleRows);
    Tables t(base);
    t.openAll();
    QList<int> countsSeen;
    // The count is taken inside the signal: a listener has to find the table already changed, or a
    // view would read rows that are not there yet.
    const auto record = [&] { countsSeen << t.themes.recordCount(); };
    connect(&t.themes, &Table::rowsInserted, this, record);
    connect(&t.themes, &Table::rowsRemoved, this, record);
    QSignalSpy moved(&t.themes, &Table::currentChanged);
    t.themes.insert();
    // The new record takes row 0, where the current one was. The number is the same but the record
    // is another, so the move is reported.
    QCOMPARE(moved.count(), 1);
    t.themes.cancel();
    t.themes.remove();
    // The insert makes 4 of the 3 themes, the cancel goes back to 3 and the remove leaves 2. A
    // signal sent too early would show 3 first.
    QCOMPARE(countsSeen, QList<int>({4, 3, 2}));
    // One report for each of the three steps: insert, cancel and remove.
    QCOMPARE(moved.count(), 3);
}

void TestTable::viewCannotBeModified()
{
    EngineBase base(engine(), sampleRows + QStringLiteral("CREATE VIEW Named AS SELECT th_id, th_name FROM Themes;\n"));
    Connection connection(BaseLocation(base.location()));
    Table view(connection, QStringLiteral("tbNamed"), QStringLiteral("Named"));
    view.open();
    QCOMPARE(view.recordCount(), 3);
    // A view opens and reads like a table but cannot be written through; setValue() then throws
    // and does not start editing.
    QVERIFY(!view.canModify());
    QVERIFY(!errorOf([&] { view.setValue(1, QStringLiteral("x")); }).isEmpty());
    QCOMPARE(view.state(), Table::State::Browsing);
}

void TestTable::lookupThroughOtherColumn()
{
    // The code ru stands twice in Codes, and xx is not there at all: one case for several matches
    // and one for none.
    const QString rows = QStringLiteral(
        "INSERT INTO Codes (code, title) VALUES ('ru', 'Русский');\n"
        "INSERT INTO Codes (code, title) VALUES ('en', 'Английский');\n"
        "INSERT INTO Codes (code, title) VALUES ('ru', 'Второй русский');\n"
        "INSERT INTO Items (code) VALUES ('en');\n"
        "INSERT INTO Items (code) VALUES ('ru');\n"
        "INSERT INTO Items (code) VALUES ('xx');\n");
    // The server's varchar is a wide string: its codes are text, to stay strings.
    EngineBase base(engine(),
                    QStringLiteral("CREATE TABLE Codes (id INTEGER PRIMARY KEY, code VARCHAR(5), title NVARCHAR(80));\n"
                                   "CREATE TABLE Items (id INTEGER PRIMARY KEY, code VARCHAR(5));\n") + rows,
                    QStringLiteral("CREATE TABLE Codes (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                                   " code text, title varchar(80));\n"
                                   "CREATE TABLE Items (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                                   " code text);\n") + rows);
    Connection connection(BaseLocation(base.location()));
    Table codes(connection, QStringLiteral("tbCodes"), QStringLiteral("Codes"));
    Table items(connection, QStringLiteral("tbItems"), QStringLiteral("Items"));
    // The first entry is the real column, wanted as a String. The second is the lookup: it takes
    // the item's code, finds it in the code column of the codes table and shows that row's title,
    // at most 6 characters long.
    items.setFieldList({
        WantedField{QStringLiteral("code"), {Kind::String}, 0, {}, nullptr, {}, {}},
        WantedField{QStringLiteral("l_title"), {}, 6, QStringLiteral("code"), &codes,
                         QStringLiteral("code"), QStringLiteral("title")},
    });
    // The looked-up table has to be open before the one that uses it.
    codes.open();
    items.open();
    // The first matching row wins; the text is cut to the lookup's size.
    QCOMPARE(column(items, QStringLiteral("l_title")), QVariantList({"Англий", "Русски", QVariant()}));
    codes.setRecNo(1);
    codes.setValue(1, QStringLiteral("xx"));
    codes.post();
    // Row 1 of the codes changed from en to xx, so the item en finds nothing now and the item xx
    // finds Английский. The items were not refreshed: a lookup follows the other table as it is.
    QCOMPARE(column(items, QStringLiteral("l_title")), QVariantList({QVariant(), "Русски", "Англий"}));
}

void TestTable::oddNamesAreQuoted()
{
    // Quotes, a dot and a space in the names: each is one name, quoted whole. The
    // server's names are in lower case: the program folds names as SQL does unquoted.
    EngineBase base(engine(),
                    QStringLiteral("CREATE TABLE \"Odd \"\"one\"\".x\" (id INTEGER PRIMARY KEY, \"a.b \"\"c\"\"\" VARCHAR(10));\n"
                                   "INSERT INTO \"Odd \"\"one\"\".x\" VALUES (1, 'первое');\n"),
                    QStringLiteral("CREATE TABLE \"odd \"\"one\"\".x\" (id integer GENERATED BY DEFAULT AS IDENTITY"
                                   " PRIMARY KEY, \"a.b \"\"c\"\"\" varchar(10));\n"
                                   "INSERT INTO \"odd \"\"one\"\".x\" (\"a.b \"\"c\"\"\") VALUES ('первое');\n"));
    Connection connection(BaseLocation(base.location()));
    // The name is passed as it is, without SQL quoting; the table does the quoting, including the
    // doubled quotes.
    Table odd(connection, QStringLiteral("tbOdd"), QStringLiteral("Odd \"one\".x"));
    odd.open();
    QCOMPARE(odd.fieldCount(), 2);
    QCOMPARE(odd.field(1).name, QStringLiteral("a.b \"c\""));
    QCOMPARE(odd.displayValue(0, 1), QVariant(QStringLiteral("первое")));
    odd.setValue(1, QStringLiteral("второе"));
    odd.post();
    odd.append();
    odd.setValue(1, QStringLiteral("третье"));
    odd.post();
    // The edit and the insert both went to the right column, and the delete below covers the third
    // kind of statement built from these names.
    QCOMPARE(base.scalar(base.pick(QStringLiteral("SELECT group_concat(\"a.b \"\"c\"\"\", '|') FROM \"Odd \"\"one\"\".x\""),
                                   QStringLiteral("SELECT string_agg(\"a.b \"\"c\"\"\", '|' ORDER BY id) FROM \"odd \"\"one\"\".x\""))),
             QVariant(QStringLiteral("второе|третье")));
    odd.first();
    odd.remove();
    QCOMPARE(base.scalar(base.pick(QStringLiteral("SELECT count(*) FROM \"Odd \"\"one\"\".x\""),
                                   QStringLiteral("SELECT count(*) FROM \"odd \"\"one\"\".x\""))).toInt(), 1);
}

void TestTable::manyRowsAcrossPages()
{
    // More rows than the table keeps fetched at once; every third one gone.
    EngineBase base(engine(), QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
        " INSERT INTO Questions (q_id, q_text, category_id, q_cost) SELECT i, CASE WHEN i % 2 = 0 THEN 't' END,"
        " i % 7, i * 3 FROM n;\n"
        "DELETE FROM Questions WHERE q_id % 3 = 0;\n"));
    Tables t(base);
    t.openAll();
    // Every third of the 30000 keys was deleted, which leaves 20000.
    QCOMPARE(t.quest.recordCount(), 20000);
    const int id = t.quest.fieldIndex(QStringLiteral("q_id"));
    const int text = t.quest.fieldIndex(QStringLiteral("q_text"));
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    qint64 expected = 0;
    int wrong = 0;
    for (int row = 0; row < t.quest.recordCount(); ++row) {
        // The expected key skips the multiples of 3: rows 0, 1, 2, 3 have the keys 1, 2, 4, 5. A
        // row number can thus not be mistaken for a key.
        if (++expected % 3 == 0)
            ++expected;
        // The cost is three times the key and the text is set for even keys only, so a row put
        // together from two different records would be caught. Mismatches are counted and reported
        // once, not row by row.
        if (t.quest.displayValue(row, id).toLongLong() != expected
            || t.quest.displayValue(row, cost).toLongLong() != expected * 3
            || t.quest.hasValue(row, text) != (expected % 2 == 0))
            ++wrong;
    }
    QCOMPARE(wrong, 0);
    // Back at the start after the later pages were fetched.
    QCOMPARE(t.quest.displayValue(0, cost).toLongLong(), 3);
    // Row 12345 holds the key 18518: the rows go in pairs, and 6172 pairs before it take up the
    // keys to 18516. An edit here must reach that record and not the one at the same place on
    // another page.
    t.quest.setRecNo(12345);
    t.quest.setValue(cost, 1);
    t.quest.post();
    const qint64 key = t.quest.displayValue(12345, id).toLongLong();
    QCOMPARE(base.scalar(QStringLiteral("select q_cost from Questions where q_id = %1").arg(key)).toInt(), 1);
}

// Table needs no window, so these tests run on a plain QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
