/*
 * Breaks the base under the editor and checks what is shown and what recovers. A fault is made
 * either through Fault, which holds a lock or damages pages, or in the test itself, for example by
 * deleted rows or an oversized table. Tables are opened first and their keys may be read later, so
 * the moment at which the fault is set decides whether reading the keys or fetching a row fails.
 * Errors come back in two ways: the window puts them in boxes that the fixture records, while
 * direct calls raise them and errorOf turns them into text.
 */
#include "BoxRecorder.h"
#include "DamagedBase.h"
#include "EditorFixture.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "ui/DbNavigator.h"

#include <QAbstractItemModelTester>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// Tries the values from 0 up to buttonCount, so the enum has to run without gaps. A closed table
// is expected to leave the whole bar disabled.
bool anyButtonEnabled(DbNavigator *bar)
{
    for (int i = 0; i < DbNavigator::buttonCount; ++i) {
        if (bar->button(DbNavigator::Button(i))->isEnabled())
            return true;
    }
    return false;
}

// A fault that fails reading the questions' keys: the base locked by another
// program, or the pages of the questions table and its index damaged.
struct Fault
{
    // Either the lock is set or both kinds of damage are. Their destructors end the fault as well:
    // refreshAfterFailedRead leaves the scope without calling mend() and expects the base to read
    // again.
    std::optional<HeldLock> lock;
    std::optional<PageDamage> table;
    std::optional<PageDamage> index;

    Fault(TestBase &base, const QString &kind)
    {
        if (kind == QLatin1String("locked")) {
            lock.emplace(base);
        } else {
            // SQLite may take the keys from an index instead of the table, so damage to one of
            // them alone could go unnoticed.
            table.emplace(base, QStringLiteral("Questions"), QByteArray(8, '\xff'));
            index.emplace(base, QStringLiteral("questions_category"), QByteArray(8, '\xff'));
        }
    }
    void mend()
    {
        if (lock)
            lock->release();
        if (table)
            table->mend();
        if (index)
            index->mend();
    }
};

} // namespace

class TestEditorFaults : public QObject
{
    Q_OBJECT

private slots:
    void firstReadFailureLeavesTablesClosed_data();
    void firstReadFailureLeavesTablesClosed();
    void refreshAfterFailedRead_data();
    void refreshAfterFailedRead();
    void gettersNeverRaise();
    void damagedIndexShowsTheTableRows();
    void missingRowRaises();
    void failedFetchShownOnce();
};

void TestEditorFaults::firstReadFailureLeavesTablesClosed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failed");  // tables closed by the fault, counted from the last
    // A lock stops each of the three tables; the damage lies in the questions, the last in order,
    // and leaves the other two open.
    QTest::newRow("locked") << "locked" << "database is locked" << 3;
    QTest::newRow("damaged") << "damaged" << "database disk image is malformed" << 1;
}

void TestEditorFaults::firstReadFailureLeavesTablesClosed()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, failed);
    EditorFixture f(editorRows, TestBase::schema(), true);
    // The fixture made the controls already; this editor is made as start-up
    // makes it, its tables open and their keys not read.
    EditorWindow editor(*f.connection);
    QVERIFY(editor.questionTable.isOpen());
    f.boxes.clear();

    // Set between opening and showing: the tables are open already, and show() is what reads their
    // keys.
    Fault broken(f.base, fault);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(f.boxes.count(), failed);
    QVERIFY2(f.boxes.texts().first().contains(message), qPrintable(f.boxes.texts().join('\n')));

    Ui::EditorWindow &ui = editor.form();
    // The three lists go by the same index: themes, categories, questions. The numbers in the
    // names of the bars follow another order.
    const QList<Table *> tables{&editor.themeTable, &editor.categoryTable, &editor.questionTable};
    const QList<DbGrid *> grids{ui.DBGrid1, ui.DBGrid2, ui.DBGrid3};
    const QList<DbNavigator *> bars{ui.DBNavigator2, ui.DBNavigator3, ui.DBNavigator1};
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (DbGrid *grid : grids)
        testers.push_back(std::make_unique<QAbstractItemModelTester>(grid->dataSource()));
    for (int i = 0; i < 3; ++i) {
        // For the lock 3 - 3 = 0, so all are closed; for the damage 3 - 1 = 2, so the questions
        // alone are.
        const bool closed = i >= 3 - failed;
        QCOMPARE(tables[i]->isOpen(), !closed);
        // A closed table still gives its grid one row, which stands for no record, as isRecordRow
        // shows below.
        QCOMPARE(grids[i]->dataSource()->rowCount(), closed ? 1 : tables[i]->recordCount());
        QCOMPARE(anyButtonEnabled(bars[i]), !closed);
    }
    QCOMPARE(grids[2]->dataSource()->isRecordRow(0), false);

    // Mended, the next opening of the editor reads them again.
    broken.mend();
    editor.hide();
    f.boxes.clear();
    editor.show();
    QCOMPARE(f.boxes.texts(), QStringList());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(tables[i]->isOpen());
        QVERIFY(anyButtonEnabled(bars[i]));
    }
    QCOMPARE(grids[2]->dataSource()->rowCount(), 3);
    QCOMPARE(EditorFixture::cell(grids[2], 0, "q_cost"), QStringLiteral("100"));
    QCOMPARE(EditorFixture::cell(grids[1], 1, "l_theme"), QStringLiteral("География"));
}

void TestEditorFaults::refreshAfterFailedRead_data()
{
    firstReadFailureLeavesTablesClosed_data();
}

void TestEditorFaults::refreshAfterFailedRead()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    EditorFixture f;
    QAbstractItemModelTester tester(f.model(f.questions()));
    {
        Fault broken(f.base, fault);
        // Once the editor has been shown, an opening reads the keys at once:
        // a failure is a failed opening, and the tables after it stay closed.
        const QString error = errorOf([&] { f.form->refreshData(); });
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!f.form->questionTable.isOpen());
        QCOMPARE(f.model(f.questions())->rowCount(), 1);
        QVERIFY(!anyButtonEnabled(f.ui().DBNavigator1));
    }
    f.form->refreshData();
    QVERIFY(f.form->questionTable.isOpen());
    QCOMPARE(f.model(f.questions())->rowCount(), 3);
    QVERIFY(anyButtonEnabled(f.ui().DBNavigator1));
}

void TestEditorFaults::gettersNeverRaise()
{
    TestBase base;
    base.create(TestBase::schema() + editorRows);
    Connection connection;
    Table themes(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes"));
    themes.open();
    // Locked after open() and before anything asked for the keys, so the calls below meet a read
    // that cannot succeed.
    HeldLock lock(base);
    // What a grid asks while painting answers without raising, keys unread or not.
    QVERIFY_THROWS_NO_EXCEPTION(themes.recordCount());
    QVERIFY_THROWS_NO_EXCEPTION(themes.eof());
    QVERIFY_THROWS_NO_EXCEPTION(themes.bof());
    // Reading them for a control fails as an opening fails: the table is closed.
    QVERIFY(errorOf([&] { themes.loadRows(); }).contains(QStringLiteral("database is locked")));
    QVERIFY(!themes.isOpen());
    // The failed read closed the table, so it takes an open() as well as the released lock to read
    // again.
    lock.release();
    themes.open();
    QCOMPARE(themes.recordCount(), 3);
}

void TestEditorFaults::damagedIndexShowsTheTableRows()
{
    // One byte of a questions index entry changed: it names row 112 instead of 100.
    EditorFixture f(QStringLiteral(
        "INSERT INTO Categories VALUES (10, 'Реки', 1);\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (100, 'Кто?', 10, 100);\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (101, 'Где?', 11, 200);\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (102, 'Когда?', 77, 300);\n"));
    // fromHex skips the blank. 0a is category 10 and the last byte is the row: 64 is 100, 70 is
    // 112. No row 112 exists, so a reader going by the index would lose question 100.
    PageDamage damage(f.base, QStringLiteral("questions_category"), QByteArray::fromHex("030101 0a64"),
                      QByteArray::fromHex("030101 0a70"));
    f.form->refreshData();
    QAbstractItemModelTester tester(f.model(f.questions()));
    QStringList costs;
    for (int row = 0; row < f.model(f.questions())->rowCount(); ++row)
        costs << EditorFixture::cell(f.questions(), row, "q_cost");
    QCOMPARE(costs, QStringList({"100", "200", "300"}));
    QCOMPARE(EditorFixture::cell(f.questions(), 0, "l_category"), QStringLiteral("Реки"));
    // Lets any box still waiting in the event queue come up before the list is found empty.
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.texts(), QStringList());
}

void TestEditorFaults::missingRowRaises()
{
    TestBase base;
    QString schema = TestBase::schema();
    schema.replace(QStringLiteral("q_text TEXT"), QStringLiteral("q_text MEMO"));
    base.create(schema + editorRows);
    Connection connection;
    Table questions(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
    questions.open();
    const int text = questions.fieldIndex(QStringLiteral("q_text"));
    const int cost = questions.fieldIndex(QStringLiteral("q_cost"));
    QCOMPARE(questions.displayValue(0, cost).toInt(), 100);
    // Another program takes the rows away after they were read.
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Questions")));
    const QString missing = QStringLiteral("В таблице Questions нет записи 1");
    // The cost shown above was read while the row was there; the memo text has to come from the
    // base now, and that read finds nothing.
    QVERIFY(errorOf([&] { questions.value(text); }).startsWith(missing));
    questions.refresh();
    QCOMPARE(questions.recordCount(), 0);
    QVERIFY(base.exec(QStringLiteral("INSERT INTO Questions (q_id, q_text) VALUES (7, 'Семь');\n")));
    questions.refresh();
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Questions")));
    // The message names the key and not the position: row 0 holds question 7. The row was not
    // fetched before it was deleted, so the first look at it raises.
    QVERIFY(errorOf([&] { questions.displayValue(0, cost); }).startsWith(QStringLiteral("В таблице Questions нет записи 7")));
    QVERIFY(errorOf([&] { questions.edit(); }).startsWith(QStringLiteral("В таблице Questions нет записи 7")));
}

void TestEditorFaults::failedFetchShownOnce()
{
    // A themes table of 2000 columns: its rows cannot be fetched in one statement.
    QStringList columns{QStringLiteral("th_id INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("th_name VARCHAR(50)")};
    // Columns 3 to 2000 join the two named ones. SQLite by default allows 2000 columns in a table
    // and in a result alike, so the table can be made, but a query for anything on top of its
    // columns is refused.
    for (int i = 3; i <= 2000; ++i)
        columns << QStringLiteral("c%1 INTEGER").arg(i);
    QString schema = TestBase::schema();
    schema.replace(QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));"),
                   QStringLiteral("CREATE TABLE Themes (%1);").arg(columns.join(QStringLiteral(", "))));
    QString rows = editorRows;
    // An INSERT without column names would need a value for each of the 2000 columns.
    rows.replace(QStringLiteral("INSERT INTO Themes VALUES"), QStringLiteral("INSERT INTO Themes (th_id, th_name) VALUES"));
    EditorFixture f(rows, schema);
    QVERIFY(f.form->themeTable.isOpen());
    QAbstractItemModelTester tester(f.model(f.themes()));
    QVERIFY(f.show());
    // The categories are painted too, as their l_theme cells look up names in the same themes
    // table.
    for (int i = 0; i < 3; ++i) {
        f.themes()->viewport()->repaint();
        f.categories()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(f.boxes.count() > 0);
    QVERIFY2(f.boxes.count() == 1, qPrintable(f.boxes.texts().join(QStringLiteral("\n"))));
    QVERIFY2(f.boxes.texts().first().contains(QStringLiteral("too many columns")), qPrintable(f.boxes.texts().first()));
    // Nothing made up: the rows show no value.
    QCOMPARE(EditorFixture::cell(f.themes(), 0, "th_name"), QString());
    for (int i = 0; i < 3; ++i) {
        f.themes()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(f.boxes.count(), 1);
    // Moving on asks again, and the same failure is not shown again.
    f.form->themeTable.next();
    f.themes()->viewport()->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(EditorFixture::cell(f.themes(), 1, "th_name"), QString());
}

QTEST_MAIN(TestEditorFaults)
#include "tst_editor_faults.moc"
