/*
 * Tests the question window, first by itself for its layout and tab order, then joined to the main
 * window over a small base. Played fills the base, joins the two windows and builds the board;
 * whileOpen then opens a question from a board button and runs the given steps while the window is
 * up, and those steps end by closing it. Message boxes go to the recorder, which the tests read to
 * see what the host was told. Closing a question is what counts it: its button goes, and after the
 * last one the end message and picture appear.
 */
#include "Faces.h"
#include "GameFixture.h"

#include "ui/board/BoardView.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {
// Two questions in one category, costing 100 and 300, behind board buttons 0 and 1. Closing one
// leaves the game running; closing both ends it.
const char twoQuestions[] =
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 300, 'Корова');\n";

// The main window and the question window joined as start-up joins them, and
// the board of theme 3 built.
struct Played : GameFixture
{
    // The rows must put their categories in theme 3, the one played here, or their questions get
    // no buttons on the board.
    explicit Played(const QString &rows) : GameFixture(rows)
    {
        main.attach(nullptr, &question);
        main.show();
        main.playTheme(3, QString());
    }
};

void sendCloseBox(QWidget *window)
{
    // What the window manager sends for the close box and for Alt+F4.
    QCloseEvent event;
    // Sent to the native window rather than the widget, so that Qt turns it into the widget's
    // close as it does for a real one. windowHandle() is null until the window has been created
    // natively, so the window must have been shown. sendEvent() delivers at once and does not take
    // ownership, so an event on the stack will do.
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}
}

class TestQuestionWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowMatchesItsLayout();
    void tabFollowsTheTabOrder();
    void oneQuestionBoardPlaysToItsEnd();
    void closingWithQuestionsLeftShowsNothing();
    void answerAndPortraitHiddenAtEachOpening();
    void textsKeepTheirLines();
    void everyWayOfClosingRunsTheCloseHandlerOnce_data();
    void everyWayOfClosingRunsTheCloseHandlerOnce();
    void escapeDoesNotClose();
    void enterClosesAtOnceAndFocusIsKeptLater();
    void failedReadLeavesTheButton();
    void deletedQuestionOpensEmptyAndCounts();
};

// Pins the layout in pixels, on a window that no game has filled. A change to the form that moves
// a control or alters a font shows up here first.
void TestQuestionWindow::windowMatchesItsLayout()
{
    QuestionWindow window;
    Ui::QuestionWindow &f = window.form();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Вопрос"));
    QCOMPARE(window.size(), QSize(760, 580));
    QVERIFY(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    QCOMPARE(f.surface->palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(window.font().pixelSize(), 11);

    QCOMPARE(f.Label1->text(), QStringLiteral("вопрос"));
    QCOMPARE(f.Label1->pos(), QPoint(16, 8));
    QCOMPARE(f.Label1->font().pixelSize(), 40);
    QVERIFY(f.Label1->font().bold());
    // QFontInfo gives the family really used; the font's own family() would just repeat the one
    // asked for.
    QCOMPARE(QFontInfo(f.Label1->font()).family(), faceOf(arialFamilies));

    QCOMPARE(f.Memo1->geometry(), QRect(16, 56, 737, 209));
    QCOMPARE(f.Memo1->font().pixelSize(), 32);
    QVERIFY(f.Memo1->isReadOnly());
    QCOMPARE(f.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Compared with another role of the same palette, so the check holds whatever colour the style
    // gives it.
    QCOMPARE(f.Memo1->palette().color(QPalette::Base), f.Memo1->palette().color(QPalette::Midlight));

    // The box ends at 168 + 585 = 753, as the question's does at 16 + 737, so the two share a
    // right edge.
    QCOMPARE(f.Memo2->geometry(), QRect(168, 288, 585, 209));
    QCOMPARE(f.Memo2->font().pixelSize(), 24);
    QCOMPARE(f.Memo2->palette().color(QPalette::Text), QColor(128, 0, 0));
    QCOMPARE(f.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // isHidden() tells that the box itself was hidden, whatever the state of its window.
    QVERIFY(f.Memo2->isHidden());

    QCOMPARE(f.Image1->geometry(), QRect(16, 296, 137, 193));
    QVERIFY(f.Image1->isHidden());

    QCOMPARE(f.Button1->geometry(), QRect(248, 536, 89, 33));
    QCOMPARE(f.Button1->text(), QStringLiteral("Закрыть"));
    QCOMPARE(f.Button2->geometry(), QRect(392, 536, 153, 33));
    QCOMPARE(f.Button2->text(), QStringLiteral("Правильный ответ"));
    for (QPushButton *button : {f.Button1, f.Button2}) {
        QCOMPARE(button->font().pixelSize(), 13);
        QVERIFY(button->font().bold());
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    }
    // Tab order: Закрыть, Правильный ответ, the question, the answer.
}

void TestQuestionWindow::tabFollowsTheTabOrder()
{
    QuestionWindow window;
    Ui::QuestionWindow &f = window.form();
    window.show();
    // Tab passes over hidden widgets, so the answer has to be revealed for its box to take part in
    // the round.
    window.revealAnswer();
    // focusWidget() is null while no window of the program is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), f.Button1);
    // The last step returns to the first button, which proves the round is closed and that neither
    // text box keeps the Tab key for itself. The casts give the list one element type.
    for (QWidget *next : {(QWidget *)f.Button2, (QWidget *)f.Memo1, (QWidget *)f.Memo2, (QWidget *)f.Button1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestQuestionWindow::oneQuestionBoardPlaysToItsEnd()
{
    // The second category has no questions; its caption must still be gone at the end of the game.
    Played game("INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
              "INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES ('Кто рычит?', 1, 100, 'Лев');\n"
              "INSERT INTO Categories VALUES (2, 'Пустая', 3);\n");
    bool windowBehindMessage = false;
    // Runs at the moment the message is shown, the one time it can be seen whether the question
    // window is still up behind it.
    game.recorder.onBox([&](const boxes::Box &) { windowBehindMessage = game.question.isVisible(); });
    QCOMPARE(game.game().questionsLeft(), 1);

    QVERIFY(game.whileOpen(game.button(0), [&] {
        // Opening does not count the question: the number drops on closing.
        QCOMPARE(game.game().questionsLeft(), 1);
        QCOMPARE(game.form().Label1->text(), QStringLiteral("Звери - 100"));
        QCOMPARE(game.form().Memo1->toPlainText(), QStringLiteral("Кто рычит?\n"));
        QVERIFY(game.form().Memo2->isHidden());
        game.form().Button2->click();
        QVERIFY(game.form().Memo2->isVisible());
        QVERIFY(game.form().Image1->isVisible());
        // The portrait keeps its proportions, so in a box 193 high it comes out 187 high.
        QCOMPARE(game.form().Image1->pixmap().size(), QSize(137, 187));
        QCOMPARE(game.form().Memo2->toPlainText(), QStringLiteral("Лев\n"));
        QCOMPARE(game.recorder.count(), 0);
        game.form().Button1->click();
    }));
    QCOMPARE(game.recorder.count(), 1);
    const boxes::Box box = game.recorder.boxes().first();
    QCOMPARE(box.kind, boxes::Kind::Message);
    QCOMPARE(box.text, QStringLiteral("Игра закончена!"));
    QCOMPARE(box.caption, boxes::applicationTitle());
    QVERIFY(windowBehindMessage);

    QCOMPARE(game.game().isOver(), true);
    QVERIFY(game.button(0)->isHidden());
    QVERIFY(game.board().captions()[0]->isHidden());
    QVERIFY(game.board().captions()[1]->isHidden());
    QVERIFY(child<QLabel>(&game.main, "Image1")->isVisible());
    // The theme line keeps its text, under the picture.
    QVERIFY(!game.question.isVisible());
}

void TestQuestionWindow::closingWithQuestionsLeftShowsNothing()
{
    Played game(twoQuestions);
    // The second button is played first, so the order on the board does not matter to the count.
    QVERIFY(game.whileOpen(game.button(1), [&] { game.form().Button1->click(); }));
    QCOMPARE(game.recorder.count(), 0);
    QCOMPARE(game.game().isOver(), false);
    QCOMPARE(game.game().questionsLeft(), 1);
    QVERIFY(game.button(1)->isHidden());
    QVERIFY(game.button(0)->isVisible());
    QVERIFY(child<QLabel>(&game.main, "Image1")->isHidden());
}

void TestQuestionWindow::answerAndPortraitHiddenAtEachOpening()
{
    Played game(twoQuestions);
    QVERIFY(game.whileOpen(game.button(0), [&] {
        game.form().Button2->click();
        // A second press must not hide the answer again.
        game.form().Button2->click();
        QVERIFY(game.form().Memo2->isVisible());
        game.form().Button1->click();
    }));
    QVERIFY(game.whileOpen(game.button(1), [&] {
        QVERIFY(game.form().Memo2->isHidden());
        QVERIFY(game.form().Image1->isHidden());
        QCOMPARE(game.form().Label1->text(), QStringLiteral("Звери - 300"));
        // The new answer is already in the hidden box; revealing just shows it. Text left from the
        // last question would be caught here.
        QCOMPARE(game.form().Memo2->toPlainText(), QStringLiteral("Корова\n"));
        game.form().Button1->click();
    }));
    QCOMPARE(game.recorder.texts(), QStringList({"Игра закончена!"}));
}

void TestQuestionWindow::textsKeepTheirLines()
{
    // 40 times 13 characters and 39 spaces between them, 559 in all, with no line break of its
    // own.
    const QString longAnswer = QStringList(40, QStringLiteral("длинный ответ")).join(u' ');
    Played game("INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
              + QStringLiteral("INSERT INTO Questions (q_text, category_id, q_cost, q_answer) "
                               "VALUES ('Первая строка' || char(13, 10) || 'Вторая строка', 1, 100, '%1');\n")
                    .arg(longAnswer));
    QVERIFY(game.whileOpen(game.button(0), [&] {
        QPlainTextEdit *question = game.form().Memo1;
        // The stored CR LF pair must come out as one line break, not two.
        QCOMPARE(question->toPlainText(), QStringLiteral("Первая строка\nВторая строка\n"));
        // Two lines of text, and the empty block that follows the closing line break.
        QCOMPARE(question->blockCount(), 3);
        game.form().Button2->click();
        QPlainTextEdit *answer = game.form().Memo2;
        QCOMPARE(answer->toPlainText(), longAnswer + u'\n');
        // Wrapped at the box's width, and longer than the box: it scrolls.
        QTRY_VERIFY(answer->verticalScrollBar()->maximum() > 0);
        game.form().Button1->click();
    }));
}

void TestQuestionWindow::everyWayOfClosingRunsTheCloseHandlerOnce_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Закрыть") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Alt+F4") << 2;
}

void TestQuestionWindow::everyWayOfClosingRunsTheCloseHandlerOnce()
{
    QFETCH(int, way);
    // A question with neither text nor answer still gets a button and still counts.
    Played game("INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
              "INSERT INTO Questions (category_id, q_cost) VALUES (1, 100);\n");
    QVERIFY(game.whileOpen(game.button(0), [&] {
        switch (way) {
        case 0: QTest::keyClick(game.form().Button1, Qt::Key_Space); break;
        case 1: sendCloseBox(&game.question); break;
        // The key press comes first and the close event after it, as from a window manager;
        // together they must still give one message.
        case 2: QTest::keyClick(&game.question, Qt::Key_F4, Qt::AltModifier); sendCloseBox(&game.question); break;
        }
    }));
    // With no question left, each run of the close handler shows the message once.
    QCOMPARE(game.recorder.texts(), QStringList({"Игра закончена!"}));
    QCOMPARE(game.game().isOver(), true);
    QVERIFY(child<QLabel>(&game.main, "Image1")->isVisible());
}

void TestQuestionWindow::escapeDoesNotClose()
{
    Played game(twoQuestions);
    QVERIFY(game.whileOpen(game.button(0), [&] {
        // Tried on the focused control and then on the window itself, as either could take the
        // key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(&game.question, Qt::Key_Escape);
        QVERIFY(game.question.isVisible());
        game.form().Button1->click();
    }));
}

void TestQuestionWindow::enterClosesAtOnceAndFocusIsKeptLater()
{
    // Three questions, since the focus is followed over three openings.
    Played game(QString(twoQuestions)
              + "INSERT INTO Questions (q_text, category_id, q_cost) VALUES ('Третий', 1, 500);\n");
    QVERIFY(game.whileOpen(game.button(0), [&] {
        QCOMPARE(QApplication::focusWidget(), game.form().Button1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Checked straight after the key with no waiting: the close happens within the key press.
        QVERIFY(!game.question.isVisible());
    }));
    QVERIFY(game.button(0)->isHidden());
    // The focus moved to the answer button stays there for the next question.
    QVERIFY(game.whileOpen(game.button(1), [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), game.form().Button2);
        game.form().Button1->click();
    }));
    QVERIFY(game.whileOpen(game.button(2), [&] {
        QCOMPARE(QApplication::focusWidget(), game.form().Button2);
        // With the focus on the answer button, Return reveals the answer and leaves the window
        // open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(game.form().Memo2->isVisible());
        game.form().Button1->click();
    }));
}

void TestQuestionWindow::failedReadLeavesTheButton()
{
    Played game(twoQuestions);
    // With the table renamed, the read behind the button fails, though the board was built while
    // it was still there.
    QVERIFY(game.base.exec("ALTER TABLE Questions RENAME TO Gone"));
    bool opened = false;
    QTimer watcher;
    // A zero timer fires on each pass of an event loop, so even a window that opened briefly and
    // closed again would be noticed. The flag is declared before the timer and so outlives it.
    QObject::connect(&watcher, &QTimer::timeout, [&] { opened |= game.question.isVisible(); });
    watcher.start(0);
    game.button(0)->click();
    QCOMPARE(game.recorder.texts(), QStringList({"no such table: questions."}));
    QCOMPARE(game.recorder.boxes().first().kind, boxes::Kind::Error);
    // A failed read must cost nothing: the question still counts as unplayed and its button stays.
    QCOMPARE(game.game().questionsLeft(), 2);
    QVERIFY(game.button(0)->isVisible());
    QVERIFY(!game.question.isVisible());
    QVERIFY(!opened);

    // Back in place, the same button opens its question.
    QVERIFY(game.base.exec("ALTER TABLE Gone RENAME TO Questions"));
    QVERIFY(game.whileOpen(game.button(0), [&] { game.form().Button1->click(); }));
    QCOMPARE(game.game().questionsLeft(), 1);
    QVERIFY(game.button(0)->isHidden());
}

void TestQuestionWindow::deletedQuestionOpensEmptyAndCounts()
{
    Played game(twoQuestions);
    // The board was built before the delete, so both buttons remain. A read that finds no row is
    // not an error, unlike the failed read above.
    QVERIFY(game.base.exec("DELETE FROM Questions"));
    QVERIFY(game.whileOpen(game.button(0), [&] {
        // The title is the category, " - " and the cost; with the first and last empty, the
        // separator is left alone.
        QCOMPARE(game.form().Label1->text(), QStringLiteral(" - "));
        // Trimmed because the box adds a line break even to an empty text.
        QCOMPARE(game.form().Memo1->toPlainText().trimmed(), QString());
        QCOMPARE(game.form().Memo2->toPlainText().trimmed(), QString());
        game.form().Button1->click();
    }));
    QVERIFY(game.whileOpen(game.button(1), [&] { game.form().Button1->click(); }));
    // Both empty questions were counted, or the end of the game would not have come.
    QCOMPARE(game.recorder.texts(), QStringList({"Игра закончена!"}));
    QVERIFY(child<QLabel>(&game.main, "Image1")->isVisible());
}

QTEST_MAIN(TestQuestionWindow)
#include "tst_question.moc"
