// What a host in front of a room relies on: full screen, a question that a
// double click does not lose, putting a closed question back, a focus that shows.

#include "GameFixture.h"
#include "NewGameDriver.h"

#include "ui/board/BoardView.h"
#include "ui/board/FocusButton.h"
#include "ui/board/LayoutScale.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>

#include <functional>

namespace {
// The factor and offset a window places its controls with.
const LayoutScale &scaleOf(QWidget &window)
{
    // The window must have a LayoutScale among its descendants: findChild gives null otherwise,
    // and the reference would have nothing to stand on. It stays good only while the window lives.
    return *window.findChild<LayoutScale *>();
}

// One category of theme 3 with costs 100, 200 and 300, so the board gets three buttons in one row,
// numbered 0 to 2 in order of cost. The theme's own row is not here: the caller puts it in front.
QString threeQuestions()
{
    return QStringLiteral(
        "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 200, 'Корова');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (3, 'Кто лает?', 1, 300, 'Пёс');\n");
}

// The main window and the question window joined as start-up joins them, every
// box answered, the board of theme 3 built by a new game.
struct Played : GameFixture
{
    // Works on the fixture's main and question windows, so it has to be made after them and
    // destroyed before them, as a member of the derived struct is.
    ThemeChooser themes;

    Played() : GameFixture("INSERT INTO Themes VALUES (3, 'Звери');\n" + threeQuestions()), themes(main, &question)
    {
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        themes.newGame();
        // The theme window has closed: the board's window takes the keys again.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    }
};

// The double-click interval, shortened for a test and restored after it.
struct DoubleClickInterval
{
    // Read by the member initializer, which runs before the constructor's body sets the new value;
    // read any later it would save the shortened interval.
    int previous = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    explicit DoubleClickInterval(int ms) { QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms); }
    // The hint belongs to the whole application, so without this the next test would run with the
    // interval of this one.
    ~DoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(previous); }
};
}

// Each test builds its own Played, with a new base, new windows and a new board, so the tests can
// run alone or in any order.
class TestHost : public QObject
{
    Q_OBJECT

private slots:
    void f11AndEscapeToggleFullScreen();
    void questionFollowsAFullScreenBoard();
    void fullScreenDuringTheEndOfGameMessageKeepsTheGame();
    void pressesRightAfterOpeningAreIgnored();
    void doubleClickOnABoardButtonLeavesTheQuestionOpen();
    void enterRightAfterOpeningStillCloses();
    void closedQuestionsComeBackLastFirst();
    void newGameLeavesNothingToPutBack();
    void endOfGameLeavesNothingToPutBack();
    void focusedButtonsShowAThickFrame_data();
    void focusedButtonsShowAThickFrame();
};

void TestHost::f11AndEscapeToggleFullScreen()
{
    Played game;
    QVERIFY(!game.main.isFullScreen());
    game.pressKey(Qt::Key_F11);
    QVERIFY(game.main.isFullScreen());
    QVERIFY(game.main.menuBar()->isHidden());
    QVERIFY(child<QAction>(&game.main, "FullScreen")->isChecked());
    // The whole screen is the client area; one narrower than the layout scales
    // nothing, and the board keeps the layout's pixels.
    const QSize screen = game.main.screen()->size();
    // The new size arrives with events after the state has changed, hence the retrying compare;
    // the checks below need the layout already done.
    QTRY_COMPARE(game.main.centralWidget()->size(), screen);
    if (screen.width() < 802 || screen.height() < 602) {
        QCOMPARE(scaleOf(game.main).factor(), 1.0);
        QCOMPARE(game.button(0)->geometry(), QRect(250, 100, 70, 50));
    } else {
        // The smaller ratio wins, so the board fits both ways: a screen of 1920 by 1080 gives 1920
        // / 802 = 2.394 and 1080 / 602 = 1.794, and the factor is 1.794.
        QCOMPARE(scaleOf(game.main).factor(),
                 qMin(screen.width() / 802.0, screen.height() / 602.0));
    }
    // The board and its counters are untouched.
    QCOMPARE(game.board().buttons().size(), 3);
    QCOMPARE(game.game().questionsLeft(), 3);
    QVERIFY(game.button(0)->isVisible());

    game.pressKey(Qt::Key_Escape);
    QVERIFY(!game.main.isFullScreen());
    QVERIFY(game.main.menuBar()->isVisible());
    QTRY_COMPARE(game.main.centralWidget()->size(), QSize(802, 602));
    QCOMPARE(scaleOf(game.main).factor(), 1.0);
    // Exactly the pixels of the layout again: a trip through full screen must leave no rounding
    // behind in the geometry.
    QCOMPARE(game.button(0)->geometry(), QRect(250, 100, 70, 50));
    QVERIFY(!child<QAction>(&game.main, "FullScreen")->isChecked());
    // Esc out of full screen does nothing.
    game.pressKey(Qt::Key_Escape);
    QVERIFY(!game.main.isFullScreen());
    QVERIFY(game.main.isVisible());

    // In by the menu action and out by the key: both must work on one state, or the second would
    // not undo the first.
    child<QAction>(&game.main, "FullScreen")->trigger();
    QVERIFY(game.main.isFullScreen());
    game.pressKey(Qt::Key_F11);
    QVERIFY(!game.main.isFullScreen());
    QVERIFY(game.main.menuBar()->isVisible());
    QCOMPARE(game.recorder.count(), 0);
}

void TestHost::questionFollowsAFullScreenBoard()
{
    Played game;
    game.pressKey(Qt::Key_F11);
    QVERIFY(game.main.isFullScreen());
    // The lambda runs while the question is on the screen and has to close it at its end, since
    // the opening click returns only after that.
    QVERIFY(game.whileOpen(game.button(0), [&] {
        QVERIFY(game.question.isFullScreen());
        QCOMPARE(game.question.screen(), game.main.screen());
        // Esc neither closes the question nor leaves full screen.
        QTest::keyClick(&game.question, Qt::Key_Escape);
        QVERIFY(game.question.isVisible());
        QVERIFY(game.main.isFullScreen());
        // F11 there leaves it for both windows.
        QTest::keyClick(&game.question, Qt::Key_F11);
        QVERIFY(!game.main.isFullScreen());
        QVERIFY(!game.question.isFullScreen());
        QTest::keyClick(&game.question, Qt::Key_F11);
        QVERIFY(game.main.isFullScreen());
        QVERIFY(game.question.isFullScreen());
        // click() acts without a mouse event, so it closes the question at once, even inside the
        // double-click interval in which mouse presses are ignored.
        game.question.form().Button1->click();
    }));
    // Back to the full-screen board, the question closed.
    QVERIFY(game.main.isFullScreen());
    QVERIFY(game.button(0)->isHidden());
    QCOMPARE(game.game().questionsLeft(), 2);

    // Out of full screen, the next question opens at its own size again.
    game.pressKey(Qt::Key_F11);
    QVERIFY(game.whileOpen(game.button(1), [&] {
        QVERIFY(!game.question.isFullScreen());
        // The full-screen size must not stick to the window: it is used again for the next
        // question.
        QCOMPARE(game.question.size(), QSize(760, 580));
        QCOMPARE(scaleOf(game.question).factor(), 1.0);
        game.question.form().Button1->click();
    }));
}

void TestHost::fullScreenDuringTheEndOfGameMessageKeepsTheGame()
{
    Played game;
    QVERIFY(game.play(game.button(0)));
    QVERIFY(game.play(game.button(1)));
    // Set before the last question is played, because the box comes up inside that play() call.
    // The switch thus happens while the question window is still open and the game is just ending.
    game.recorder.onBox([&](const boxes::Box &) {
        game.main.toggleFullScreen();
        QVERIFY(game.question.isFullScreen());
    });
    QVERIFY(game.play(game.button(2)));
    QCOMPARE(game.recorder.texts(), QStringList({"Игра закончена!"}));
    QCOMPARE(game.game().isOver(), true);
    QVERIFY(game.main.isFullScreen());
    // Going full screen lays the board out again; the closing picture must stay and the played
    // button must not come back with it.
    QVERIFY(child<QLabel>(&game.main, "Image1")->isVisible());
    QVERIFY(game.button(2)->isHidden());
}

void TestHost::pressesRightAfterOpeningAreIgnored()
{
    // Made before the windows, so the shortened interval is in force from their start, and
    // restored after they are gone.
    DoubleClickInterval interval(400);
    Played game;
    QElapsedTimer sinceClick;
    // Started before the click that opens the question, so the time measured is never shorter than
    // the time the question has been open.
    sinceClick.start();
    QVERIFY(game.whileOpen(game.button(0), [&] {
        Ui::QuestionWindow &f = game.question.form();
        // Button2 shows Memo2 when its press is taken; Memo2 staying hidden is how the test sees
        // that the press was dropped.
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QVERIFY(f.Memo2->isHidden());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(game.question.isVisible());
        // Pressed again and again: taken once the interval has passed, not before.
        QTRY_VERIFY([&] {
            // The retry runs the lambda again until it gives true, so clicking stops at the first
            // press taken. An ignored press must not restart the wait: with presses this frequent
            // the interval would then never run out and the check would time out.
            QTest::mouseClick(f.Button2, Qt::LeftButton);
            return f.Memo2->isVisible();
        }());
        QVERIFY(sinceClick.elapsed() >= 400);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(!game.question.isVisible());
    }));
    QVERIFY(game.button(0)->isHidden());
    QCOMPARE(game.game().questionsLeft(), 2);
}

void TestHost::doubleClickOnABoardButtonLeavesTheQuestionOpen()
{
    Played game;
    bool stayedOpen = false;
    // Queued before the click on the board, because that click does not return until the question
    // is closed. The lambda runs from the question's own event loop.
    QTimer::singleShot(0, &game.question, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&game.question));
        // The second press of the double click lands on "Закрыть".
        QPushButton *close = game.question.form().Button1;
        QTest::mousePress(close, Qt::LeftButton);
        QTest::mouseDClick(close, Qt::LeftButton);
        QTest::mouseRelease(close, Qt::LeftButton);
        // Noted before the click below closes the question; without that click the test would
        // never get past the board's mouseClick.
        stayedOpen = game.question.isVisible();
        close->click();
    });
    QTest::mouseClick(game.button(0), Qt::LeftButton);
    QVERIFY(stayedOpen);
    QVERIFY(game.button(0)->isHidden());
}

void TestHost::enterRightAfterOpeningStillCloses()
{
    // Ten seconds, far longer than the test needs, so the key surely arrives inside the interval:
    // only mouse presses are held back, not keys.
    DoubleClickInterval interval(10000);
    Played game;
    QVERIFY(game.whileOpen(game.button(0), [&] {
        // The focus is on the close button when the question opens, so Return presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!game.question.isVisible());
    }));
    QVERIFY(game.button(0)->isHidden());
}

void TestHost::closedQuestionsComeBackLastFirst()
{
    Played game;
    // Nothing closed yet: nothing happens, no box.
    game.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.game().questionsLeft(), 3);
    QCOMPARE(game.recorder.count(), 0);

    QVERIFY(game.play(game.button(0)));
    QVERIFY(game.play(game.button(2)));
    QCOMPARE(game.game().questionsLeft(), 1);
    // Questions 0 and 2 were closed in that order, so the first step back returns 2 (left: 1 to 2)
    // and the next returns 0 (left: 2 to 3). The key and the PutBack action take from the same
    // history.
    game.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(game.button(2)->isVisible());
    QVERIFY(game.button(0)->isHidden());
    QCOMPARE(game.game().questionsLeft(), 2);
    // Back in its old place: button 0 stands at 250 and the buttons are 100 apart, so button 2 is
    // at 250 + 2 * 100 = 450.
    QCOMPARE(game.button(2)->geometry(), QRect(450, 100, 70, 50));
    child<QAction>(&game.main, "PutBack")->trigger();
    QVERIFY(game.button(0)->isVisible());
    QCOMPARE(game.game().questionsLeft(), 3);
    // The history is empty again, and one step more must not push the counter past 3.
    child<QAction>(&game.main, "PutBack")->trigger();
    QCOMPARE(game.game().questionsLeft(), 3);
    QCOMPARE(game.recorder.count(), 0);

    // A question put back plays again and counts again.
    QVERIFY(game.play(game.button(0)));
    QCOMPARE(game.game().questionsLeft(), 2);
    QVERIFY(game.button(0)->isHidden());
    QCOMPARE(game.game().isOver(), false);
}

void TestHost::newGameLeavesNothingToPutBack()
{
    Played game;
    QVERIFY(game.play(game.button(0)));
    QVERIFY(game.game().canUndo());
    game.themes.newGame();
    // A step kept from the old game would speak of a board that no longer exists.
    QVERIFY(!game.game().canUndo());
    game.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.game().questionsLeft(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(game.button(i)->isVisible());
}

void TestHost::endOfGameLeavesNothingToPutBack()
{
    Played game;
    for (int i = 0; i < 3; ++i)
        QVERIFY(game.play(game.button(i)));
    QCOMPARE(game.game().isOver(), true);
    QCOMPARE(game.recorder.texts(), QStringList({"Игра закончена!"}));
    // Both ways in are tried after the end: the counter stays at 0, the closing picture stays, and
    // the box count of 1 shows that the end is not announced again.
    game.pressKey(Qt::Key_Z, Qt::ControlModifier);
    child<QAction>(&game.main, "PutBack")->trigger();
    QCOMPARE(game.game().questionsLeft(), 0);
    QVERIFY(child<QLabel>(&game.main, "Image1")->isVisible());
    for (int i = 0; i < 3; ++i)
        QVERIFY(game.button(i)->isHidden());
    QCOMPARE(game.recorder.count(), 1);
}

void TestHost::focusedButtonsShowAThickFrame_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("layout size") << QSize(802, 602);
    // 2 * 802 by 2 * 602, so the factor is exactly 2 and the expected frame is 10 pixels instead
    // of 5.
    QTest::newRow("twice") << QSize(1604, 1204);
}

void TestHost::focusedButtonsShowAThickFrame()
{
    QFETCH(QSize, client);
    Played game;
    // The menu bar takes its height from the window, so it is added for the central widget to come
    // out at the wanted size.
    game.main.resize(client.width(), client.height() + game.main.menuBar()->height());
    QTRY_COMPARE(game.main.centralWidget()->size(), client);
    QPushButton *focused = game.button(0);
    QPushButton *other = game.button(1);
    QVERIFY(qobject_cast<FocusButton *>(focused));
    focused->setFocus();
    QVERIFY(focused->hasFocus());
    // The picture is read at widget coordinates, which match its pixels at a device pixel ratio of
    // 1.
    const QImage on = focused->grab().toImage();
    const QImage off = other->grab().toImage();
    const int width = FocusButton::frameWidth(focused->height());
    QVERIFY(width >= 5);
    // A board button is 50 high in the layout and the frame is a tenth of that: 50 / 10 = 5 at
    // factor 1, 100 / 10 = 10 at factor 2.
    QCOMPARE(width, scaleOf(game.main).mapPixels(50) / 10);
    const int middle = focused->height() / 2;
    // Black the full thickness from every edge, yellow inside it.
    for (int i = 0; i < width; ++i) {
        // With a width of 5 and a button 70 wide, columns 0 to 4 and 69 to 65 must be black;
        // column 5 is the first yellow one.
        QCOMPARE(on.pixelColor(i, middle), QColor(Qt::black));
        QCOMPARE(on.pixelColor(on.width() - 1 - i, middle), QColor(Qt::black));
        QCOMPARE(on.pixelColor(on.width() / 2, i), QColor(Qt::black));
        QCOMPARE(on.pixelColor(on.width() / 2, on.height() - 1 - i), QColor(Qt::black));
    }
    QCOMPARE(on.pixelColor(width, middle), QColor(255, 255, 0));
    // The innermost frame column of the button without focus: its ordinary border must not reach
    // that far, or the two would look alike.
    QVERIFY(off.pixelColor(width - 1, middle) != QColor(Qt::black));
    QVERIFY(off.pixelColor(width, middle) != QColor(255, 255, 0));

    // The question window's buttons show it too.
    Ui::QuestionWindow &f = game.question.form();
    game.question.show();
    QVERIFY(QTest::qWaitForWindowActive(&game.question));
    QVERIFY(f.Button1->hasFocus());
    const QImage close = f.Button1->grab().toImage();
    // Column 1 rather than the outermost one, so that a border of a single pixel does not pass for
    // the focus frame.
    QCOMPARE(close.pixelColor(1, close.height() / 2), QColor(Qt::black));
    QVERIFY(f.Button2->grab().toImage().pixelColor(1, f.Button2->height() / 2) != QColor(Qt::black));
    game.question.hide();
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
