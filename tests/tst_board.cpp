/*
 * Checks how a theme stored in a database turns into a board of row captions and question buttons,
 * what a click on it reports, and how the board goes away again. Each test fills its own TestBase,
 * builds theme 3 through a BareBoard or a whole MainWindow, and then examines the controls that
 * BoardView lists. Guarded pointers taken with controlsOf() before a step tell afterwards whether
 * that step destroyed the controls or only hid them. The tests share one piece of state, the
 * category counter in boardSql(), so the generated names depend on what ran earlier.
 */
#include "BareBoard.h"
#include "BoxRecorder.h"
#include "NewGameDriver.h"
#include "TestBase.h"

#include "base/DataError.h"
#include "base/Connection.h"
#include "base/Query.h"
#include "game/Mnemonic.h"
#include "ui/board/BoardView.h"
#include "ui/board/Look.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/AutoScrollArea.h"
#include "ui/MainWindow.h"
#include "ui/ThemeWindow.h"
#include "ui_ThemeWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {
// A theme 3 with `categories` categories of `questions` enabled questions each
// (costs 100, 200, ...), in key order.
QString boardSql(int categories, int questions, int themeId = 3)
{
    QString sql;
    // Counts on through the whole run, so several calls can be joined into one script without a
    // key used twice: boardSql(1, 6) + boardSql(1, 2) gives two categories with consecutive keys.
    // Fixed names can be expected only while the counter is still at 1.
    static int nextCategory = 1;
    for (int c = 0; c < categories; ++c) {
        const int id = nextCategory++;
        sql += QStringLiteral("INSERT INTO Categories VALUES (%1, 'Категория %1', %2);\n").arg(id).arg(themeId);
        for (int q = 1; q <= questions; ++q)
            sql += QStringLiteral("INSERT INTO Questions (q_text, category_id, q_cost, q_answer) "
                                  "VALUES ('Вопрос %1-%2', %1, %3, 'Ответ');\n").arg(id).arg(q).arg(q * 100);
    }
    return sql;
}

// A QPointer turns null when its widget is destroyed, so a list taken before a rebuild can be
// tested after it, where plain pointers would dangle. Buttons come first, then captions.
QList<QPointer<QWidget>> controlsOf(const BoardView &board)
{
    QList<QPointer<QWidget>> controls;
    for (QPushButton *button : board.buttons())
        controls << QPointer<QWidget>(button);
    for (MnemonicLabel *caption : board.captions())
        controls << QPointer<QWidget>(caption);
    return controls;
}

// The board holds only live controls, each once, and a question for each button.
void verifySlotsMatchCounts(const BoardView &board, const Game &game)
{
    const QList<QPointer<QWidget>> controls = controlsOf(board);
    for (const QPointer<QWidget> &control : controls)
        QVERIFY(!control.isNull());
    // A control listed twice collapses in the set and makes it smaller than the list.
    QCOMPARE(QSet<QWidget *>(controls.begin(), controls.end()).size(), controls.size());
    // Once the game is over the count is not compared, as it is tied to the buttons only during
    // play.
    if (!game.isOver())
        QCOMPARE(game.questionsLeft(), int(board.buttons().size()));
}
}

// In each test the base is declared before the board or window, so it is destroyed after them. Qt
// Test runs the slots in the order declared here, and the first one needs the category counter
// untouched.
class TestBoard : public QObject
{
    Q_OBJECT

private slots:
    void fullBoardTakesSevenRowsOfSix();
    void shortRowLeavesNoGapInTheSlots();
    void themeWithoutCategoriesGivesAnEmptyBoard();
    void eachBuildDestroysExactlyThePreviousBoard();
    void captionsAndCostsShowAsStored_data();
    void captionsAndCostsShowAsStored();
    void categoryWithoutEnabledQuestionsKeepsItsRow();
    void failedReadLeavesOnlyWhatWasMade();
    void unreachableBaseHidesSplashAndOldBoard();
    void scrollBarsFollowVisibleBoardControls();
    void hideBoardShowsTheSplashAgain();
};

void TestBoard::fullBoardTakesSevenRowsOfSix()
{
    TestBase base;
    // One category and one question per category more than fit, so both limits are exercised: 7
    // rows of 6 make 42 buttons out of 56 questions.
    base.create(TestBase::schema() + boardSql(8, 7));
    BareBoard bare;
    // A child widget counts as visible only when its parents are shown, and the isVisible() check
    // below depends on that.
    bare.surface.show();
    BoardView &board = bare.board;
    bare.build(3);

    QCOMPARE(board.captions().size(), 7);
    QCOMPARE(board.buttons().size(), 42);
    QCOMPARE(bare.game.questionsLeft(), 42);
    QCOMPARE(bare.game.isOver(), false);
    verifySlotsMatchCounts(board, bare.game);
    QVERIFY(bare.splash->isHidden());

    for (int row = 0; row < 7; ++row) {
        MnemonicLabel *label = board.captions()[row];
        QCOMPARE(label->pos(), QPoint(20, 100 * row + 100));
        QCOMPARE(label->text(), QStringLiteral("Категория %1").arg(row + 1));
        // Sized to its text, not the 200 x 30 it was made with.
        QCOMPARE(label->size(), label->sizeHint());
        QCOMPARE(label->font().pixelSize(), 32);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(58, 110, 165));
        for (int column = 0; column < 6; ++column) {
            QPushButton *button = board.buttons()[row * 6 + column];
            // The last button, row 6 and column 5, lies at (750, 700) and so ends at 820 by 750.
            QCOMPARE(button->geometry(), QRect(100 * column + 250, 100 * row + 100, 70, 50));
            QCOMPARE(button->text(), QString::number((column + 1) * 100));
            // The tag is the question's key. Seven questions were stored per category but six are
            // shown, so the keys skip one at each row's end: the first row has 1 to 6, the second
            // starts at 8.
            QCOMPARE(BoardView::tagOf(button), qint64(row * 7 + column + 1));
            QCOMPARE(button->font().pixelSize(), 21);
            QVERIFY(button->font().bold());
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
            QVERIFY(button->isVisible());
        }
    }
    // A button's click says which question was chosen: the ninth is the second row's third.
    QTest::mouseClick(board.buttons()[8], Qt::LeftButton);
    // Row and column count from zero: index 8 is 1 * 6 + 2. The single pair also shows that one
    // click reports one choice.
    QCOMPARE(bare.chosen, (QList<QPair<int, int>>{{1, 2}}));
}

void TestBoard::shortRowLeavesNoGapInTheSlots()
{
    TestBase base;
    // Rows of 6, 2 and 6 buttons. The list is packed, so after a short row an index is no longer
    // row * 6 + column: 6 and 7 are the whole second row, and 8 already opens the third.
    base.create(TestBase::schema() + boardSql(1, 6) + boardSql(1, 2) + boardSql(1, 6));
    BareBoard bare;
    BoardView &board = bare.board;
    bare.build(3);
    QCOMPARE(board.captions().size(), 3);
    QCOMPARE(board.buttons().size(), 14);
    verifySlotsMatchCounts(board, bare.game);
    QCOMPARE(board.buttons()[6]->geometry().topLeft(), QPoint(250, 200));
    QCOMPARE(board.buttons()[7]->geometry().topLeft(), QPoint(350, 200));
    QCOMPARE(board.buttons()[8]->geometry().topLeft(), QPoint(250, 300));
}

void TestBoard::themeWithoutCategoriesGivesAnEmptyBoard()
{
    TestBase base;
    // The categories belong to theme 4, so the tables have rows and only the theme filter can
    // leave the board empty.
    base.create(TestBase::schema() + boardSql(2, 3, 4));
    BareBoard bare;
    BoardView &board = bare.board;
    bare.build(3);
    QVERIFY(bare.splash->isHidden());
    QCOMPARE(board.captions().size(), 0);
    QCOMPARE(board.buttons().size(), 0);
    QCOMPARE(bare.game.questionsLeft(), 0);
    // Nothing left to ask does not make a freshly built game over, so the helper below does
    // compare its count, 0 with 0.
    QCOMPARE(bare.game.isOver(), false);
    verifySlotsMatchCounts(board, bare.game);
}

void TestBoard::eachBuildDestroysExactlyThePreviousBoard()
{
    TestBase base;
    base.create(TestBase::schema());
    BareBoard bare;
    BoardView &board = bare.board;
    // The surface may hold buttons of its own, so the later totals are measured against this
    // number.
    const int childrenBefore = bare.surface.findChildren<QPushButton *>().size();
    // Boards of 30, 20 and 10 buttons: theme 3 is rewritten between builds.
    QList<QPointer<QWidget>> previous;
    // The sizes shrink, 6, 4 and then 2 rows of five, so a control left over from a larger board
    // would show up in the totals.
    for (int buttons : {30, 20, 10}) {
        QVERIFY(base.exec("DELETE FROM Questions;\nDELETE FROM Categories;\n"));
        QVERIFY(base.exec(boardSql(buttons / 5, 5)));
        bare.build(3);
        // This runs straight after the build without the test returning to an event loop, so the
        // old controls have to be gone by the time build() returns, not merely scheduled for
        // deletion. On the first pass the list is empty.
        for (const QPointer<QWidget> &old : previous)
            QVERIFY(old.isNull());
        QCOMPARE(board.buttons().size(), buttons);
        QCOMPARE(bare.game.questionsLeft(), buttons);
        QCOMPARE(bare.surface.findChildren<QPushButton *>().size(), childrenBefore + buttons);
        QCOMPARE(bare.surface.findChildren<MnemonicLabel *>().size(), buttons / 5);
        previous = controlsOf(board);
        for (const QPointer<QWidget> &control : previous)
            QVERIFY(!control.isNull());
    }
}

void TestBoard::captionsAndCostsShowAsStored_data()
{
    // Name and cost are pasted into the SQL, the cost without quotes so that NULL can be given.
    // The column called caption is the text expected on the button, while shownName is what the
    // row's label displays.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << "Звери" << "500" << "Звери" << "500";
    QTest::newRow("no cost") << "Звери" << "NULL" << "Звери" << "";
    QTest::newRow("negative") << "Звери" << "-200" << "Звери" << "-200";
    // The largest signed 64-bit number; passing through a double would round it and change the
    // digits.
    QTest::newRow("very large") << "Звери" << "9223372036854775807" << "Звери" << "9223372036854775807";
    // A single ampersand marks the next letter and is not displayed; a doubled one, as in the next
    // row, displays as one.
    QTest::newRow("mnemonic") << "Рыбы &и раки" << "100" << "Рыбы и раки" << "100";
    QTest::newRow("double ampersand") << "A && B" << "100" << "A & B" << "100";
    QTest::newRow("fifty characters") << QString(50, u'Ж') << "100" << QString(50, u'Ж') << "100";
}

void TestBoard::captionsAndCostsShowAsStored()
{
    QFETCH(QString, name);
    QFETCH(QString, cost);
    QFETCH(QString, shownName);
    QFETCH(QString, caption);
    TestBase base;
    base.create(TestBase::schema()
                + QStringLiteral("INSERT INTO Categories VALUES (1, '%1', 3);\n").arg(name)
                + QStringLiteral("INSERT INTO Questions (category_id, q_cost) VALUES (1, %1);\n").arg(cost));
    BareBoard bare;
    BoardView &board = bare.board;
    bare.build(3);
    QCOMPARE(board.buttons().size(), 1);
    QCOMPARE(board.buttons()[0]->text(), caption);
    // The label keeps the stored text with its markers, and only shownText() takes them out.
    QCOMPARE(board.captions()[0]->text(), name);
    QCOMPARE(mnemonic::shownText(board.captions()[0]->text()), shownName);
    // Measured with the label's own font, since the default font would give other widths.
    const QFontMetrics metrics(board.captions()[0]->font());
    // As wide as the shown text (the marker takes no room), give or take rounding.
    const int width = board.captions()[0]->width();
    QVERIFY2(width >= metrics.horizontalAdvance(shownName) && width <= metrics.horizontalAdvance(shownName) + 2,
             qPrintable(QString::number(width)));
}

void TestBoard::categoryWithoutEnabledQuestionsKeepsItsRow()
{
    TestBase base;
    // The values 0, NULL and 2 each keep a question off the board, so being enabled is more than
    // being non-zero. The question from boardSql() leaves q_en out and does get a button.
    base.create(TestBase::schema()
                + "INSERT INTO Categories VALUES (1, 'Выключенные', 3);\n"
                  "INSERT INTO Questions (category_id, q_cost, q_en) VALUES (1, 100, 0);\n"
                  "INSERT INTO Questions (category_id, q_cost, q_en) VALUES (1, 200, NULL);\n"
                  "INSERT INTO Questions (category_id, q_cost, q_en) VALUES (1, 300, 2);\n"
                + boardSql(1, 1));
    BareBoard bare;
    BoardView &board = bare.board;
    bare.build(3);
    QCOMPARE(board.captions().size(), 2);
    QCOMPARE(board.buttons().size(), 1);
    // Second row, first column: y is 100 * 1 + 100. The category without buttons still occupies
    // the row at y = 100.
    QCOMPARE(board.buttons()[0]->pos(), QPoint(250, 200));
}

void TestBoard::failedReadLeavesOnlyWhatWasMade()
{
    TestBase base;
    // The second category's key is no number, so reading it fails half-way
    // through the board, after the first row's buttons were made.
    base.create("CREATE TABLE Categories (cat_id TEXT, cat_name NVARCHAR(50), theme_id INTEGER);\n"
                "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
                " q_img BLOB, q_cost INTEGER, q_answer TEXT, q_en INTEGER DEFAULT 1);\n"
                "INSERT INTO Categories VALUES ('1', 'Первая', 3);\n"
                "INSERT INTO Categories VALUES ('1 or 1=1', 'Вторая', 3);\n"
                "INSERT INTO Questions (category_id, q_cost) VALUES (1, 100);\n"
                "INSERT INTO Questions (category_id, q_cost) VALUES (1, 200);\n");
    BareBoard bare;
    BoardView &board = bare.board;
    try {
        bare.build(3);
        // Reached only when build() returns normally; the DataError expected here skips it.
        QFAIL("the build did not fail");
    } catch (const DataError &e) {
        // The whole text has to be an integer: a leading 1 is not enough for the key to pass as 1.
        QCOMPARE(e.message(), QStringLiteral("'1 or 1=1' is not a valid integer value for field 'cat_id'"));
    }
    // The second caption is there although its row failed, so a caption is made before the
    // category's key is read as a number. Both buttons belong to the first row.
    QCOMPARE(board.captions().size(), 2);
    QCOMPARE(board.buttons().size(), 2);
    verifySlotsMatchCounts(board, bare.game);
    QCOMPARE(board.captions()[1]->text(), QStringLiteral("Вторая"));

    // The next build still destroys all of it.
    const QList<QPointer<QWidget>> made = controlsOf(board);
    // Moving the categories to theme 4 empties theme 3, so the next build does not meet the bad
    // key and can finish.
    QVERIFY(base.exec("UPDATE Categories SET theme_id = 4"));
    bare.build(3);
    for (const QPointer<QWidget> &control : made)
        QVERIFY(control.isNull());
    QCOMPARE(board.buttons().size(), 0);
}

void TestBoard::unreachableBaseHidesSplashAndOldBoard()
{
    TestBase base;
    base.create(TestBase::schema() + "INSERT INTO Themes VALUES (3, 'Тема');\n" + boardSql(2, 2));
    BoxRecorder recorder;
    MainWindow window;
    ThemeWindow themes(window.connection());
    window.attach(nullptr, nullptr, &themes);
    BoardView &board = window.board();
    // Puts up a first board of four buttons and two captions, so that the failing build has
    // something old to remove.
    window.playTheme(3, QString());
    const QList<QPointer<QWidget>> old = controlsOf(board);
    // Categories stays readable, so the next build gets as far as the first row before it fails.
    QVERIFY(base.exec("DROP TABLE Questions"));

    // New game, theme 3 chosen with Enter.
    newGameWithEnter(themes, child<QAction>(&window, "N6"));
    // The failure arrives as one message box, not as an exception thrown into the test.
    QCOMPARE(recorder.texts(), QStringList({"no such table: questions."}));
    // The window is not shown in this test, so isVisible() would be false in any case; isHidden()
    // tells whether the label itself was hidden.
    QVERIFY(child<QLabel>(&window, "Image1")->isHidden());
    for (const QPointer<QWidget> &control : old)
        QVERIFY(control.isNull());
    // The first caption was made before its questions were read.
    QCOMPARE(board.captions().size(), 1);
    QCOMPARE(board.buttons().size(), 0);
    verifySlotsMatchCounts(board, window.game());
}

void TestBoard::scrollBarsFollowVisibleBoardControls()
{
    TestBase base;
    base.create(TestBase::schema() + boardSql(8, 7));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AutoScrollArea *area = child<AutoScrollArea>(&window, "scrollArea");
    // The scroll bar checks rest on this size: the full board, 820 by 750, exceeds it both ways,
    // while 720 across fits.
    QCOMPARE(area->viewport()->size(), QSize(802, 602));
    // The splash picture alone never scrolls.
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());

    BoardView &board = window.board();
    window.playTheme(3, QString());
    // The right edge is 100 * 5 + 250 + 70 and the bottom edge 100 * 6 + 100 + 50, both taken from
    // the last button.
    QCOMPARE(area->extent(), QSize(820, 750));
    // Scroll bars follow in later event handling, hence the QTRY forms, which keep the event loop
    // running until the condition holds.
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QTRY_COMPARE(area->widget()->size(), QSize(820, 750));

    // Opened buttons no longer count: without the sixth column nothing reaches past the right edge.
    for (int row = 0; row < 7; ++row)
        board.buttons()[row * 6 + 5]->hide();
    // The fifth column now ends furthest right, at 100 * 4 + 250 + 70.
    QCOMPARE(area->extent().width(), 720);
    // Rows 6 and 7 still reach below.
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->isVisible());

    // Leaving the game takes the remaining rows out of the reckoning, so the vertical bar goes as
    // well.
    window.game().leave();
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
}

void TestBoard::hideBoardShowsTheSplashAgain()
{
    TestBase base;
    base.create(TestBase::schema() + boardSql(2, 2));
    BareBoard bare;
    BoardView &board = bare.board;
    bare.build(3);
    const QList<QPointer<QWidget>> made = controlsOf(board);
    bare.playToTheEnd();
    QVERIFY(!bare.splash->isHidden());
    for (const QPointer<QWidget> &control : made) {
        // The end of a game hides the controls but keeps them alive; it is the next build that
        // destroys them. Checking this first also keeps the next line from following a null
        // pointer.
        QVERIFY(!control.isNull());
        QVERIFY(control->isHidden());
    }
}

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestBoard)
#include "tst_board.moc"
