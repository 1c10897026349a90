/*
 * Drives the editor form's grids with simulated keys, typing and clicks, and checks what the grid
 * shows, what the table object holds and what the base has stored. These can differ on purpose:
 * text goes from an open cell to the record's field, and from there to the base only when the
 * record is posted. Every test builds its own fixture and shows the form before anything else, so
 * changes do not carry over. Keys and typed text name no target widget, so a test first clicks the
 * cell or box that is to have the keyboard.
 */
#include "EditorFixture.h"

#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

using State = Table::State;
using F = EditorFixture;

namespace {
// Forty questions of category 1, costs 10 to 400.
const QString manyQuestions = editorRows.section(u'\n', 0, 6) + QStringLiteral(
    "\nWITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)"
    " INSERT INTO Questions (q_text, category_id, q_cost) SELECT 'Вопрос ' || i, 1, i * 10 FROM n;\n");

// Counts the rows stored in the base, not those of the grid. A new record that is not posted yet
// counts in the table's recordCount() but not here, which is how the tests tell a dropped row from
// a saved one.
int questionCount(TestBase &base)
{
    return base.scalar(QStringLiteral("select count(*) from Questions")).toInt();
}
}

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the rows for the
// slot named before that suffix, which then runs once per row and reads its values with QFETCH.
class TestEditorKeys : public QObject
{
    Q_OBJECT

private slots:
    void recordKeys_data();
    void recordKeys();
    void downOnTheLastRecordAppendsOnce();
    void columnKeys_data();
    void columnKeys();
    void tabGoesOverCellsThatTakeInput();
    void tabPastTheLastCellAppends();
    void insertAddsBeforeTheCurrentRecord();
    void ctrlDeleteAsksFirst_data();
    void ctrlDeleteAsksFirst();
    void ctrlDeleteOnAnEmptyTableDoesNothing();
    void f2AndEnterOpenAndCloseTheCell();
    void typingOpensTheCellWithTheCharacter();
    void escapeRestoresTheCellThenCancelsTheRecord();
    void cellsThatTakeNoInput_data();
    void cellsThatTakeNoInput();
    void textCellsKeepTheirSize();
    void pastedEmojiStaysWhole_data();
    void pastedEmojiStaysWhole();
    void integerCells_data();
    void integerCells();
    void emptyIntegerTextStoresNoValue();
    void leavingAChangedRecordSavesIt();
    void aRefusedSaveKeepsTheRecord();
    void theBarsPostTakesTheOpenCellsText_data();
    void theBarsPostTakesTheOpenCellsText();
    void theBarsInsertGivesItsOwnGridTheKeyboard_data();
    void theBarsInsertGivesItsOwnGridTheKeyboard();
    void clickingMovesTheRecord();
    void untouchedNewRowIsDroppedWhenTheFocusLeaves();
    void typingIntoAnEmptyTableStartsARecord();
};

void TestEditorKeys::recordKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pages");   // moves by this many pages of visible rows...
    QTest::addColumn<int>("offset");  // ...and this many rows
    // The expected record is start + pages * page + offset, counted from 0. Down from 5 gives 5 +
    // 0 + 1 = 6.
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 5 << 0 << 1;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 5 << 0 << -1;
    QTest::newRow("Up on the first") << int(Qt::Key_Up) << 0 << 0 << 0 << 0;
    // The page size is measured at run time, so these two starts must leave room for a whole page
    // in a table of 40 records: 2 + page may not pass 39, and 30 - page may not go below 0.
    QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 0 << 2 << 1 << 0;
    QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0 << 30 << -1 << 0;
    // A page up from record 1 would go above the table, so it stops at the first record. The row
    // therefore gives the fixed offset -1 instead of a page: 1 - 1 = 0.
    QTest::newRow("PgUp near the top") << int(Qt::Key_PageUp) << 0 << 1 << 0 << -1;
    // 3 + 36 = 39, the last of the 40 records counted from 0.
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 3 << 0 << 36;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 20 << 0 << -20;
}

void TestEditorKeys::recordKeys()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, start);
    QFETCH(int, pages);
    QFETCH(int, offset);
    EditorFixture f(manyQuestions);
    QVERIFY(f.show());
    F::click(f.questions(), 0, "q_cost");
    // Moves the record through the table rather than the grid. The check below makes sure the
    // grid's current row followed, since the key acts from there.
    f.form->questionTable.setRecNo(start);
    QCOMPARE(f.questions()->currentIndex().row(), start);
    // The integer division leaves out a row that is only partly visible: a viewport 100 high with
    // rows of 17 gives a page of 5.
    const int page = f.questions()->viewport()->height() / f.questions()->rowHeight(0);
    // With a page of one row, PgDn could not be told from Down, and the paging rows would prove
    // nothing.
    QVERIFY(page > 1);
    F::key(Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(f.form->questionTable.recNo(), start + pages * page + offset);
    QCOMPARE(f.questions()->currentIndex().row(), f.form->questionTable.recNo());
    QCOMPARE(f.questions()->currentIndex().column(), F::column(f.questions(), "q_cost"));
    // Moving with these keys adds no record, not even when Ctrl+End lands on the last one.
    QCOMPARE(f.form->questionTable.recordCount(), 40);
}

void TestEditorKeys::downOnTheLastRecordAppendsOnce()
{
    EditorFixture f;
    QVERIFY(f.show());
    // Row 2 is the last of the fixture's three questions, so the next Down has no record to go to
    // and appends one.
    F::click(f.questions(), 2, "q_cost");
    F::key(Qt::Key_Down);
    QCOMPARE(f.form->questionTable.recordCount(), 4);
    QCOMPARE(f.form->questionTable.recNo(), 3);
    QCOMPARE(f.form->questionTable.state(), State::Inserting);
    // The state marker is read from the vertical header, through the model's own role, for the new
    // row 3.
    QCOMPARE(f.questions()->model()->headerData(3, Qt::Vertical, TableModel::IndicatorRole).toInt(),
             int(TableModel::Indicator::Inserting));
    // The new row is still untouched, so a second Down must not add another below it: the count
    // stays at 4.
    F::key(Qt::Key_Down);
    QCOMPARE(f.form->questionTable.recordCount(), 4);
    // Leaving the untouched new row drops it.
    F::key(Qt::Key_Up);
    QCOMPARE(f.form->questionTable.recordCount(), 3);
    QCOMPARE(f.form->questionTable.recNo(), 2);
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    // The row existed only in the table object, so dropping it leaves the base with its three
    // questions.
    QCOMPARE(questionCount(f.base), 3);
}

void TestEditorKeys::columnKeys_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("Right") << "DBGrid3" << "q_text" << int(Qt::Key_Right) << "q_img";
    QTest::newRow("Left") << "DBGrid3" << "q_text" << int(Qt::Key_Left) << "q_id";
    // At the edge the current cell stays where it is: there is no wrapping to the other end or to
    // a neighbouring record.
    QTest::newRow("Left at the first") << "DBGrid3" << "q_id" << int(Qt::Key_Left) << "q_id";
    QTest::newRow("Right over a hidden column") << "DBGrid3" << "q_text" << int(Qt::Key_Right) << "q_img";
    QTest::newRow("Home") << "DBGrid3" << "q_cost" << int(Qt::Key_Home) << "q_id";
    QTest::newRow("End") << "DBGrid3" << "q_text" << int(Qt::Key_End) << "l_category";
    QTest::newRow("Right at the last") << "DBGrid2" << "l_theme" << int(Qt::Key_Right) << "l_theme";
    QTest::newRow("categories End") << "DBGrid2" << "cat_name" << int(Qt::Key_End) << "l_theme";
}

void TestEditorKeys::columnKeys()
{
    QFETCH(QString, grid);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    EditorFixture f;
    QVERIFY(f.show());
    // The grid is found by its object name, so the "grid" values in the data rows must match the
    // names given to the widgets in the form.
    auto *g = f.form->findChild<DbGrid *>(grid);
    F::click(g, 1, from.toLatin1());
    QCOMPARE(g->currentIndex().column(), F::column(g, from.toLatin1()));
    F::key(Qt::Key(key));
    QCOMPARE(g->currentIndex().column(), F::column(g, to.toLatin1()));
    // The click was on row 1, which has a record above it. Left on the first column and Right on
    // the last would show here if they moved to another row.
    QCOMPARE(g->dataSource()->table()->recNo(), 1);
}

void TestEditorKeys::tabGoesOverCellsThatTakeInput()
{
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.questions();
    F::click(g, 0, "q_id");
    // The cell expected after each Tab, as row and column. q_id takes no input and is passed over:
    // after l_category in row 0 comes q_text in row 1, not that row's q_id.
    const QList<QPair<int, QString>> forward{
        {0, "q_text"}, {0, "q_img"}, {0, "q_cost"}, {0, "l_category"}, {1, "q_text"}, {1, "q_img"}};
    for (const auto &[row, field] : forward) {
        F::key(Qt::Key_Tab);
        QCOMPARE(f.form->questionTable.recNo(), row);
        QCOMPARE(g->currentIndex().column(), F::column(g, field.toLatin1()));
    }
    // Qt reports Shift+Tab as Key_Backtab with Shift still held, so both are sent. This first step
    // goes from q_img back to q_text within row 1.
    F::key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(g->currentIndex().column(), F::column(g, "q_text"));
    // Back past the row's first input cell: the previous row's last cell, not q_id.
    F::key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(f.form->questionTable.recNo(), 0);
    QCOMPARE(g->currentIndex().column(), F::column(g, "l_category"));
    // By default Qt uses Tab to move the focus to another widget. The grid has to keep these keys
    // for itself and still hold the focus at the end.
    QCOMPARE(QApplication::focusWidget(), g);
}

void TestEditorKeys::tabPastTheLastCellAppends()
{
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.questions();
    // The last input cell of the last record: Tab has neither a cell nor a record after it, so it
    // appends a record, as Down does.
    F::click(g, 2, "l_category");
    F::key(Qt::Key_Tab);
    QCOMPARE(f.form->questionTable.recordCount(), 4);
    QCOMPARE(f.form->questionTable.state(), State::Inserting);
    QCOMPARE(f.form->questionTable.recNo(), 3);
    // The new row is entered at its first cell that takes input, which is q_text and not q_id.
    QCOMPARE(g->currentIndex().column(), F::column(g, "q_text"));
}

void TestEditorKeys::insertAddsBeforeTheCurrentRecord()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    F::key(Qt::Key_Insert);
    QCOMPARE(f.form->questionTable.recordCount(), 4);
    QCOMPARE(f.form->questionTable.recNo(), 1);
    QCOMPARE(f.form->questionTable.state(), State::Inserting);
    // The new row takes position 1 and has no q_id yet, while the question with q_id 2 moves down
    // to row 2.
    QCOMPARE(F::cell(f.questions(), 1, "q_id"), QString());
    QCOMPARE(F::cell(f.questions(), 2, "q_id"), QStringLiteral("2"));
    QCOMPARE(f.questions()->currentIndex().row(), 1);
}

void TestEditorKeys::ctrlDeleteAsksFirst_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Cancel keeps the record") << false;
    QTest::newRow("OK deletes it from the file") << true;
}

void TestEditorKeys::ctrlDeleteAsksFirst()
{
    QFETCH(bool, ok);
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    // The answer is set before the key is sent, because the question comes up and has to be
    // answered while the key press is still being handled.
    f.boxes.answerNext(ok ? boxes::Answer::Ok : boxes::Answer::Cancel);
    F::key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Confirm);
    QCOMPARE(f.boxes.boxes().first().caption, QStringLiteral("Confirm"));
    QCOMPARE(f.boxes.texts().first(), QStringLiteral("Delete record?"));
    QCOMPARE(f.form->questionTable.recordCount(), ok ? 2 : 3);
    // The deletion reaches the base at once, with no post in between: the count there matches the
    // grid's, 2 after OK and 3 after Cancel.
    QCOMPARE(questionCount(f.base), ok ? 2 : 3);
    QCOMPARE(f.base.scalar(QStringLiteral("select count(*) from Questions where q_id = 2")).toInt(), ok ? 0 : 1);
    // After OK the question with q_id 3 moves up into row 1. After Cancel that row still holds
    // q_id 2.
    QCOMPARE(F::cell(f.questions(), 1, "q_id"), ok ? QStringLiteral("3") : QStringLiteral("2"));
}

void TestEditorKeys::ctrlDeleteOnAnEmptyTableDoesNothing()
{
    // Sections 0 to 6 are the first seven lines of the fixture's rows, which put nothing into
    // Questions. section() drops the line break after the last of them, so it is added again to
    // end the statement's line.
    EditorFixture f(editorRows.section(u'\n', 0, 6) + u'\n');
    QVERIFY(f.show());
    QVERIFY(f.form->questionTable.isEmpty());
    F::click(f.questions(), 0, "q_cost");
    F::key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.boxes.count(), 0);
    // An empty table still shows one blank row in the grid, so rowCount() is 1 although there is
    // no record. That row is what was clicked above, and Ctrl+Delete must find nothing to delete
    // in it.
    QCOMPARE(f.questions()->model()->rowCount(), 1);
}

void TestEditorKeys::f2AndEnterOpenAndCloseTheCell()
{
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.questions();
    F::click(g, 0, "q_cost");
    QVERIFY(!g->cellEditor());
    F::key(Qt::Key_F2);
    QVERIFY(g->cellEditor());
    QCOMPARE(g->cellEditor()->text(), QStringLiteral("100"));
    QCOMPARE(QApplication::focusWidget(), g->cellEditor());
    // Opening a cell does not yet count as a change. The record goes to Editing only when
    // something is typed, so looking into a cell leaves nothing to save.
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    // The typed text replaces the 100 instead of being added to it, because the cell opens with
    // its text selected.
    F::type(QStringLiteral("150"));
    QCOMPARE(f.form->questionTable.state(), State::Editing);
    F::key(Qt::Key_Return);
    QVERIFY(!g->cellEditor());
    QCOMPARE(QApplication::focusWidget(), g);
    // Handed to the field, not yet to the base.
    QCOMPARE(f.form->questionTable.value(f.form->questionTable.fieldIndex(QStringLiteral("q_cost"))).toLongLong(), 150);
    QCOMPARE(F::cell(g, 0, "q_cost"), QStringLiteral("150"));
    // Enter ends only the cell's editing. The base keeps 100 until the record itself is posted.
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 1")).toInt(), 100);
    // On a closed cell Enter opens it again, and the text comes from the field, which already
    // holds the 150 not yet saved.
    F::key(Qt::Key_Return);
    QVERIFY(g->cellEditor());
    QCOMPARE(g->cellEditor()->text(), QStringLiteral("150"));
}

void TestEditorKeys::typingOpensTheCellWithTheCharacter()
{
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.categories();
    F::click(g, 0, "cat_name");
    // The first character both opens the cell and becomes its new text in place of the old name.
    // The letters typed next are added after it, which gives the whole word.
    F::type(QStringLiteral("Н"));
    QVERIFY(g->cellEditor());
    QCOMPARE(g->cellEditor()->text(), QStringLiteral("Н"));
    QCOMPARE(f.form->categoryTable.state(), State::Editing);
    F::type(QStringLiteral("овый"));
    // Down does three things in turn: it closes the cell and hands its text to the field, posts
    // the changed record, and only then moves to record 1.
    F::key(Qt::Key_Down);
    QVERIFY(!g->cellEditor());
    QCOMPARE(f.form->categoryTable.recNo(), 1);
    QCOMPARE(f.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 1")).toString(),
             QStringLiteral("Новый"));
}

void TestEditorKeys::escapeRestoresTheCellThenCancelsTheRecord()
{
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.categories();
    F::click(g, 1, "cat_name");
    F::type(QStringLiteral("Моря"));
    F::key(Qt::Key_Escape);
    QVERIFY(!g->cellEditor());
    QCOMPARE(F::cell(g, 1, "cat_name"), QStringLiteral("Реки"));
    // The first Esc drops only the cell's text. The record was already put into Editing by the
    // typing and stays so until the second Esc.
    QCOMPARE(f.form->categoryTable.state(), State::Editing);
    F::key(Qt::Key_Escape);
    QCOMPARE(f.form->categoryTable.state(), State::Browsing);

    // Text already handed to the field: one Esc cancels the record.
    F::type(QStringLiteral("Моря"));
    F::key(Qt::Key_Return);
    QCOMPARE(F::cell(g, 1, "cat_name"), QStringLiteral("Моря"));
    // The cell opens on the text the field already holds, so Esc has no cell change to undo and
    // cancels the whole record, which brings back the stored name.
    F::key(Qt::Key_F2);
    F::key(Qt::Key_Escape);
    QCOMPARE(f.form->categoryTable.state(), State::Browsing);
    QCOMPARE(F::cell(g, 1, "cat_name"), QStringLiteral("Реки"));
    QCOMPARE(f.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 2")).toString(),
             QStringLiteral("Реки"));
}

void TestEditorKeys::cellsThatTakeNoInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // "5" and "-" are characters that a q_cost cell accepts, so refusing them here must come from
    // the column and not from a filter on characters.
    QTest::newRow("q_id digit") << "q_id" << "5";
    QTest::newRow("q_id letter") << "q_id" << "x";
    QTest::newRow("q_id sign") << "q_id" << "-";
    QTest::newRow("q_text") << "q_text" << "a";
    QTest::newRow("q_img") << "q_img" << "a";
    QTest::newRow("l_category") << "l_category" << "a";
}

void TestEditorKeys::cellsThatTakeNoInput()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.questions();
    F::click(g, 0, field.toLatin1());
    const QString before = F::cell(g, 0, field.toLatin1());
    F::type(typed);
    // The state is checked as well as the text: a key that is refused must not leave the record in
    // Editing, or moving away would try to save it.
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(F::cell(g, 0, field.toLatin1()), before);
    if (field == QLatin1String("l_category")) {
        // The lookup cell opens, but typing does not change it.
        F::key(Qt::Key_F2);
        QVERIFY(g->cellEditor());
        F::type(typed);
        QCOMPARE(g->cellEditor()->text(), before);
        QCOMPARE(f.form->questionTable.state(), State::Browsing);
    } else {
        QVERIFY(!g->cellEditor());
        F::key(Qt::Key_F2);
        // Neither typing nor F2 opens these cells, whereas the lookup cell above does open and
        // only ignores the text.
        QVERIFY(!g->cellEditor());
    }
    // Input that is not taken brings up no message box.
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorKeys::textCellsKeepTheirSize()
{
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.categories();
    F::click(g, 0, "cat_name");
    F::key(Qt::Key_F2);
    // 51 characters, one over the limit. The Cyrillic letters take two bytes each in UTF-8, so the
    // 50 characters kept are 25 * 2 + 25 = 75 bytes: the limit counts characters, not bytes.
    const QString fiftyOne = QString(25, u'Ж') + QString(26, u'z');
    F::type(fiftyOne);
    QCOMPARE(g->cellEditor()->text(), fiftyOne.left(50));
    F::key(Qt::Key_Down);
    QCOMPARE(f.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 1")).toString(),
             fiftyOne.left(50));

    F::click(f.themes(), 0, "th_name");
    F::key(Qt::Key_F2);
    // End removes the selection F2 makes and puts the cursor after the text, so typing adds to the
    // name. Its 7 letters leave room for 43 of the 51 typed.
    F::key(Qt::Key_End);
    F::type(QString(51, u'x'));
    QCOMPARE(f.themes()->cellEditor()->text(), QStringLiteral("История") + QString(50 - 7, u'x'));
}

void TestEditorKeys::pastedEmojiStaysWhole_data()
{
    // One character, but two UTF-16 units in a QString. Cutting the text by QString length could
    // therefore split it in the middle.
    const QString emoji = QStringLiteral("😀");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    // 50 characters but 51 UTF-16 units. It fits the limit and is kept whole; a limit counted in
    // units would cut the emoji in half.
    QTest::newRow("49 letters and an emoji") << QString(49, u'ж') + emoji << QString(49, u'ж') + emoji;
    QTest::newRow("49 letters and two emoji") << QString(49, u'ж') + emoji + emoji << QString(49, u'ж') + emoji;
    // 102 UTF-16 units, of which 100 are kept: 50 whole emoji.
    QTest::newRow("51 emoji") << emoji.repeated(51) << emoji.repeated(50);
}

// The cell's 50 characters are counted as the base counts them, and the row
// stays editable afterwards.
void TestEditorKeys::pastedEmojiStaysWhole()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);

    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.categories();
    F::click(g, 0, "cat_name");
    F::key(Qt::Key_F2);
    // Everything is selected so that the paste replaces the old name and the full 50 characters
    // are free for it.
    g->cellEditor()->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    F::key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(g->cellEditor()->text(), kept);
    F::key(Qt::Key_Down);
    // The stored bytes are compared in hex, so a broken half of an emoji would show even where two
    // texts looked alike. hex() gives capital letters, hence toUpper().
    QCOMPARE(f.base.scalar(QStringLiteral("select hex(cat_name) from Categories where cat_id = 1")).toString(),
             QString::fromLatin1(kept.toUtf8().toHex().toUpper()));
    QCOMPARE(f.form->categoryTable.state(), State::Browsing);
    // Changed again and deleted without a refusal.
    F::click(g, 0, "cat_name");
    F::key(Qt::Key_F2);
    F::key(Qt::Key_Backspace);
    F::key(Qt::Key_Down);
    // Down has moved on to the second record, so the table goes back to the first, which has
    // cat_id 1, before deleting. remove() called directly asks no question, unlike Ctrl+Delete in
    // the grid.
    f.form->categoryTable.first();
    f.form->categoryTable.remove();
    QCOMPARE(f.base.scalar(QStringLiteral("select count(*) from Categories where cat_id = 1")).toInt(), 0);
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorKeys::integerCells_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // what the cell holds after typing
    QTest::addColumn<QString>("error");   // the box on Enter, or none (no full stop after a quote)
    QTest::addColumn<QString>("stored");  // the field's text after Enter
    QTest::newRow("digits") << "250" << "250" << "" << "250";
    QTest::newRow("letters beep and are dropped") << "2a5b" << "25" << "" << "25";
    QTest::newRow("signs") << "-7" << "-7" << "" << "-7";
    // The cell shows the text as typed, while the field holds the number, so the plus is gone
    // after Enter.
    QTest::newRow("plus") << "+7" << "+7" << "" << "7";
    // Signs are let through at any position while typing. The text as a whole is tested only on
    // Enter, and a refusal leaves the field at its old value, 100.
    QTest::newRow("no whole number") << "1-2" << "1-2"
                                     << "'1-2' is not a valid integer value for field 'q_cost'" << "100";
    QTest::newRow("a lone sign") << "-" << "-" << "'-' is not a valid integer value for field 'q_cost'" << "100";
}

void TestEditorKeys::integerCells()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    QFETCH(QString, stored);
    EditorFixture f;
    QVERIFY(f.show());
    DbGrid *g = f.questions();
    F::click(g, 0, "q_cost");
    F::key(Qt::Key_F2);
    F::type(typed);
    QCOMPARE(g->cellEditor()->text(), shown);
    F::key(Qt::Key_Return);
    QCOMPARE(f.boxes.texts(), error.isEmpty() ? QStringList() : QStringList{error});
    const int cost = f.form->questionTable.fieldIndex(QStringLiteral("q_cost"));
    QCOMPARE(f.form->questionTable.value(cost).toString(), stored);
    if (!error.isEmpty()) {
        // The cell keeps the text, and the record does not move.
        QVERIFY(g->cellEditor());
        QCOMPARE(g->cellEditor()->text(), shown);
        F::key(Qt::Key_Down);
        // Down tries to hand over the same text again, which brings the second box. Since it is
        // refused, the move does not take place.
        QCOMPARE(f.boxes.count(), 2);
        QCOMPARE(f.form->questionTable.recNo(), 0);
        QCOMPARE(g->cellEditor()->text(), shown);
    }
}

void TestEditorKeys::emptyIntegerTextStoresNoValue()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 0, "q_cost");
    F::key(Qt::Key_F2);
    // F2 selects the text, so a single Backspace clears all three digits of 100.
    F::key(Qt::Key_Backspace);
    QCOMPARE(f.questions()->cellEditor()->text(), QString());
    F::key(Qt::Key_Down);
    QVERIFY(f.boxes.texts().isEmpty());
    // The query asks for "is null" because reading the value with toInt() would give 0 for a
    // missing value and for a stored zero alike.
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost is null from Questions where q_id = 1")).toInt(), 1);
}

void TestEditorKeys::leavingAChangedRecordSavesIt()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    F::type(QStringLiteral("275"));
    F::key(Qt::Key_Return);
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 2")).toInt(), 200);
    // Moving to another record posts the changed one first. Until this key the base still had 200.
    F::key(Qt::Key_Up);
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(f.form->questionTable.recNo(), 0);
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 2")).toInt(), 275);
}

void TestEditorKeys::aRefusedSaveKeepsTheRecord()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    F::type(QStringLiteral("275"));
    // Changes the same row directly in the base, after the form has read it with 200. The form
    // does not know of the 999, and its own save is then refused.
    QVERIFY(f.base.exec(QStringLiteral("UPDATE Questions SET q_cost = 999 WHERE q_id = 2;\n")));
    F::key(Qt::Key_Down);
    QCOMPARE(f.boxes.count(), 1);
    QVERIFY2(f.boxes.texts().first().startsWith(QStringLiteral("tbQuest: ")), qPrintable(f.boxes.texts().first()));
    QCOMPARE(f.form->questionTable.recNo(), 1);
    QCOMPARE(f.questions()->currentIndex().row(), 1);
    // The record stays in Editing with the 275 still in its cell, so nothing typed is lost. The
    // base keeps 999: the refused save has overwritten nothing.
    QCOMPARE(f.form->questionTable.state(), State::Editing);
    QCOMPARE(F::cell(f.questions(), 1, "q_cost"), QStringLiteral("275"));
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 2")).toInt(), 999);
}

void TestEditorKeys::theBarsPostTakesTheOpenCellsText_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("Post") << int(DbNavigator::Button::Post);
    // Next saves as well, because leaving a changed record posts it before the move.
    QTest::newRow("Next") << int(DbNavigator::Button::Next);
}

void TestEditorKeys::theBarsPostTakesTheOpenCellsText()
{
    QFETCH(int, button);
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 0, "q_cost");
    F::type(QStringLiteral("321"));
    QVERIFY(f.questions()->cellEditor());
    // click() presses the button without a mouse event and so does not move the focus. The bar
    // itself has to fetch the text from the open cell, and cannot count on the grid losing the
    // keyboard.
    f.ui().DBNavigator1->button(DbNavigator::Button(button))->click();
    QVERIFY(f.boxes.texts().isEmpty());
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions where q_id = 1")).toInt(), 321);
    // Looks at row 0 in both cases, though after Next the current record is the one below.
    QCOMPARE(F::cell(f.questions(), 0, "q_cost"), QStringLiteral("321"));
}

void TestEditorKeys::theBarsInsertGivesItsOwnGridTheKeyboard_data()
{
    // The tables: 0 themes, 1 categories, 2 questions; "from" 3 is the question text box.
    QTest::addColumn<int>("from");    // clicked last, on its second record
    QTest::addColumn<int>("bar");     // whose "+" is pressed next
    QTest::addColumn<QString>("field");  // the bar's grid's column, where typing goes
    QTest::addColumn<QString>("typed");
    QTest::newRow("a theme, then the categories' +") << 0 << 1 << "cat_name" << "Птицы";
    QTest::newRow("a category, then the themes' +") << 1 << 0 << "th_name" << "Физика";
    QTest::newRow("a theme, then the questions' +") << 0 << 2 << "q_cost" << "500";
    QTest::newRow("its own grid keeps it") << 1 << 1 << "cat_name" << "Птицы";
    // Here the keyboard is in a text box that shows a field of the same table as the bar, so
    // typing already goes to the new record and the focus must not jump to the grid.
    QTest::newRow("the text box of its table keeps it") << 3 << 2 << "q_text" << "Новый";
}

// "+" under a grid, while another table's grid holds the keyboard: what is
// typed next fills the new record; the other table is left as it was.
void TestEditorKeys::theBarsInsertGivesItsOwnGridTheKeyboard()
{
    QFETCH(int, from);
    QFETCH(int, bar);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    EditorFixture f;
    QVERIFY(f.show());
    // These arrays share one index: 0 themes, 1 categories, 2 questions. The bars' numbers do not
    // follow that order, so an entry moved in one array must be moved in all of them.
    DbGrid *grids[] = {f.themes(), f.categories(), f.questions()};
    DbNavigator *bars[] = {f.ui().DBNavigator2, f.ui().DBNavigator3, f.ui().DBNavigator1};
    Table *tables[] = {&f.form->themeTable, &f.form->categoryTable, &f.form->questionTable};
    const char *names[] = {"th_name", "cat_name", "q_cost"};
    const QByteArray column = field.toLatin1();
    DbGrid *own = grids[bar];
    Table &table = *tables[bar];
    // The bar's grid was used before, on the column typing goes to.
    if (field != u"q_text")
        F::click(own, 0, column.constData());
    if (from == 3) {
        QTest::mouseClick(f.ui().DBMemo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.ui().DBMemo1->hasFocus());
    } else {
        F::click(grids[from], 1, names[from]);
    }
    // Remembers who has the keyboard before the press, for the cases where the bar must leave it
    // there.
    QWidget *before = QApplication::focusWidget();
    const int records = table.recordCount();

    // A real mouse click, so that any change of focus caused by the press is part of the test,
    // unlike with click().
    QTest::mouseClick(bars[bar]->button(DbNavigator::Button::Insert), Qt::LeftButton);
    QCOMPARE(table.state(), State::Inserting);
    QCOMPARE(table.recordCount(), records + 1);
    if (from == 3 || from == bar)
        QCOMPARE(QApplication::focusWidget(), before);
    else
        QCOMPARE(QApplication::focusWidget(), own);
    QCOMPARE(own->currentIndex().row(), table.recNo());

    F::type(typed);
    // Enter hands the open cell's text to the field. In the text box it would type a line break
    // into the question, so it is left out there.
    if (from != 3)
        F::key(Qt::Key_Return);
    QVERIFY(f.boxes.texts().isEmpty());
    QCOMPARE(table.state(), State::Inserting);
    QCOMPARE(table.value(table.fieldIndex(field)).toString(), typed);
    // With from equal to bar, or with the text box, the clicked table is the one that got the new
    // record, so there is no other table to compare.
    if (from != bar && from != 3) {
        // The record clicked before is as it was, in the grid and in the base.
        Table &other = *tables[from];
        QCOMPARE(other.state(), State::Browsing);
        // Only from 0 and 1 get here with the present data rows. A row starting from the questions
        // would need its own key column and expected text below.
        const QString stored = f.base.scalar(QStringLiteral("select %1 from %2 where %3 = 2")
                                                 .arg(QLatin1String(names[from]), other.tableName(),
                                                      QLatin1String(from == 0 ? "th_id" : "cat_id")))
                                   .toString();
        QCOMPARE(F::cell(grids[from], 1, names[from]), stored);
        QCOMPARE(stored, from == 0 ? QStringLiteral("География") : QStringLiteral("Реки"));
    }
    // Posted, the new record holds what was typed.
    QTest::mouseClick(bars[bar]->button(DbNavigator::Button::Post), Qt::LeftButton);
    QCOMPARE(table.state(), State::Browsing);
    QCOMPARE(table.recordCount(), records + 1);
    QCOMPARE(f.base.scalar(QStringLiteral("select count(*) from %1 where %2 = '%3'")
                               .arg(table.tableName(), field, typed)).toInt(), 1);
}

void TestEditorKeys::clickingMovesTheRecord()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 2, "q_text");
    QCOMPARE(f.form->questionTable.recNo(), 2);
    QCOMPARE(f.questions()->currentIndex().column(), F::column(f.questions(), "q_text"));
    // The text box follows the record: the third question has no text, so the box is empty, and it
    // fills again when the first is clicked.
    QCOMPARE(f.ui().DBMemo1->toPlainText(), QString());
    F::click(f.questions(), 0, "q_cost");
    QCOMPARE(f.form->questionTable.recNo(), 0);
    QCOMPARE(f.ui().DBMemo1->toPlainText(), QStringLiteral("Кто?"));
    // Clicking the current cell again opens it.
    F::click(f.questions(), 0, "q_cost");
    QVERIFY(f.questions()->cellEditor());

    // A cell whose text is refused keeps the record where it is.
    F::type(QStringLiteral("1-"));
    // A click on another record must first close the open cell. "1-" is no whole number, so one
    // box appears and the record, the open cell and its text all stay.
    F::click(f.questions(), 1, "q_cost");
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.form->questionTable.recNo(), 0);
    QVERIFY(f.questions()->cellEditor());
    QCOMPARE(f.questions()->cellEditor()->text(), QStringLiteral("1-"));
}

void TestEditorKeys::untouchedNewRowIsDroppedWhenTheFocusLeaves()
{
    EditorFixture f;
    QVERIFY(f.show());
    F::click(f.questions(), 1, "q_cost");
    F::key(Qt::Key_Insert);
    QCOMPARE(f.form->questionTable.recordCount(), 4);
    // The text box belongs to the same table, but clicking it still takes the focus from the grid,
    // and that drops the blank row before anything can be typed into it.
    QTest::mouseClick(f.ui().DBMemo1->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f.ui().DBMemo1);
    QCOMPARE(f.form->questionTable.recordCount(), 3);
    QCOMPARE(f.form->questionTable.state(), State::Browsing);
    QCOMPARE(questionCount(f.base), 3);

    // What is typed then changes the question that has become current.
    QCOMPARE(f.form->questionTable.recNo(), 1);
    QCOMPARE(f.ui().DBMemo1->toPlainText(), QStringLiteral("Где?"));
    // The click may have put the cursor anywhere in the text, so it is moved to the end for the
    // typed word to follow "Где?".
    f.ui().DBMemo1->moveCursor(QTextCursor::End);
    F::type(QStringLiteral(" Здесь"));
    QCOMPARE(f.form->questionTable.state(), State::Editing);
    QTest::mouseClick(f.ui().DBNavigator1->button(DbNavigator::Button::Post), Qt::LeftButton);
    QCOMPARE(f.base.scalar("select q_text from Questions where q_id = 2").toString(), QStringLiteral("Где? Здесь"));
    QCOMPARE(questionCount(f.base), 3);

    // A new row with a value typed in it stays.
    F::click(f.categories(), 3, "cat_name");
    // Row 3 is the last of the four categories, so Down appends a fifth, and the text typed next
    // makes it a row worth keeping.
    F::key(Qt::Key_Down);
    F::type(QStringLiteral("Птицы"));
    F::click(f.themes(), 0, "th_name");
    // Leaving the grid for another table neither drops nor posts the row: it is still being
    // inserted, with its text shown in row 4.
    QCOMPARE(f.form->categoryTable.state(), State::Inserting);
    QCOMPARE(f.form->categoryTable.recordCount(), 5);
    QCOMPARE(F::cell(f.categories(), 4, "cat_name"), QStringLiteral("Птицы"));
}

void TestEditorKeys::typingIntoAnEmptyTableStartsARecord()
{
    EditorFixture f(editorRows.section(u'\n', 0, 6) + u'\n');
    QVERIFY(f.show());
    DbGrid *g = f.questions();
    F::click(g, 0, "q_cost");
    // With no record to change, the first character has to do two things: start a new record and
    // open its cell with "5" in it.
    F::type(QStringLiteral("5"));
    QCOMPARE(f.form->questionTable.state(), State::Inserting);
    QCOMPARE(f.form->questionTable.recordCount(), 1);
    // The new record takes the place of the blank row that an empty table shows, so the grid has
    // one row before and after.
    QCOMPARE(g->model()->rowCount(), 1);
    QVERIFY(g->cellEditor());
    // Goes into the cell that is already open and adds to its text, giving 50. Had the record
    // started anew, the 5 would be lost.
    F::type(QStringLiteral("0"));
    QCOMPARE(g->cellEditor()->text(), QStringLiteral("50"));
    F::key(Qt::Key_Return);
    f.form->questionTable.post();
    QCOMPARE(f.base.scalar(QStringLiteral("select q_cost from Questions")).toInt(), 50);
    // Nothing was typed into q_en, yet the saved question has 1 there: a new record also gets
    // values the user never entered.
    QCOMPARE(f.base.scalar(QStringLiteral("select q_en from Questions")).toInt(), 1);
}

// Makes a main() with a QApplication, which the widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this .cpp file and not in a header.
QTEST_MAIN(TestEditorKeys)
#include "tst_editor_keys.moc"
