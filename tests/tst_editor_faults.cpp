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
    std::optional<HeldLock> lock;
    std::optional<PageDamage> table;
    std::optional<PageDamage> index;

    Fault(TestBase &base, const QString &kind)
    {
        if (kind == QLatin1String("locked")) {
            lock.emplace(base);
        } else {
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
};

void TestEditorFaults::firstReadFailureLeavesTablesClosed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failed");  // tables closed by the fault, counted from the last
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
    TForm2 editor(*f.connection);
    QVERIFY(editor.tbQuest.isOpen());
    f.boxes.clear();

    Fault broken(f.base, fault);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(f.boxes.count(), failed);
    QVERIFY2(f.boxes.texts().first().contains(message), qPrintable(f.boxes.texts().join('\n')));

    Ui::TForm2 &ui = editor.form();
    const QList<Table *> tables{&editor.tbThemes, &editor.tbCat, &editor.tbQuest};
    const QList<DbGrid *> grids{ui.DBGrid1, ui.DBGrid2, ui.DBGrid3};
    const QList<DbNavigator *> bars{ui.DBNavigator2, ui.DBNavigator3, ui.DBNavigator1};
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (DbGrid *grid : grids)
        testers.push_back(std::make_unique<QAbstractItemModelTester>(grid->dataSource()));
    for (int i = 0; i < 3; ++i) {
        const bool closed = i >= 3 - failed;
        QCOMPARE(tables[i]->isOpen(), !closed);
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
        QVERIFY(!f.form->tbQuest.isOpen());
        QCOMPARE(f.model(f.questions())->rowCount(), 1);
        QVERIFY(!anyButtonEnabled(f.ui().DBNavigator1));
    }
    f.form->refreshData();
    QVERIFY(f.form->tbQuest.isOpen());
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
    HeldLock lock(base);
    // What a grid asks while painting answers without raising, keys unread or not.
    QVERIFY_THROWS_NO_EXCEPTION(themes.recordCount());
    QVERIFY_THROWS_NO_EXCEPTION(themes.eof());
    QVERIFY_THROWS_NO_EXCEPTION(themes.bof());
    // Reading them for a control fails as an opening fails: the table is closed.
    QVERIFY(errorOf([&] { themes.loadRows(); }).contains(QStringLiteral("database is locked")));
    QVERIFY(!themes.isOpen());
    lock.release();
    themes.open();
    QCOMPARE(themes.recordCount(), 3);
}

QTEST_MAIN(TestEditorFaults)
#include "tst_editor_faults.moc"
