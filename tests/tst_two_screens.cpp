// Two screens: the room's window beside the host's, on the offscreen platform
// with two virtual screens (tests/screens.json).

#include "PictureGame.h"
#include "TeamGame.h"

#include "game/Countdown.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/MnemonicLabel.h"
#include "game/Game.h"
#include "ui/Beep.h"
#include "ui/board/BoardView.h"
#include "ui/RoomWindow.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamButtons.h"
#include "ui/TeamLabel.h"
#include "ui/TeamsWindow.h"
#include "ui/TimerLabel.h"
#include "ui/TwoScreens.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QWindow>

namespace {
QAction *twoScreensItem(MainWindow &main)
{
    // Finds the action by its object name, so the cases below reach the menu item without going
    // through the menu and depend on that name staying as it is.
    return child<QAction>(&main, "TwoScreens");
}

// Every text, picture and accessible text a widget of `window` holds, with
// the widget's name; hidden widgets included.
QStringList everythingShown(QWidget *window, QList<QPixmap> *pixmaps = nullptr)
{
    // The texts go into one flat list with no note of where they came from, because the callers
    // only ask whether an answer occurs somewhere in it. Empty strings and repeats go in too and
    // do no harm to such a search.
    QStringList all;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() leaves out the widget it is called on; without this the window's own title
    // and accessible texts would go unsearched.
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        // Separate ifs rather than an else chain: a widget that fits several kinds gives its text
        // for each of them, and one that fits none still gives its title, tool tip and accessible
        // texts below.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            all << label->text();
            if (pixmaps && !label->pixmap().isNull())
                pixmaps->append(label->pixmap());
        }
        if (auto *box = qobject_cast<QPlainTextEdit *>(w))
            all << box->toPlainText();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            all << button->text();
        if (auto *caption = qobject_cast<MnemonicLabel *>(w))
            all << caption->text();
        all << w->windowTitle() << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        // What a screen reader is told can differ from the properties above: the interface may
        // work out a name or a value from the widget's content. An answer kept off the screen but
        // still read aloud has to be found as well.
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
            for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                        QAccessible::Help})
                all << a->text(t);
        }
    }
    return all;
}

// A case-sensitive substring search, so "Лев" is found in a memo holding "Лев" and a line break.
// An empty answer would be found in any text, so callers must pass a real one; an empty list gives
// false.
bool holds(const QStringList &texts, const QString &answer)
{
    for (const QString &t : texts) {
        if (t.contains(answer))
            return true;
    }
    return false;
}

// Counts beeps for as long as it lives: the handler goes in while the members are initialized, and
// the destructor puts the earlier one back, even when a failed check leaves the test early. The
// handler holds `this`, so the object must stay where it was built and not be copied.
struct BeepCounter
{
    // Declared before `previous` because members are initialized in this order: the counter has to
    // be 0 before a handler that adds to it is installed.
    int count = 0;
    beep::Handler previous = beep::setHandler([this] { ++count; });
    ~BeepCounter() { beep::setHandler(previous); }
};

// The room's page showing now.
bool showsQuestion(RoomWindow *room)
{
    return room->currentPage() == room->questionView();
}
}

// Each case builds its own game and drives it through the host's window, then reads the room's
// window to see what followed. Checks on an open question sit in a lambda that whileOpen() runs
// while the question is up. A QVERIFY or QCOMPARE failing in there returns from the lambda only,
// not from the test.
class TestTwoScreens : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the cases and skips them all if it fails, so a run without the two
    // virtual screens stops here instead of failing case by case for want of a second screen.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    // Enabled with two screens only; on, the room's window is full screen on
    // the other screen, named for a screen reader, and the host's window keeps the focus.
    void roomOpensOnTheOtherScreen()
    {
        TeamGame g({});
        QAction *item = twoScreensItem(g.main);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F12));
        QCOMPARE(item->text(), QStringLiteral("Два экрана"));
        g.pressKey(Qt::Key_F12);
        RoomWindow *room = g.main.twoScreens().room();
        QVERIFY(room);
        QVERIFY(item->isChecked());
        QVERIFY(QTest::qWaitForWindowExposed(room));
        QVERIFY(room->isFullScreen());
        QVERIFY(room->screen() != g.main.screen());
        QCOMPARE(room->geometry(), room->screen()->geometry());
        QCOMPARE(room->windowTitle(), QStringLiteral("Тарвелла — экран зала"));
        QCOMPARE(QAccessible::queryAccessibleInterface(room)->text(QAccessible::Name),
                 QStringLiteral("Тарвелла — экран зала"));
        // The flag keeps the window system from giving the room's window the focus. The next check
        // shows the result, and waits for it because activation arrives through the event loop.
        QVERIFY(room->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QTRY_VERIFY(g.main.isActiveWindow());

        // The board as the host's window shows it, at the room's scale.
        BoardView *mirror = room->board();
        // The mirror may fill only after the event loop has run, hence the waiting compare. It
        // also guards the indexing below: on a mismatch the test returns before buttons()[2] is
        // reached.
        QTRY_COMPARE(mirror->buttons().size(), g.board().buttons().size());
        QCOMPARE(mirror->captions().size(), size_t(1));
        QCOMPARE(mirror->captions()[0]->text(), QStringLiteral("Звери"));
        QCOMPARE(static_cast<QPushButton *>(mirror->buttons()[2])->text(), QStringLiteral("300"));
        QCOMPARE(mirror->themeLine()->text(), QStringLiteral("Тема игры: Звери"));
        QVERIFY(mirror->splash()->isHidden());
        const LayoutScale *scale = mirror->scale();
        // The rectangle is in the layout's own units, and the mirror's scale turns it into the
        // room's pixels. A factor above 1 shows that the board is enlarged for the room and not
        // merely copied at the host's size.
        QCOMPARE(mirror->buttons()[0]->geometry(), scale->map(QRect(250, 100, 70, 50)));
        QVERIFY(scale->factor() > 1);

        // The same key switches back: room() is then null, so `room`, `mirror` and `scale` must
        // not be used from here on.
        g.pressKey(Qt::Key_F12);
        QVERIFY(!g.main.twoScreens().room());
        QVERIFY(!item->isChecked());
    }

    // The answer and its picture for the host's eyes: in no widget of the
    // room's window until "Показать ответ", then there.
    void answerOnlyForTheHostUntilTheReveal()
    {
        picturegame::PictureGame p(TestBase::schema() + QStringLiteral("INSERT INTO Themes VALUES (3, 'Звери');\n")
                            + picturegame::twoQuestions);
        // Only the question opened second (i == 1) gets a picture. Plain red serves as its mark:
        // isRed() can tell it from other pictures by colour, whatever size it has been scaled to.
        QVERIFY(p.setPicture(2, picturegame::picture(QSize(1200, 800), Qt::red, "JPG")));
        MainWindow &main = *p.window;
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        twoScreensItem(main)->trigger();
        RoomWindow *room = main.twoScreens().room();
        QVERIFY(room);
        QVERIFY(QTest::qWaitForWindowExposed(room));

        for (int i : {0, 1}) {
            const QString answer = i == 0 ? QStringLiteral("Лев") : QStringLiteral("Корова");
            // Set on the lambda's last line and checked after whileOpen(). A check that fails
            // inside only leaves the lambda, so without this flag the loop would carry on to the
            // next question as if nothing had happened.
            bool checked = false;
            QVERIFY(p.whileOpen(i, [&] {
                Ui::QuestionWindow &host = p.form();
                QCOMPARE(p.question.role(), QuestionWindow::Role::Host);
                QVERIFY(host.Memo2->isVisible());
                // The memo's text ends with a line break that the stored answer lacks, so "Лев" is
                // shown as "Лев\n". The question's text below follows the same rule.
                QCOMPARE(host.Memo2->toPlainText(), answer + u'\n');
                QCOMPARE(host.Button2->text(), QStringLiteral("Показать ответ"));
                // A screen reader names the host's controls in Russian.
                QCOMPARE(QAccessible::queryAccessibleInterface(host.Button2)->text(QAccessible::Name),
                         QStringLiteral("Показать ответ"));
                QCOMPARE(QAccessible::queryAccessibleInterface(p.question.timerButton())->text(QAccessible::Name),
                         QStringLiteral("Таймер"));
                // The two questions take different paths: the one with a picture of its own shows
                // it in Image2, the one without shows Image1 instead.
                if (i == 1) {
                    QVERIFY(host.Image2->isVisible());
                    QVERIFY(picturegame::isRed(host.Image2->pixmap().toImage()));
                } else {
                    QVERIFY(host.Image1->isVisible());
                }

                QVERIFY(showsQuestion(room));
                QuestionWindow *view = room->questionView();
                QCOMPARE(view->form().Memo1->toPlainText(), main.game().openQuestion().text + u'\n');
                QList<QPixmap> pixmaps;
                // Hiding the answer in the room would not be enough: everythingShown() reads
                // hidden widgets too, so the text must not have been handed to the room at all
                // before the reveal. For the same reason the checks below want null pixmaps, not
                // just invisible labels.
                QVERIFY(!holds(everythingShown(room, &pixmaps), answer));
                // The splash is the only picture: no portrait, no picture of the answer.
                for (const QPixmap &pixmap : pixmaps)
                    QVERIFY(!picturegame::isRed(pixmap.toImage()));
                QVERIFY(view->form().Image1->pixmap().isNull());
                QVERIFY(view->form().Image2->pixmap().isNull());
                QVERIFY(view->form().Memo2->isHidden());

                // One click on the host's side is all it takes: the room's view is read straight
                // afterwards with no wait, so the reveal has to reach it within the click itself.
                host.Button2->click();
                QCOMPARE(host.Button2->text(), QStringLiteral("Ответ показан"));
                QVERIFY(view->form().Memo2->isVisible());
                QCOMPARE(view->form().Memo2->toPlainText(), answer + u'\n');
                if (i == 1) {
                    QVERIFY(view->form().Image2->isVisible());
                    QVERIFY(picturegame::isRed(view->form().Image2->pixmap().toImage()));
                    // Larger in the room than on the host's panel.
                    QVERIFY(view->form().Image2->width() > host.Image2->width());
                } else {
                    QVERIFY(view->form().Image1->isVisible());
                    QVERIFY(!view->form().Image1->pixmap().isNull());
                }
                checked = true;
            }));
            QVERIFY(checked);
            // Once the question is over the room has to leave its page; otherwise the answer just
            // revealed would stay up between questions.
            QVERIFY(!showsQuestion(room));
        }
    }

    // The room's window takes no click and no key: the game stays as it is.
    void roomTakesNoInput()
    {
        TeamGame g({});
        twoScreensItem(g.main)->trigger();
        RoomWindow *room = g.main.twoScreens().room();
        QVERIFY(QTest::qWaitForWindowExposed(room));
        QTRY_COMPARE(room->board()->buttons().size(), size_t(3));
        QWidget *copy = room->board()->buttons()[0];
        // The events below are sent to the native window, which takes positions in its own
        // coordinates, so the button's centre is mapped from the button to the room's window.
        const QPoint at = copy->mapTo(room, copy->rect().center());
        // Sent through the window handle, these events take the way real input takes, from the
        // window down to a widget. The click sent straight to `copy` further down skips that way,
        // so the button has to ignore it by itself.
        QTest::mouseClick(room->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(room->windowHandle(), Qt::LeftButton, {}, at);
        QTest::keyClick(room->windowHandle(), Qt::Key_Space);
        QTest::keyClick(room->windowHandle(), Qt::Key_Return);
        QTest::mouseClick(copy, Qt::LeftButton);
        // Lets anything the clicks and keys may have queued happen now, so that a question opening
        // late is still caught by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(!g.question.isVisible());
        QVERIFY(g.main.twoScreens().room());
        QCOMPARE(g.game().questionsLeft(), 3);
        QVERIFY(!g.game().isOpen());
        QCOMPARE(copy->focusPolicy(), Qt::NoFocus);
    }

    // Closings, putting back, the end of the game: the room's board follows the host's.
    void roomBoardFollowsTheGame()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        twoScreensItem(g.main)->trigger();
        RoomWindow *room = g.main.twoScreens().room();
        QVERIFY(QTest::qWaitForWindowExposed(room));
        QVERIFY(room->strip()->isVisible());
        QCOMPARE(room->strip()->entries().size(), size_t(2));
        QVERIFY(g.whileOpen(g.button(1), [&] {
            // The second team gets the value of the second question: its score goes from 0 to 200,
            // and the room's strip must show that while the question is still open, before Button1
            // closes it.
            g.question.teamButtons()->teamControls()[1].plus->click();
            QCOMPARE(room->strip()->entries()[1]->scoreText(), QStringLiteral("200"));
            g.question.form().Button1->click();
        }));
        QTRY_VERIFY(room->board()->buttons()[1]->isHidden());
        QVERIFY(room->board()->buttons()[0]->isVisible());
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);  // the score
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);  // the closing
        // Only the state after both steps is checked: the question is back on the room's board and
        // the second team's 200 points are gone.
        QTRY_VERIFY(room->board()->buttons()[1]->isVisible());
        QCOMPARE(room->strip()->entries()[1]->scoreText(), QStringLiteral("0"));
        // Plays all three questions, the one put back included, since the title picture returns
        // only when the game is over.
        for (int i : {0, 1, 2})
            QVERIFY(g.play(g.button(i)));
        // The board's title picture is back, under the standings the room reads
        // until the next game.
        QTRY_VERIFY(!room->board()->splash()->isHidden());
        QCOMPARE(room->currentPage(), room->announcement());
        // A room's strip corrects nothing.
        room->strip()->editScore(0);
        QVERIFY(!room->strip()->editor());
    }

    // "Два экрана" again or a screen unplugged mid-question: one screen, the
    // question as it was (its answer hidden until revealed), the scores kept;
    // a screen plugged in enables the command again.
    void backToOneScreenMidQuestion_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::addColumn<bool>("revealed");
        QTest::newRow("F12") << false << false;
        QTest::newRow("F12 after the reveal") << false << true;
        QTest::newRow("unplugged") << true << false;
        QTest::newRow("unplugged after the reveal") << true << true;
    }
    void backToOneScreenMidQuestion()
    {
        QFETCH(bool, unplugged);
        QFETCH(bool, revealed);
        TeamGame g({QStringLiteral("Совы")});
        QAction *item = twoScreensItem(g.main);
        item->trigger();
        QVERIFY(g.main.twoScreens().room());
        // Kept before anything changes: the screen with the host's window is the one that stays
        // when the other is "unplugged".
        QScreen *laptop = g.main.screen();
        QVERIFY(g.whileOpen(g.button(2), [&] {
            Ui::QuestionWindow &f = g.question.form();
            g.question.teamButtons()->teamControls()[0].plus->click();
            if (revealed)
                f.Button2->click();
            if (unplugged) {
                // The virtual screens cannot be pulled out, so the list that would be left is
                // handed over directly. With a single screen in it the room has to close and the
                // command has to be disabled.
                g.main.twoScreens().followScreens({laptop});
                QVERIFY(!item->isEnabled());
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            }
            QVERIFY(!g.main.twoScreens().room());
            QVERIFY(!item->isChecked());
            QVERIFY(g.question.isVisible());
            QCOMPARE(g.question.role(), QuestionWindow::Role::Alone);
            QCOMPARE(f.Label1->text(), QStringLiteral("Звери - 300"));
            QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("Кто лает?\n"));
            // As host, this window showed the answer all along; alone, it faces the players. So
            // Memo2 has to disappear on the way back unless the answer was revealed, and in the
            // revealed rows it has to stay.
            QCOMPARE(f.Memo2->isVisible(), revealed);
            QCOMPARE(f.Image1->isVisible(), revealed);
            QCOMPARE(f.Button2->text(), QStringLiteral("Правильный ответ"));
            // The single click on plus gave the only team the question's 300 points; changing the
            // number of screens must neither drop them nor add them again.
            QCOMPARE(g.game().scores(), QList<qint64>({300}));

            // Gives the full list back, which enables the command after an unplugging. In the F12
            // rows the list never changed, so this has to leave things as they are.
            g.main.twoScreens().followScreens(QGuiApplication::screens());
            QVERIFY(item->isEnabled());
            // Back to two screens in the same question: the room where it was.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            RoomWindow *room = g.main.twoScreens().room();
            QVERIFY(room);
            QVERIFY(showsQuestion(room));
            QCOMPARE(room->questionView()->form().Memo2->isVisible(), revealed);
            // The reopened room is built in the middle of the question, and must take over whether
            // the answer was revealed, not start from either state. Unrevealed, "Пёс" may be in
            // none of its widgets; the host, in his role again, sees it either way.
            QCOMPARE(holds(everythingShown(room), QStringLiteral("Пёс")), revealed);
            QVERIFY(f.Memo2->isVisible());
            f.Button1->click();
        }));
        QCOMPARE(g.game().questionsLeft(), 2);
    }

    // The room's window closed by the window manager: the game goes on in the host's window.
    void roomClosedByTheWindowManager()
    {
        TeamGame g({});
        QAction *item = twoScreensItem(g.main);
        item->trigger();
        QVERIFY(g.whileOpen(g.button(0), [&] {
            RoomWindow *room = g.main.twoScreens().room();
            QVERIFY(QTest::qWaitForWindowExposed(room));
            QCloseEvent event;
            // The close event goes to the native window, where one from the window manager would
            // arrive, rather than through a call to close(). The room may be gone only some turns
            // of the event loop later, hence the wait, and `room` is not touched after it.
            QCoreApplication::sendEvent(room->windowHandle(), &event);
            QTRY_VERIFY(!g.main.twoScreens().room());
            QVERIFY(!item->isChecked());
            QVERIFY(g.question.isVisible());
            // With the room gone, the host's window is the players' window again, so the answer it
            // was showing has to be hidden until Button2 is clicked.
            QVERIFY(g.question.form().Memo2->isHidden());
            g.question.form().Button2->click();
            QVERIFY(g.question.form().Memo2->isVisible());
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.game().questionsLeft(), 2);
    }

    // No timer unless the host starts one; T starts, pauses and goes on; at
    // zero it is red and the program beeps once; the question closed stops it.
    void timerStartPauseZero()
    {
        TeamGame g({});
        g.main.countdown().setLength(30);
        BeepCounter beeps;
        qint64 now = 0;
        // Time stands still unless the test adds milliseconds to `now`, and poll() makes the
        // countdown look at it at once. 30 s less 10'000 ms therefore reads exactly "0:20", with
        // no real waiting.
        g.main.countdown().setClock([&now] { return now; });
        twoScreensItem(g.main)->trigger();
        RoomWindow *room = g.main.twoScreens().room();
        TimerLabel *big = room->questionView()->timerLabel();
        QVERIFY(big);
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QPushButton *button = g.question.timerButton();
            QVERIFY(button->isVisible());
            QCOMPARE(button->text(), QStringLiteral("Таймер"));
            QVERIFY(big->isHidden());
            QVERIFY(g.question.timerLabel()->isHidden());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
            QCOMPARE(g.main.countdown().state(), Countdown::State::Running);
            QVERIFY(big->isVisible());
            QCOMPARE(big->text(), QStringLiteral("0:30"));
            // Large in the room: larger than the question's text.
            QVERIFY(big->font().pixelSize() > room->questionView()->form().Memo1->font().pixelSize());
            now += 10'000;
            g.main.countdown().poll();
            QCOMPARE(big->text(), QStringLiteral("0:20"));
            QCOMPARE(button->text(), QStringLiteral("Пауза"));
            button->click();
            QCOMPARE(g.main.countdown().state(), Countdown::State::Paused);
            // 100 s is more than three times the whole length, so a pause that let any time
            // through would show "0:00" here instead of "0:20".
            now += 100'000;
            g.main.countdown().poll();
            QCOMPARE(big->text(), QStringLiteral("0:20"));
            // The Russian layout's letter in T's place.
            QKeyEvent press(QEvent::KeyPress, 0x0415, Qt::NoModifier, QStringLiteral("Е"));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
            QCOMPARE(g.main.countdown().state(), Countdown::State::Running);
            // The colour while time is still left, kept so that the one at zero can be shown to
            // have changed.
            const QColor before = big->palette().color(QPalette::WindowText);
            // Exactly the 20 s that were left, so the countdown lands on zero. The second poll()
            // at the same moment is there for the beep: reaching zero must sound once, not at
            // every look at the clock.
            now += 20'000;
            g.main.countdown().poll();
            g.main.countdown().poll();
            QCOMPARE(big->text(), QStringLiteral("0:00"));
            QCOMPARE(beeps.count, 1);
            const QColor red = big->palette().color(QPalette::WindowText);
            QVERIFY(red != before);
            QVERIFY(red.red() > 200 && red.green() < 60);
            QCOMPARE(button->text(), QStringLiteral("Таймер заново"));
            g.question.form().Button1->click();
        }));
        // Closing the question puts the countdown back to Idle, which also hides the room's label,
        // and must not beep a second time.
        QCOMPARE(g.main.countdown().state(), Countdown::State::Idle);
        QVERIFY(big->isHidden());
        QCOMPARE(beeps.count, 1);
    }

    // The answer shown, the time for answering is over: the timer stops, on
    // one screen ("Правильный ответ") and on two ("Показать ответ").
    void timerStopsAtTheReveal_data()
    {
        QTest::addColumn<bool>("twoScreens");
        QTest::newRow("one screen") << false;
        QTest::newRow("two screens") << true;
    }
    void timerStopsAtTheReveal()
    {
        QFETCH(bool, twoScreens);
        TeamGame g({});
        g.main.countdown().setLength(30);
        if (twoScreens)
            twoScreensItem(g.main)->trigger();
        // Makes sure the row really has the number of screens it names, so that the "two screens"
        // row cannot pass on one screen.
        QCOMPARE(bool(g.main.twoScreens().room()), twoScreens);
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
            QCOMPARE(g.main.countdown().state(), Countdown::State::Running);
            g.question.form().Button2->click();
            // Idle, not Paused: after the reveal there is nothing left to go on with, so the label
            // disappears as well.
            QCOMPARE(g.main.countdown().state(), Countdown::State::Idle);
            QVERIFY(g.question.timerLabel()->isHidden());
            QVERIFY(g.game().openQuestion().revealed);
            g.question.form().Button1->click();
        }));
    }

    // One screen: the timer in the question window; a length of 0 in
    // "Команды…" leaves the window exactly as it always was.
    void timerOnOneScreenAndOff()
    {
        TeamGame g({});
        // Without a length kept in "Команды…" there is no timer at all.
        QCOMPARE(TeamsWindow::storedTimer(), 0);
        QCOMPARE(g.main.countdown().isEnabled(), false);
        // A length above 0 is what turns the timer on; the button shows in the next question
        // because of it.
        g.main.countdown().setLength(30);
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QVERIFY(g.question.timerButton()->isVisible());
            QCOMPARE(g.question.timerButton()->geometry(), QRect(16, 536, 153, 33));
            QVERIFY(g.question.timerLabel()->isHidden());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
            QVERIFY(g.question.timerLabel()->isVisible());
            QCOMPARE(g.question.timerLabel()->geometry(), QRect(560, 500, 193, 76));
            g.question.form().Button1->click();
        }));
        QVERIFY(g.question.timerLabel()->isHidden());

        TeamsWindow *w = g.main.teamsWindow();
        // Queued before editTeams(), which returns only when the window is closed: the lambda runs
        // from inside that call, sets the length to 0 and clicks OK, and so lets it return.
        QTimer::singleShot(0, w, [&] {
            if (!QTest::qWaitForWindowExposed(w))
                return;
            QCOMPARE(w->timerBox()->value(), 30);
            w->timerBox()->setValue(0);
            w->okButton()->click();
        });
        g.main.editTeams();
        QCOMPARE(TeamsWindow::storedTimer(), 0);
        QVERIFY(g.whileOpen(g.button(1), [&] {
            Ui::QuestionWindow &f = g.question.form();
            QCOMPARE(g.question.size(), QSize(760, 580));
            QVERIFY(g.question.timerButton()->isHidden());
            // With a length of 0 the key has to do nothing, not just the button be hidden.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
            QVERIFY(g.question.timerLabel()->isHidden());
            QCOMPARE(f.Label1->pos(), QPoint(16, 8));
            QCOMPARE(f.Memo1->geometry(), QRect(16, 56, 737, 209));
            QCOMPARE(f.Memo2->geometry(), QRect(168, 288, 585, 209));
            QCOMPARE(f.Image1->geometry(), QRect(16, 296, 137, 193));
            QCOMPARE(f.Button1->geometry(), QRect(248, 536, 89, 33));
            QCOMPARE(f.Button2->geometry(), QRect(392, 536, 153, 33));
            QCOMPARE(f.Button2->text(), QStringLiteral("Правильный ответ"));
            QStringList shown;
            // Gathers the named widgets lying directly on the form's surface that are visible
            // within the question window. A control added to the one-screen window would turn up
            // here by name, even if the positions checked above stayed the same.
            for (QWidget *w : g.question.findChildren<QWidget *>()) {
                if (w->isVisibleTo(&g.question) && !w->objectName().isEmpty()
                    && w->parentWidget() == f.surface)
                    shown << w->objectName();
            }
            // Sorted so that the comparison does not depend on the order in which the widgets were
            // created. Memo2 and the images are missing from the list because the answer has not
            // been revealed.
            shown.sort();
            QCOMPARE(shown, QStringList({"Button1", "Button2", "Label1", "Memo1"}));
            f.Button1->click();
        }));
    }
};

QTEST_MAIN(TestTwoScreens)
#include "tst_two_screens.moc"
