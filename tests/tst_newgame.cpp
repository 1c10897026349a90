/*
 * Runs New game through the program's own windows on a throwaway base: a test picks themes in the
 * modal theme window by key or mouse, then checks the theme line, the board, the game and the
 * message boxes. Played builds the base, the box recorder and the windows in that order, and its
 * newGame() runs a test's steps while the theme window holds the event loop. Checks on the game
 * come after newGame() returns, since only then has the window closed. The tests also cover a
 * missing base or table, edits made in the editor, refresh, long lists and very long names.
 */
#include "BoxRecorder.h"
#include "TestBase.h"

#include "base/Table.h"
#include "ui/board/BoardView.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/Application.h"
#include "ui/EditorWindow.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/ThemeWindow.h"
#include "ui/Startup.h"
#include "ui_ThemeWindow.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace {
// Theme 3 is not named as the old fixed line said, and it is not the first row.
const char themes[] =
    "INSERT INTO Themes VALUES (1, 'История');\n"
    "INSERT INTO Themes VALUES (2, 'География');\n"
    "INSERT INTO Themes VALUES (3, 'Моя викторина');\n"
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Categories VALUES (2, 'Реки', 1);\n"
    "INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES ('Кто?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES ('Где?', 1, 200, 'Там');\n"
    "INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES ('Какая?', 2, 300, 'Волга');\n";

// One test's program. Members are destroyed in reverse order, so the windows go before the
// recorder and the base they were made over.
struct Played
{
    TestBase base;
    BoxRecorder boxes;
    // Optional, because the windows can be made only after the constructor's body has filled the
    // base; a plain member would be built before that.
    std::optional<Windows> windows;

    explicit Played(const QString &sql = TestBase::schema() + themes)
    {
        // An empty string means no base at all, which is not the same as TestBase::schema() alone:
        // that gives a base with empty tables.
        if (!sql.isEmpty())
            base.create(sql);
        // The recorder already exists here, so boxes shown while the windows start are in `boxes`
        // when a test begins.
        windows.emplace(*makeWindows());
        windows->mainWindow->show();
    }
    MainWindow &main() { return *windows->mainWindow; }
    MnemonicLabel *themeLine() { return child<MnemonicLabel>(&main(), "Label1"); }
    QLabel *splash() { return child<QLabel>(&main(), "Image1"); }
    ThemeWindow &themesWindow() { return *windows->themeWindow; }
    Ui::ThemeWindow &ui() { return themesWindow().form(); }
    QTableView *list() { return ui().DBGrid1; }

    // Runs New game; `act` runs once the theme window is up. Whatever `act`
    // leaves open is cancelled, so a test never hangs on the modal window.
    bool opened = false;
    // Triggering the action does not return while the modal window is up, so `act` is queued on a
    // timer first and runs inside the window's own event loop. When the window is refused, `act`
    // never runs and `opened` stays false.
    void newGame(const std::function<void()> &act)
    {
        // Cleared on each call: a test that runs New game twice must not read the first run's
        // answer after the second.
        opened = false;
        QTimer pending;
        pending.setSingleShot(true);
        QObject::connect(&pending, &QTimer::timeout, &themesWindow(), [this, act] {
            if (!QTest::qWaitForWindowExposed(&themesWindow()))
                return;
            // Set before `act`, since a failed check inside it leaves only the lambda; `opened`
            // tells that the window came up, not that the steps passed.
            opened = true;
            act();
            if (themesWindow().isVisible())
                themesWindow().reject();
        });
        // Zero delay: the timer fires at the first turn of an event loop, which the modal window
        // provides.
        pending.start(0);
        child<QAction>(&main(), "N6")->trigger();
        // A window that never opened leaves nothing to run later.
        pending.stop();
    }
};
}

// Each test makes its own Played, so no base, window or recorded box passes from one to the next.
class TestNewGame : public QObject
{
    Q_OBJECT

private slots:
    void windowMatchesItsLayout();
    void listStartsOnThemeThreeAndEnterPlaysIt();
    void listStartsOnTheFirstRowWithoutThemeThree();
    void listFindsThemeThreePastTheRowsReadFirst();
    void chosenThemePlaysUnderItsName();
    void doubleClickStartsTheTheme();
    void cancellingLeavesEverything_data();
    void cancellingLeavesEverything();
    void noThemesDisablesStart();
    void missingThemesTableIsReported();
    void missingBaseGivesFourBoxesAndRecovers();
    void editorChangesShowNextTime();
    void refreshReopensTheTable();
    void failedRefreshLeavesTheTableClosed();
    void veryLongNamesAreCutToWhatCanBeShown();
    void roundsPlayOneAfterAnother();
};

// Two rounds added, one taken out and added again: "Начать игру" plays them in
// order, the end of the first told, the second's board after it.
void TestNewGame::roundsPlayOneAfterAnother()
{
    // The steps leave two rounds: theme 3 is added twice after theme 1, the first and the last are
    // removed, and theme 2 is added at the end.
    Played g;
    g.newGame([&] {
        QTest::keyClick(g.list(), Qt::Key_Home);   // История, no categories
        g.ui().AddRound->click();
        g.list()->setCurrentIndex(g.list()->model()->index(2, 0));  // Моя викторина
        g.ui().AddRound->click();
        g.ui().AddRound->click();
        QCOMPARE(g.ui().RoundList->count(), 3);
        QCOMPARE(g.ui().RoundList->item(2)->text(), QStringLiteral("3. Моя викторина"));
        // Taking out the first of three moves the others up and numbers them anew: "2. Моя
        // викторина" becomes "1. Моя викторина".
        g.ui().RoundList->setCurrentRow(0);
        g.ui().RemoveRound->click();
        QCOMPARE(g.ui().RoundList->count(), 2);
        QCOMPARE(g.ui().RoundList->item(0)->text(), QStringLiteral("1. Моя викторина"));
        g.ui().RoundList->setCurrentRow(1);
        g.ui().RemoveRound->click();
        g.list()->setCurrentIndex(g.list()->model()->index(1, 0));  // География, no categories
        g.ui().AddRound->click();
        // With rounds in the list, Enter plays them and not the highlighted row: География is
        // current here, yet the game starts with Моя викторина.
        QTest::keyClick(g.list(), Qt::Key_Return);
    });
    QVERIFY(g.opened);
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Моя викторина (раунд 1 из 2)"));
    QCOMPARE(g.main().game().rounds().size(), 2);
    QuestionWindow &question = *g.windows->questionWindow;
    // Theme 3 has two questions, at 100 and 200, so closing both ends the first round.
    for (int i = 0; i < 2; ++i) {
        // Queued before the click so that it runs once the question is up; the click may not
        // return until the question closes.
        QTimer::singleShot(0, &question, [&question] {
            if (QTest::qWaitForWindowExposed(&question))
                question.close();
        });
        // A played question's button stays in the list, so index 1 is still the second question
        // after the first is closed.
        g.main().board().buttons()[std::size_t(i)]->click();
    }
    // Exactly one box: the second round has no questions, and starting it brings no message of its
    // own.
    QCOMPARE(g.boxes.texts(), QStringList{QStringLiteral("Раунд 1 окончен")});
    // The game counts rounds from 0 and the line from 1, so 1 here is "раунд 2 из 2" below.
    QCOMPARE(g.main().game().round(), 1);
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: География (раунд 2 из 2)"));
    QCOMPARE(g.main().board().buttons().size(), std::size_t(0));
    // An empty board in a running game does not bring the splash picture back.
    QVERIFY(g.splash()->isHidden());
}

void TestNewGame::windowMatchesItsLayout()
{
    Played g;
    g.newGame([&] {
        ThemeWindow &w = g.themesWindow();
        QCOMPARE(w.windowTitle(), QStringLiteral("Новая игра"));
        // The layout's 257 x 265 widened by the rounds on the right; its own controls where they were.
        QCOMPARE(w.size(), QSize(473, 265));
        QCOMPARE(g.list()->geometry(), QRect(16, 36, 225, 177));
        QCOMPARE(g.ui().Button1->geometry(), QRect(16, 224, 105, 25));
        QCOMPARE(g.ui().Button2->geometry(), QRect(136, 224, 105, 25));
        QCOMPARE(g.ui().AddRound->text(), QStringLiteral("Добавить раунд"));
        QVERIFY(g.ui().RoundList->geometry().left() >= 257);
        QCOMPARE(g.ui().RoundList->count(), 0);
        // Nothing to remove while the list of rounds is empty.
        QVERIFY(!g.ui().RemoveRound->isEnabled());
        QCOMPARE(g.ui().Label1->text(), QStringLiteral("Выберите тему игры"));
        QCOMPARE(g.ui().Button1->text(), QStringLiteral("Начать игру"));
        QCOMPARE(g.ui().Button2->text(), QStringLiteral("Отмена"));
        // The default button is the one Enter presses from the list, which the tests that start a
        // game by key depend on.
        QVERIFY(g.ui().Button1->isDefault());
        QVERIFY(g.list()->horizontalHeader()->isHidden());
        QVERIFY(g.list()->verticalHeader()->isHidden());
        QCOMPARE(g.list()->model()->columnCount(), 2);
        QCOMPARE(g.list()->columnWidth(0), 40);
        QCOMPARE(g.list()->columnWidth(1), 150);
        QCOMPARE(g.list()->model()->index(0, 1).data().toString(), QStringLiteral("История"));
        QCOMPARE(g.list()->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The keys work without a click first, as the list has the focus once the window is up.
        QVERIFY(g.list()->hasFocus());
    });
    QVERIFY(g.opened);
    QCOMPARE(g.boxes.count(), 0);
}

void TestNewGame::listStartsOnThemeThreeAndEnterPlaysIt()
{
    Played g;
    g.newGame([&] {
        // Rows count from 0, so theme 3, stored third, is row 2. It is found by its id: its name
        // here is an ordinary one.
        QCOMPARE(g.list()->currentIndex().row(), 2);
        QTest::keyClick(g.list(), Qt::Key_Return);
        QVERIFY(!g.themesWindow().isVisible());
    });
    QVERIFY(g.opened);
    MnemonicLabel *line = g.themeLine();
    QCOMPARE(line->text(), QStringLiteral("Тема игры: Моя викторина"));
    QCOMPARE(line->font().pixelSize(), 40);
    QVERIFY(line->font().bold());
    // Only category 1 belongs to theme 3, with questions at 100 and 200; the one at 300 is in
    // theme 1's category.
    QCOMPARE(g.main().board().buttons().size(), 2);
    QCOMPARE(g.main().board().buttons()[1]->text(), QStringLiteral("200"));
    QCOMPARE(g.main().game().questionsLeft(), 2);
    QCOMPARE(g.boxes.count(), 0);
}

void TestNewGame::listStartsOnTheFirstRowWithoutThemeThree()
{
    // The ids are 7 and 8, so there is no theme 3 to look for and the list falls back to its first
    // row.
    Played g(TestBase::schema()
           + "INSERT INTO Themes VALUES (7, 'Седьмая');\n"
             "INSERT INTO Themes VALUES (8, 'Восьмая');\n"
             "INSERT INTO Categories VALUES (1, 'Звери', 7);\n"
             "INSERT INTO Questions (q_text, category_id, q_cost) VALUES ('Кто?', 1, 100);\n");
    g.newGame([&] {
        QCOMPARE(g.list()->currentIndex().row(), 0);
        // Key_Enter is the keypad's key; the other tests press Key_Return, and both must start the
        // game.
        QTest::keyClick(g.list(), Qt::Key_Enter);
    });
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Седьмая"));
    QCOMPARE(g.main().board().buttons().size(), 1);
}

// A list shown before reads its rows again a page at a time; theme 3, stored
// third from last of 3,000, is still the one it starts on.
void TestNewGame::listFindsThemeThreePastTheRowsReadFirst()
{
    // As an INTEGER PRIMARY KEY, th_id would be SQLite's row id and the table would be read in id
    // order, putting theme 3 near the top. A plain column leaves the rows in the order they were
    // inserted.
    QString sql = TestBase::schema().replace(
        QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));"),
        QStringLiteral("CREATE TABLE Themes (th_id INTEGER, th_name VARCHAR(50));"));
    // If the schema's wording changes, the replacement finds nothing and the test would pass
    // without testing a far row; this stops it.
    QVERIFY(sql != TestBase::schema());
    for (int id = 3000; id >= 1; --id)
        sql += QStringLiteral("INSERT INTO Themes VALUES (%1, 'Тема %1');\n").arg(id);
    // Ids were stored from 3000 down to 1, so a theme's row is 3000 minus its id: theme 3000 is
    // row 0 and theme 3 is row 2997.
    sql += QStringLiteral("INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
                          "INSERT INTO Questions (q_text, category_id, q_cost) VALUES ('Кто?', 1, 100);\n");
    Played g(sql);
    g.newGame([&] {
        QCOMPARE(g.list()->currentIndex().row(), 2997);
        // Another theme played: the next opening reads its list again, a page
        // at a time from the top.
        QTest::keyClick(g.list(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(g.list(), Qt::Key_Return);
    });
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Тема 3000"));
    // The last game was theme 3000, yet the list starts on theme 3 again: the choice is not
    // remembered.
    g.newGame([&] {
        QCOMPARE(g.list()->currentIndex().row(), 2997);
        QTest::keyClick(g.list(), Qt::Key_Return);
    });
    QVERIFY(g.opened);
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Тема 3"));
    QCOMPARE(g.main().board().buttons().size(), 1);
}

void TestNewGame::chosenThemePlaysUnderItsName()
{
    Played g;
    g.newGame([&] {
        // From row 2, where the list starts, two steps up reach История in row 0.
        QTest::keyClick(g.list(), Qt::Key_Up);
        QTest::keyClick(g.list(), Qt::Key_Up);
        QCOMPARE(g.list()->currentIndex().row(), 0);
        QTest::mouseClick(g.ui().Button1, Qt::LeftButton);
    });
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: История"));
    QCOMPARE(g.main().board().buttons().size(), 1);
    QCOMPARE(g.main().board().buttons()[0]->text(), QStringLiteral("300"));
}

void TestNewGame::doubleClickStartsTheTheme()
{
    Played g;
    g.newGame([&] {
        QTableView *list = g.list();
        // The name's cell in the second row, which is theme 2.
        const QRect r = list->visualRect(list->model()->index(1, 1));
        // As a mouse delivers it: a click, then the second press as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    });
    // Theme 2 has no categories: an empty board under its name.
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: География"));
    QVERIFY(g.splash()->isHidden());
    QCOMPARE(g.main().board().buttons().size(), 0);
    QCOMPARE(g.boxes.count(), 0);
}

void TestNewGame::cancellingLeavesEverything_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Отмена") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void TestNewGame::cancellingLeavesEverything()
{
    QFETCH(int, how);
    Played g;
    // A game must be running first, so that there is something for the cancelled New game to
    // disturb.
    g.newGame([&] { QTest::keyClick(g.list(), Qt::Key_Return); });
    // A QPointer turns null when its button is deleted, so it shows a board that was rebuilt even
    // if the new one looks the same.
    QPointer<QPushButton> first = g.main().board().buttons()[0];
    // One of the two questions is used up, leaving 1; a restarted game would have 2 again.
    QVERIFY(g.main().game().open(0, 0, QString(), QString(), QString(), 0));
    g.main().game().closeQuestion();
    g.newGame([&] {
        // Moves to another theme than the one being played, so that a cancel which took the choice
        // would change the theme line.
        QTest::keyClick(g.list(), Qt::Key_Up);
        if (how == 0)
            QTest::mouseClick(g.ui().Button2, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(g.list(), Qt::Key_Escape);
        else
            g.themesWindow().close();
        QVERIFY(!g.themesWindow().isVisible());
    });
    QVERIFY(g.opened);
    QVERIFY(!first.isNull());
    QCOMPARE(g.main().board().buttons().size(), 2);
    QCOMPARE(g.main().game().questionsLeft(), 1);
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Моя викторина"));
    QCOMPARE(g.boxes.count(), 0);
}

void TestNewGame::noThemesDisablesStart()
{
    // The tables exist but are empty, so the window opens without an error and only its start
    // button is off.
    Played g(TestBase::schema());
    g.newGame([&] {
        QVERIFY(!g.ui().Button1->isEnabled());
        QCOMPARE(g.themesWindow().themeTable.recordCount(), 0);
        // Enter finds no default button to press; the window stays.
        QTest::keyClick(g.list(), Qt::Key_Return);
        QVERIFY(g.themesWindow().isVisible());
        // The point lies where a first row would be; with no rows, neither a click nor a double
        // click there may start a game.
        QTest::mouseClick(g.list()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        QTest::mouseDClick(g.list()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        QVERIFY(g.themesWindow().isVisible());
    });
    QVERIFY(g.opened);
    QCOMPARE(g.themeLine()->text(), QString());
    QVERIFY(g.splash()->isVisible());
    QCOMPARE(g.boxes.count(), 0);
}

void TestNewGame::missingThemesTableIsReported()
{
    Played g(QStringLiteral("CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50),"
                          " theme_id INTEGER);\n"
                          "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT,"
                          " category_id INTEGER, q_img BLOB, q_cost INTEGER);\n"));
    // Copied before the recorder is cleared below for the boxes of New game itself.
    const QStringList atStart = g.boxes.texts();
    // The editor's themes, the categories and questions whose lookups need
    // the table before; the theme window's own waits for New game.
    QCOMPARE(atStart.size(), 3);
    QVERIFY2(atStart.first().contains(QStringLiteral("Themes")), qPrintable(atStart.first()));
    QVERIFY(!g.windows->editor->questionTable.isOpen());
    QVERIFY(!g.themesWindow().themeTable.isOpen());

    g.boxes.clear();
    // The steps are empty because the window must not open: the failed table gives its box and New
    // game ends there.
    g.newGame([] {});
    QVERIFY(!g.opened);
    QCOMPARE(g.boxes.count(), 1);
    QVERIFY2(g.boxes.texts().first().contains(QStringLiteral("Themes")), qPrintable(g.boxes.texts().first()));
    QCOMPARE(g.themeLine()->text(), QString());
}

void TestNewGame::missingBaseGivesFourBoxesAndRecovers()
{
    // Braces, because Played g(QString()) would declare a function instead of an object.
    Played g(QString{});
    // The connection and the editor's three tables; the theme window's table
    // is first tried by New game.
    QCOMPARE(g.boxes.texts(), QStringList(4, g.base.missingBaseText()));
    QVERIFY(!g.themesWindow().themeTable.isOpen());
    for (const boxes::Box &box : g.boxes.boxes())
        QCOMPARE(box.kind, boxes::Kind::Error);

    // Drops the four boxes from the start, so the next check sees just the one from New game.
    g.boxes.clear();
    g.newGame([] {});
    QVERIFY(!g.opened);
    QCOMPARE(g.boxes.texts(), QStringList({g.base.missingBaseText()}));
    QCOMPARE(g.themeLine()->text(), QString());
    QVERIFY(g.splash()->isVisible());

    // A base copied in meanwhile: no restart, no refresh.
    g.base.create(TestBase::schema() + themes);
    // The windows were made before this base existed, so the table must open from its closed state
    // at the next New game.
    g.boxes.clear();
    g.newGame([&] { QTest::keyClick(g.list(), Qt::Key_Return); });
    QVERIFY(g.opened);
    QCOMPARE(g.boxes.count(), 0);
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Моя викторина"));
    QCOMPARE(g.main().board().buttons().size(), 2);
}

void TestNewGame::editorChangesShowNextTime()
{
    Played g;
    // Opened once and cancelled, so the list has read the old rows before the editor changes them.
    g.newGame([] {});
    // Watches the model for the rest of the test and reports as a test failure any breach of Qt's
    // model rules, including while the rows are read again.
    QAbstractItemModelTester tester(g.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    Table &editorThemes = g.windows->editor->themeTable;
    editorThemes.last();
    // Record numbers count from 0, so 2 is theme 3.
    editorThemes.setRecNo(2);
    editorThemes.setValue(editorThemes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Переименована"));
    // The rename has no post() of its own: going to a new record has to store it, and the name
    // expected in row 2 below depends on that.
    editorThemes.append();
    editorThemes.setValue(editorThemes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Новая тема"));
    editorThemes.post();
    QCOMPARE(g.base.scalar(QStringLiteral("select count(*) from Themes")).toInt(), 4);

    g.newGame([&] {
        QAbstractItemModel *m = g.list()->model();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("Переименована"));
        QCOMPARE(m->index(3, 1).data().toString(), QStringLiteral("Новая тема"));
        // Still the starting row under its new name, since the id has not changed.
        QCOMPARE(g.list()->currentIndex().row(), 2);
        QTest::keyClick(g.list(), Qt::Key_Return);
    });
    QCOMPARE(g.themeLine()->text(), QStringLiteral("Тема игры: Переименована"));
    QCOMPARE(g.boxes.count(), 0);
}

void TestNewGame::refreshReopensTheTable()
{
    Played g(QString{});
    QVERIFY(!g.themesWindow().themeTable.isOpen());
    g.base.create(TestBase::schema() + themes);
    g.boxes.clear();
    // N7 is the refresh; with the base now in place it has to open both the editor's tables and
    // the theme window's.
    child<QAction>(&g.main(), "N7")->trigger();
    QCOMPARE(g.boxes.count(), 0);
    QVERIFY(g.windows->editor->questionTable.isOpen());
    QVERIFY(g.themesWindow().themeTable.isOpen());
    QCOMPARE(g.themesWindow().themeTable.recordCount(), 3);

    // Its table closes and opens again after the editor's three.
    QStringList order;
    for (Table *t : {&g.windows->editor->themeTable, &g.windows->editor->categoryTable, &g.windows->editor->questionTable,
                     &g.themesWindow().themeTable}) {
        // Each reset is noted with the table's state at that moment: "+" when it is open, "-" when
        // it is closed.
        connect(t, &Table::rowsReset, t, [&order, t] { order << t->objectName() + (t->isOpen() ? "+" : "-"); });
    }
    child<QAction>(&g.main(), "N7")->trigger();
    // The editor's three all close before the first of them opens again; only then does the theme
    // window's table close and open.
    QCOMPARE(order, QStringList({"tbThemes-", "tbCat-", "tbQuest-", "tbThemes+", "tbCat+", "tbQuest+",
                                 "tbGameThemes-", "tbGameThemes+"}));
}

void TestNewGame::failedRefreshLeavesTheTableClosed()
{
    Played g;
    QVERIFY(QFile::remove(g.base.basePath()));
    // An open connection could go on reading a removed file on Unix; closing it makes the refresh
    // look for the base by its path.
    g.windows->mainWindow->connection().close();
    child<QAction>(&g.main(), "N7")->trigger();
    // One box and not one for each table: with no connection, the refresh does not go on to try
    // them.
    QCOMPARE(g.boxes.texts(), QStringList({g.base.missingBaseText()}));
    QVERIFY(!g.themesWindow().themeTable.isOpen());
}

// Names of a megabyte written by another program: the captions measure and
// draw only what a screen can show, and a screen reader hears that much.
void TestNewGame::veryLongNamesAreCutToWhatCanBeShown()
{
    // Six characters 200,000 times make 1,200,000; the theme's name is 1,000,000 characters.
    // Cyrillic letters take two bytes each in UTF-8.
    const QString category = QStringLiteral("Звери ").repeated(200 * 1000);
    const QString theme = QString(1000 * 1000, u'Ш');
    Played g(TestBase::schema()
           + QStringLiteral("INSERT INTO Themes VALUES (3, '%1');\n"
                            "INSERT INTO Categories VALUES (1, '%2', 3);\n"
                            "INSERT INTO Questions (q_text, category_id, q_cost) VALUES ('Кто?', 1, 100);\n")
                 .arg(theme, category));
    g.newGame([&] { QTest::keyClick(g.list(), Qt::Key_Return); });
    QVERIFY(g.opened);
    QCOMPARE(g.boxes.count(), 0);

    MnemonicLabel *caption = g.main().board().captions().at(0);
    MnemonicLabel *line = g.themeLine();
    // The labels keep the whole text; only what is measured, drawn and spoken is cut.
    QCOMPARE(caption->text(), category);
    QCOMPARE(line->text(), QStringLiteral("Тема игры: ") + theme);
    for (MnemonicLabel *label : {caption, line}) {
        // Wider than any screen, and no wider than a window system shows.
        QVERIFY2(label->sizeHint().width() > 16384, qPrintable(QString::number(label->sizeHint().width())));
        QVERIFY2(label->sizeHint().width() < 40000, qPrintable(QString::number(label->sizeHint().width())));
        const QString spoken = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        QVERIFY(spoken.size() < 70000);
        QVERIFY(spoken.endsWith(u'…'));
        // Without its last character, the ellipsis, the spoken name must be an exact beginning of
        // the full text.
        QVERIFY(label->text().startsWith(spoken.chopped(1)));
        // Grabbing makes the label paint itself, so drawing the long text is exercised as well as
        // measuring it.
        QVERIFY(!label->grab().isNull());
    }
    // A question's button is described by its category, cut in the same way as the caption.
    QCOMPARE(g.main().board().buttons().at(0)->accessibleDescription(),
             QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name));

    // A short name is heard whole, as before.
    MnemonicLabel shortLabel;
    // "&&" stands for one plain ampersand in a mnemonic text, so it is spoken as "&".
    shortLabel.setText(QStringLiteral("Звери && птицы"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&shortLabel)->text(QAccessible::Name),
             QStringLiteral("Звери & птицы"));
    // A text below the limit takes exactly the size the font gives it, so the cutting leaves
    // ordinary captions as they were.
    QCOMPARE(shortLabel.sizeHint(), QFontMetrics(shortLabel.font()).size(Qt::TextShowMnemonic, shortLabel.text()));
}

// Written out because QTEST_MAIN would create a plain QApplication, and these windows are to run
// under the program's own Application. It is made before the test object and outlives it.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TestNewGame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newgame.moc"
