/*
 * Drives the lookup cells of the editor's grids with real key and mouse events and checks the
 * list, the record the looked-up table stands on and the value that reaches the base. A typical
 * test shows a fresh fixture, opens a cell, opens the list inside it, then moves, types, chooses
 * or closes. Choosing only changes the record in memory; leaving the record writes it, so tests
 * compare the table and the base separately. The search by typed letters is also checked alone,
 * with times passed in instead of waited for.
 */
#include "EditorFixture.h"

#include "ui/IncrementalSearch.h"
#include "ui/LookupEditor.h"
#include "ui/LookupList.h"

#include <QToolButton>

using State = Table::State;
using F = EditorFixture;

namespace {
// The open lookup cell of the current question's category.
LookupEditor *openCategoryCell(EditorFixture &f, int row)
{
    // The click has to come first: it makes the cell current, and F2 then opens the editor on the
    // current cell. A click alone opens none.
    F::click(f.questions(), row, "l_category");
    F::key(Qt::Key_F2);
    // Null when no editor opened or when it is of another class.
    return qobject_cast<LookupEditor *>(f.questions()->cellEditor());
}

// Sends one letter straight to a widget, without a grid around it. The text carries the letter in
// its own case, while the key code is built from its upper case form. The letter must not be
// empty, since its first character is read unchecked.
void typeInto(QWidget *target, const QString &letter)
{
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(letter.at(0).toUpper().unicode()), letter, Qt::NoModifier);
}

// Keeps the order of the list, so a comparison checks the sorting as well as the content.
QStringList names(const LookupList *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Reads the stored value through the base and not through the form's table, so an edit that is not
// yet saved does not show here.
int categoryOf(TestBase &base, int question)
{
    return base.scalar(QStringLiteral("select category_id from Questions where q_id = %1").arg(question)).toInt();
}
}

class TestEditorLookup : public QObject
{
    Q_OBJECT

private slots:
    void searchText_data();
    void searchText();
    void listOpensOnTheCurrentChoice_data();
    void listOpensOnTheCurrentChoice();
    void altDownOpensAClosedLookupCellWithItsList();
    void movingInTheListMovesTheLookedUpRecord();
    void typingFindsAName();
    void typedLettersAddUpUntilAPause();
    void choosingACategoryOfAnotherThemeMovesTheQuestion_data();
    void choosingACategoryOfAnotherThemeMovesTheQuestion();
    void closingWithoutAChoiceChangesNothing_data();
    void closingWithoutAChoiceChangesNothing();
    void themeListOffersEveryTheme();
};

// Typed letters and their times in milliseconds run in parallel. The last column is the index of
// the first match among the four names in searchText(), or -1.
void TestEditorLookup::searchText_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    const QStringList none;
    QTest::newRow("one letter") << QStringList{"р"} << QList<int>{5000} << "р" << 1;
    // 1500 ms lie between the letters, so they join to "зв" and find "Звери" at index 2.
    QTest::newRow("letters add up") << QStringList{"з", "в"} << QList<int>{5000, 6500} << "зв" << 2;
    QTest::newRow("without regard to case") << QStringList{"С", "И"} << QList<int>{5000, 5100} << "СИ" << 3;
    // A gap of 2001 ms drops the "з"; the next row shows that exactly 2000 ms still joins.
    QTest::newRow("a pause starts anew") << QStringList{"з", "с"} << QList<int>{5000, 7001} << "с" << 3;
    QTest::newRow("two seconds still add") << QStringList{"д", "р"} << QList<int>{5000, 7000} << "др" << 0;
    // The text is kept although no name matches it.
    QTest::newRow("nothing begins so") << QStringList{"я"} << QList<int>{5000} << "я" << -1;
    QStringList many(40, QStringLiteral("a"));
    QTest::newRow("at most 32 characters") << many << QList<int>(40, 5000) << QString(32, u'a') << -1;
}

void TestEditorLookup::searchText()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, times);
    QFETCH(QString, text);
    QFETCH(int, found);
    // Each case needs a new object, because the text and the time of the last letter carry over
    // from call to call.
    IncrementalSearch search;
    for (int i = 0; i < typed.size(); ++i)
        search.type(typed[i], times[i]);
    QCOMPARE(search.text(), text);
    QCOMPARE(search.find({"Древний мир", "Реки", "Звери", "Сироты"}), found);
}

// The key 0 stands for a mouse click on the button.
void TestEditorLookup::listOpensOnTheCurrentChoice_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+Down") << int(Qt::Key_Down);
    QTest::newRow("Alt+Up") << int(Qt::Key_Up);
    QTest::newRow("the drop-down button") << 0;
}

void TestEditorLookup::listOpensOnTheCurrentChoice()
{
    QFETCH(int, key);
    EditorFixture f;
    QVERIFY(f.show());
    LookupEditor *cell = openCategoryCell(f, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(), QStringLiteral("Реки"));
    QVERIFY(cell->findChild<QToolButton *>()->isVisible());
    if (key)
        F::key(Qt::Key(key), Qt::AltModifier);
    else
        QTest::mouseClick(cell->findChild<QToolButton *>(), Qt::LeftButton);
    // The list is a child of the cell and can be found before it is visible, hence the wait on the
    // next line.
    LookupList *list = cell->findChild<LookupList *>();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(names(list), (QStringList{"Древний мир", "Реки", "Звери", "Сироты"}));
    QCOMPARE(list->currentRow(), 1);
    // As wide as the cell (the column less its grid line).
    QCOMPARE(list->width(), cell->width());
    QCOMPARE(cell->width(), f.questions()->columnWidth(F::column(f.questions(), "l_category")) - 1);
    QCOMPARE(list->height(), LookupList::visibleRows * list->sizeHintForRow(0) + 2 * list->frameWidth());
    // The list hangs directly under the cell: its top left corner is one cell height below that of
    // the cell.
    QCOMPARE(list->mapToGlobal(QPoint(0, 0)), cell->mapToGlobal(QPoint(0, cell->height())));
    // The categories grid stands on the current choice too.
    QCOMPARE(f.form->categoryTable.recNo(), 1);
    QCOMPARE(f.categories()->currentIndex().row(), 1);
}

// One key press both opens the editor and drops its list; no F2 is needed.
void TestEditorLookup::altDownOpensAClosedLookupCellWithItsList()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "l_category");
    QVERIFY(!f.questions()->cellEditor());
    F::key(Qt::Key_Down, Qt::AltModifier);
    auto *cell = qobject_cast<LookupEditor *>(f.questions()->cellEditor());
    QVERIFY(cell);
    QTRY_VERIFY(cell->findChild<LookupList *>()->isVisible());
    QCOMPARE(cell->findChild<LookupList *>()->currentRow(), 1);
    // With Alt held the arrow does not move the grid to the next record.
    QCOMPARE(f.form->questionTable.recNo(), 1);

    // On a text cell it does nothing.
    F::key(Qt::Key_Escape);
    F::click(f.categories(), 0, "cat_name");
    F::key(Qt::Key_Down, Qt::AltModifier);
    QVERIFY(!f.categories()->cellEditor());
    QCOMPARE(f.form->categoryTable.recNo(), 0);
}

// The list and the categories table move together: row 1 in the list is record 1 there, End goes
// to 3 and Home back to 0.
void TestEditorLookup::movingInTheListMovesTheLookedUpRecord()
{
    EditorFixture f;
    QVERIFY(f.show());
    LookupEditor *cell = openCategoryCell(f, 0);
    F::key(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(cell->findChild<LookupList *>()->isVisible());
    QCOMPARE(f.form->categoryTable.recNo(), 0);
    F::key(Qt::Key_Down);
    QCOMPARE(cell->findChild<LookupList *>()->currentRow(), 1);
    QCOMPARE(f.form->categoryTable.recNo(), 1);
    F::key(Qt::Key_End);
    QCOMPARE(f.form->categoryTable.recNo(), 3);
    QCOMPARE(f.categories()->currentIndex().row(), 3);
    F::key(Qt::Key_Home);
    QCOMPARE(f.form->categoryTable.recNo(), 0);
    // Only moving: the question keeps its category.
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
}

void TestEditorLookup::typingFindsAName()
{
    EditorFixture f;
    QVERIFY(f.show());
    LookupEditor *cell = openCategoryCell(f, 0);
    F::key(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(cell->findChild<LookupList *>()->isVisible());
    F::type(QStringLiteral("С"));
    QCOMPARE(cell->findChild<LookupList *>()->currentRow(), 3);
    QCOMPARE(f.form->categoryTable.recNo(), 3);
}

// The clock is a lambda over a local variable, so the test moves time by adding to it and never
// sleeps. The variable and the anchor are declared before the list and so outlive it.
void TestEditorLookup::typedLettersAddUpUntilAPause()
{
    QWidget anchor;
    anchor.resize(200, 20);
    anchor.show();
    qint64 now = 10000;
    LookupList list(&anchor, [&now] { return now; });
    list.popUp({QStringLiteral("Звери"), QStringLiteral("Зима"), QStringLiteral("Сироты")}, 2, &anchor);
    QTRY_VERIFY(list.isVisible());
    typeInto(&list, QStringLiteral("з"));
    QCOMPARE(list.currentRow(), 0);
    // One millisecond short of the limit, so "и" is added to "з" and the match moves from "Звери"
    // to "Зима".
    now += IncrementalSearch::forgetAfterMs - 1;
    typeInto(&list, QStringLiteral("и"));
    QCOMPARE(list.currentRow(), 1);  // "зи"
    now += IncrementalSearch::forgetAfterMs + 500;
    typeInto(&list, QStringLiteral("С"));
    QCOMPARE(list.currentRow(), 2);  // after the pause a new search: "С", not "зиС"
}

void TestEditorLookup::choosingACategoryOfAnotherThemeMovesTheQuestion_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("a click") << true;
}

void TestEditorLookup::choosingACategoryOfAnotherThemeMovesTheQuestion()
{
    QFETCH(bool, byClick);
    EditorFixture f;
    QVERIFY(f.show());
    LookupEditor *cell = openCategoryCell(f, 0);
    F::key(Qt::Key_Down, Qt::AltModifier);
    LookupList *list = cell->findChild<LookupList *>();
    QTRY_VERIFY(list->isVisible());
    if (byClick) {
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(2)).center());
    } else {
        // From row 0 two steps lead to row 2, the same row the click takes.
        F::key(Qt::Key_Down);
        F::key(Qt::Key_Down);
        F::key(Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(f.form->questionTable.state(), State::Editing);
    QCOMPARE(cell->text(), QStringLiteral("Звери"));
    QCOMPARE(F::cell(f.questions(), 0, "l_category"), QStringLiteral("Звери"));
    // The lookup shows a name, but the value chosen is stored in the key field: "Звери" is
    // category 3.
    const int key = f.form->questionTable.fieldIndex(QStringLiteral("category_id"));
    QCOMPARE(f.form->questionTable.value(key).toInt(), 3);
    // Not written yet: the base still has category 1 while the table already holds 3.
    QCOMPARE(categoryOf(f.base, 1), 1);

    // Leaving the record saves it: the question now belongs to theme 3's category.
    F::key(Qt::Key_Down);
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(categoryOf(f.base, 1), 3);
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorLookup::closingWithoutAChoiceChangesNothing_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Esc") << false;
    QTest::newRow("a click outside") << true;
}

void TestEditorLookup::closingWithoutAChoiceChangesNothing()
{
    QFETCH(bool, byClick);
    EditorFixture f;
    QVERIFY(f.show());
    LookupEditor *cell = openCategoryCell(f, 1);
    F::key(Qt::Key_Down, Qt::AltModifier);
    LookupList *list = cell->findChild<LookupList *>();
    QTRY_VERIFY(list->isVisible());
    // Moves the list off the current choice first, so that closing has something to ignore.
    F::key(Qt::Key_Down);
    if (byClick)
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
    else
        F::key(Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(cell->text(), QStringLiteral("Реки"));
    QCOMPARE(categoryOf(f.base, 2), 2);
    // The cell is still open, and the record has not moved.
    QCOMPARE(f.questions()->cellEditor(), cell);
    QCOMPARE(f.form->questionTable.recNo(), 1);
}

// Category 4 has no matching theme, so its cell is blank and the list opens with no current row.
// The first Down then goes from -1 to row 0.
void TestEditorLookup::themeListOffersEveryTheme()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.categories(), 3, "l_theme");
    QCOMPARE(F::cell(f.categories(), 3, "l_theme"), QString());
    F::key(Qt::Key_F2);
    auto *cell = qobject_cast<LookupEditor *>(f.categories()->cellEditor());
    QVERIFY(cell);
    F::key(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(cell->findChild<LookupList *>()->isVisible());
    QCOMPARE(names(cell->findChild<LookupList *>()), (QStringList{"История", "География", "Варконий"}));
    // No theme matches: nothing is current.
    QCOMPARE(cell->findChild<LookupList *>()->currentRow(), -1);
    F::key(Qt::Key_Down);
    F::key(Qt::Key_Return);
    QCOMPARE(F::cell(f.categories(), 3, "l_theme"), QStringLiteral("История"));
    QCOMPARE(f.form->categoryTable.state(), State::Editing);
    // Moving to another record saves this one, and theme 1 can be read from the base.
    F::key(Qt::Key_Up);
    QCOMPARE(f.base.scalar(QStringLiteral("select theme_id from Categories where cat_id = 4")).toInt(), 1);
}

// Supplies main() with an application object. The moc file is included because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestEditorLookup)
#include "tst_editor_lookup.moc"
