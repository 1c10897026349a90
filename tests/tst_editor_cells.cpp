// The questions grid's open cell through the model's edit contract: a refused
// text keeps the cell open with one box, and a row is posted by moving off it.
#include "EditorFixture.h"

#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"

#include <QHash>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

using State = Table::State;
using F = EditorFixture;

namespace {
// What takes the focus or the record away from an open cell in the questions
// grid: a key by its name, a click, or a button of the bar.
void leaveCell(EditorFixture &f, const QString &how)
{
    // Each key is the very text that the test data passes as how. The lambdas hold f by reference,
    // so they must be run before this function returns.
    const QHash<QString, std::function<void()>> other{
        {"click on another row", [&] { F::click(f.questions(), 0, "q_cost"); }},
        {"click on another column", [&] { F::click(f.questions(), 1, "q_id"); }},
        {"click into the text box", [&] { QTest::mouseClick(f.ui().DBMemo1->viewport(), Qt::LeftButton); }},
        {"the bar's Post", [&] { f.ui().DBNavigator1->button(DbNavigator::Button::Post)->click(); }},
        {"the bar's Next", [&] { f.ui().DBNavigator1->button(DbNavigator::Button::Next)->click(); }},
    };
    // Looked up before the split below: these names hold spaces and would otherwise be taken apart
    // into key names.
    if (other.contains(how)) {
        other[how]();
        return;
    }
    // "Tab Tab" becomes two presses in a row. The key is taken out of its sequence without
    // modifiers, so a name such as Ctrl+End would press End alone.
    for (const QString &key : how.split(u' '))
        F::key(Qt::Key(QKeySequence::fromString(key)[0].key()));
}
} // namespace

// Both tests open q_cost in row 1, the middle one of three, so that a move up and a move down each
// have a record to reach.
class TestEditorCells : public QObject
{
    Q_OBJECT

private slots:
    void refusedCellTextKeepsTheCellOpen_data();
    void refusedCellTextKeepsTheCellOpen();
    void rowIsPostedByMovingOffIt_data();
    void rowIsPostedByMovingOffIt();
};

void TestEditorCells::refusedCellTextKeepsTheCellOpen_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"Return", "Down", "Up", "Tab", "Ins", "click on another row", "click on another column",
                            "click into the text box", "the bar's Post", "the bar's Next"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestEditorCells::refusedCellTextKeepsTheCellOpen()
{
    QFETCH(QString, how);
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    // The first character opens the cell and both are accepted while typing; the text is refused
    // when it is handed to the field.
    F::type(QStringLiteral("1-"));
    QVERIFY(f.questions()->cellEditor());
    leaveCell(f, how);
    // The whole list is compared: an action that shifts the focus as well as the record must not
    // bring up a second box.
    QCOMPARE(f.boxes.texts(), QStringList{"'1-' is not a valid integer value for field 'q_cost'"});
    QVERIFY(f.questions()->cellEditor());
    QCOMPARE(f.questions()->cellEditor()->text(), QStringLiteral("1-"));
    QCOMPARE(f.form->questionTable.recNo(), 1);
    // Counted in the table and again in the file, since a row added by Ins would stand in the
    // table before it is posted.
    QCOMPARE(f.form->questionTable.recordCount(), 3);
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 2")).toInt(), 200);
    QCOMPARE(f.base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 3);
}

void TestEditorCells::rowIsPostedByMovingOffIt_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");  // the record moved to
    QTest::newRow("Down") << "Down" << 2;
    QTest::newRow("Up") << "Up" << 0;
    QTest::newRow("PgUp") << "PgUp" << 0;
    // From q_cost the first Tab reaches l_category, the last cell, and the second goes on to row
    // 2.
    QTest::newRow("Tab past the row's last cell") << "Tab Tab" << 2;
    QTest::newRow("a click on another row") << "click on another row" << 0;
    QTest::newRow("the bar's Next") << "the bar's Next" << 2;
    QTest::newRow("the bar's Post, staying") << "the bar's Post" << 1;
}

void TestEditorCells::rowIsPostedByMovingOffIt()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    F::type(QStringLiteral("275"));
    leaveCell(f, how);
    QCOMPARE(f.boxes.texts(), QStringList());
    QCOMPARE(f.form->questionTable.recNo(), row);
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 2")).toInt(), 275);
    QCOMPARE(F::cell(f.questions(), 1, "q_cost"), QStringLiteral("275"));
}

QTEST_MAIN(TestEditorCells)
#include "tst_editor_cells.moc"
