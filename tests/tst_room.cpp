// What the host and the room see on two screens of different sizes: run once
// with the host's screen 1920 × 1080 and the room's 1366 × 768 (screens.json),
// once the other way round (screens-small-first.json).

#include "DamagedBase.h"
#include "NewGameDriver.h"
#include "PictureGame.h"
#include "TeamGame.h"

#include "ui/RoomWindow.h"
#include "ui/board/BoardView.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/ScoreStrip.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"
#include "ui/TeamsWindow.h"
#include "ui/TwoScreens.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QWindow>

#include <optional>

namespace {
QAction *item(MainWindow &main, const char *name)
{
    return child<QAction>(&main, name);
}

RoomWindow *roomOn(TeamGame &g)
{
    item(g.main, "TwoScreens")->trigger();
    RoomWindow *room = g.main.twoScreens().room();
    if (room && !QTest::qWaitForWindowExposed(room))
        qWarning("the room's window was not exposed");
    return room;
}

QStringList teamNames(int teams)
{
    QStringList names;
    for (int i = 1; i <= teams; ++i)
        names << QStringLiteral("Команда %1").arg(i);
    return names;
}

// Theme 3 "Звери" of `categories` categories of `questions` questions each,
// named `name` and a number, or `name` alone for one category.
QString boardRows(int categories, int questions, const QString &name = QStringLiteral("Категория"))
{
    QString sql = QStringLiteral("INSERT INTO Themes VALUES (3, 'Звери');\n");
    for (int c = 1; c <= categories; ++c) {
        sql += QStringLiteral("INSERT INTO Categories VALUES (%1, '%2', 3);\n")
                   .arg(c)
                   .arg(categories == 1 ? name : QStringLiteral("%1 %2").arg(name).arg(c));
        for (int q = 1; q <= questions; ++q)
            sql += QStringLiteral("INSERT INTO Questions (q_text, category_id, q_cost, q_answer) "
                                  "VALUES ('Вопрос', %1, %2, 'Ответ');\n")
                       .arg(c)
                       .arg(q * 100);
    }
    return sql;
}

// Theme 3 "Звери": one category of one question, `text`, answered "Медведь".
QString oneQuestion(const QString &text)
{
    return QStringLiteral("INSERT INTO Themes VALUES (3, 'Звери');\n"
                          "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
                          "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) "
                          "VALUES (1, '%1', 1, 100, 'Медведь');\n")
        .arg(text);
}

// A question's text of words, `chars` characters long, its last word "конец".
QString longText(int chars)
{
    const QString words = QStringLiteral("Какой зверь живёт в лесу, спит всю зиму в берлоге, любит мёд и малину, ");
    QString text;
    while (text.size() < chars)
        text += words;
    text.truncate(chars - 6);
    return text.left(text.lastIndexOf(u' ')) + QStringLiteral(" конец");
}

// The last word of `box`'s text inside the part of the box that shows.
bool lastWordShows(const QPlainTextEdit *box)
{
    const QString text = box->toPlainText().trimmed();
    QTextCursor start(box->document());
    start.setPosition(int(text.lastIndexOf(u' ') + 1));
    QTextCursor end(box->document());
    end.setPosition(int(text.size()));
    const QRect word = box->cursorRect(start).united(box->cursorRect(end));
    if (box->isVisible() && box->viewport()->rect().contains(word))
        return true;
    qWarning() << box->objectName() << "last word" << word << "outside" << box->viewport()->rect();
    return false;
}

// `widget` whole inside `area` (an ancestor of it), and shown.
bool wholeIn(const QWidget *widget, const QWidget *area)
{
    const QRect shown(widget->mapTo(area->window(), QPoint(0, 0)), widget->size());
    const QRect room(area->mapTo(area->window(), QPoint(0, 0)), area->size());
    if (widget->isVisible() && room.contains(shown))
        return true;
    qWarning() << widget->objectName() << shown << "outside" << room;
    return false;
}

// Every caption and button of the board, and its theme line, inside `area`.
bool wholeIn(const BoardView &board, const QWidget *area)
{
    bool whole = wholeIn(board.themeLine(), area);
    for (const QWidget *caption : board.captions())
        whole = wholeIn(caption, area) && whole;
    for (const QWidget *button : board.buttons())
        whole = wholeIn(button, area) && whole;
    return whole;
}

// The names of the program's windows still shown.
QStringList shownWindows()
{
    QStringList shown;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible())
            shown << w->title();
    }
    return shown;
}

// How many times each watched widget was painted.
class PaintCount : public QObject
{
public:
    explicit PaintCount(const QList<QWidget *> &widgets)
        : m_widgets(widgets), m_counts(widgets.size(), 0)
    {
        for (QWidget *w : widgets)
            w->installEventFilter(this);
    }
    int operator[](int i) const { return m_counts[i]; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_counts[m_widgets.indexOf(watched)];
        return false;
    }

private:
    QList<QWidget *> m_widgets;
    QList<int> m_counts;
};

// Which of the watched widgets was painted first, and whether each was.
class PaintOrder : public QObject
{
public:
    explicit PaintOrder(const QList<QWidget *> &widgets)
    {
        for (QWidget *w : widgets)
            w->installEventFilter(this);
    }
    bool painted(QWidget *w) const { return m_order.contains(w); }
    QWidget *first() const { return m_order.value(0); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !m_order.contains(widget))
            m_order << widget;
        return false;
    }

private:
    QList<QWidget *> m_order;
};

// The window with the keyboard focus, and a control of it holding the focus.
bool hasFocus(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return window->isActiveWindow() && focus && focus->window() == window;
}
}

class TestRoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        qInfo("the host's screen %dx%d", QGuiApplication::primaryScreen()->size().width(),
              QGuiApplication::primaryScreen()->size().height());
    }

    // "Выход" with the room's window on the other screen: no window of the
    // program is left, so the program ends.
    void exitClosesEveryWindow()
    {
        TeamGame g({QStringLiteral("Совы")});
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QVERIFY(room->isVisible());
        item(g.main, "N3")->trigger();
        QVERIFY(!g.main.twoScreens().room());
        QCOMPARE(shownWindows(), QStringList());
    }

    // F12 in the middle of a question, once or twice: the question keeps the
    // keys; closed, the host's window has them (Ctrl+Z puts it back).
    void focusAfterF12_data()
    {
        QTest::addColumn<bool>("roomFirst");
        QTest::addColumn<int>("presses");
        QTest::newRow("on") << false << 1;
        QTest::newRow("off") << true << 1;
        QTest::newRow("on and off") << false << 2;
        QTest::newRow("off and on") << true << 2;
    }
    void focusAfterF12()
    {
        QFETCH(bool, roomFirst);
        QFETCH(int, presses);
        TeamGame g({QStringLiteral("Совы")});
        if (roomFirst)
            QVERIFY(roomOn(g));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            for (int i = 0; i < presses; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
                QTRY_VERIFY(hasFocus(&g.question));
            }
            QCOMPARE(bool(g.main.twoScreens().room()), roomFirst == (presses % 2 == 0));
            // The keys still reach the question: 1 scores for the first team.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
            QCOMPARE(g.game().scores(), QList<qint64>({100}));
            g.question.form().Button1->click();
        }));
        QTRY_VERIFY(hasFocus(&g.main));
        QCOMPARE(g.game().questionsLeft(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().questionsLeft(), 3);
        QCOMPARE(g.game().scores(), QList<qint64>({100}));
    }

    // A window of the program closing gives the keys back to the host's:
    // the theme window, the teams window, the room's window closed by the
    // window manager (over the board and over a question).
    void focusAfterAWindowCloses()
    {
        TeamGame g({QStringLiteral("Совы")}, threeQuestions(), false);
        g.themes.newGame();
        QTRY_VERIFY(hasFocus(&g.main));
        QCOMPARE(g.board().buttons().size(), size_t(3));

        TeamsWindow *teams = g.main.teamsWindow();
        QTimer::singleShot(0, teams, [teams] {
            if (QTest::qWaitForWindowExposed(teams))
                teams->close();
        });
        g.main.editTeams();
        QTRY_VERIFY(hasFocus(&g.main));

        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_VERIFY(hasFocus(&g.main));
        QCloseEvent event;
        QCoreApplication::sendEvent(room->windowHandle(), &event);
        QTRY_VERIFY(!g.main.twoScreens().room());
        QTRY_VERIFY(hasFocus(&g.main));

        room = roomOn(g);
        QVERIFY(g.whileOpen(g.button(1), [&] {
            QCloseEvent closing;
            QCoreApplication::sendEvent(g.main.twoScreens().room()->windowHandle(), &closing);
            QTRY_VERIFY(!g.main.twoScreens().room());
            QTRY_VERIFY(hasFocus(&g.question));
            g.question.form().Button1->click();
        }));
        QTRY_VERIFY(hasFocus(&g.main));
    }

    // With one row of teams and two, at start and back from full screen
    // (the teams changed there too): the main window's frame, its score
    // strip with it, on its screen; where it fits as placed, it stays.
    void mainWindowOnItsScreen_data()
    {
        QTest::addColumn<int>("teams");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("eight") << 8;
    }
    void mainWindowOnItsScreen()
    {
        QFETCH(int, teams);
        const QStringList names = teamNames(teams);
        TeamGame g(names);
        const QRect screen = g.main.screen()->availableGeometry();
        const auto whole = [&] {
            const QRect frame = g.main.frameGeometry();
            const ScoreStrip *strip = g.main.scoreStrip();
            const QRect shownStrip(strip->mapToGlobal(QPoint(0, 0)), strip->size());
            return screen.contains(frame) && (strip->isHidden() || frame.contains(shownStrip));
        };
        QTRY_VERIFY2(whole(), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                              .arg(g.main.frameGeometry().width())
                                              .arg(g.main.frameGeometry().height())
                                              .arg(g.main.frameGeometry().x())
                                              .arg(g.main.frameGeometry().y())));
        QCOMPARE(g.main.scoreStrip()->isVisible(), teams > 0);
        if (screen.height() >= 1080)
            QCOMPARE(g.main.pos(), QPoint(279, 78));
        // The whole board above the strip, at the layout's size.
        QCOMPARE(child<QWidget>(&g.main, "scrollArea")->size(), QSize(802, 602));

        QAction *full = item(g.main, "FullScreen");
        full->trigger();
        QTRY_VERIFY(g.main.isFullScreen());
        g.game().setTeams(names.mid(0, 4));
        full->trigger();
        QTRY_VERIFY(!g.main.isFullScreen());
        QTRY_VERIFY(whole());
    }

    // The fullest board, seven categories of six questions, with the theme
    // line and the teams' strip: every caption and button inside the client
    // area, full screen on the host's screen and on the room's, no scroll bar.
    void fullestBoardFitsWhole_data()
    {
        QTest::addColumn<int>("teams");
        QTest::newRow("no teams") << 0;
        QTest::newRow("one row of teams") << 4;
        QTest::newRow("two rows of teams") << 8;
    }
    void fullestBoardFitsWhole()
    {
        QFETCH(int, teams);
        TeamGame g(teamNames(teams), boardRows(7, 6));
        QCOMPARE(g.board().buttons().size(), size_t(42));
        item(g.main, "FullScreen")->trigger();
        QTRY_COMPARE(g.main.size(), g.main.screen()->size());
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_COMPARE(room->size(), room->screen()->size());
        QTRY_VERIFY(g.main.isActiveWindow());
        auto *area = child<QAbstractScrollArea>(&g.main, "scrollArea");
        QTRY_VERIFY2(wholeIn(g.board(), area->viewport()), qPrintable(g.main.screen()->name()));
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QTRY_VERIFY2(wholeIn(*room->board(), room->boardPage()), qPrintable(room->screen()->name()));
        if (teams > 0) {
            QVERIFY(wholeIn(g.main.scoreStrip(), &g.main));
            QVERIFY(wholeIn(room->strip(), room));
        }
        // Full screen is left: the layout's own pixels, the board scrolling.
        item(g.main, "FullScreen")->trigger();
        QTRY_COMPARE(area->size(), QSize(802, 602));
        QTRY_COMPARE(g.board().buttons()[0]->geometry(), QRect(250, 100, 70, 50));
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    }

    // The room's page of a question, shown for every opening in place of the
    // board, is painted once: its surface, title and text not again beneath
    // one another.
    void roomsQuestionPaintedOnceAnOpening()
    {
        TeamGame g({}, boardRows(2, 2));
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_COMPARE(room->size(), room->screen()->size());
        QTRY_VERIFY(g.main.isActiveWindow());
        Ui::QuestionWindow &f = room->questionView()->form();
        for (int i : {0, 1, 3}) {
            PaintCount painted({f.surface, f.Label1, f.Memo1});
            QVERIFY(g.whileOpen(g.button(i), [&] {
                QTRY_VERIFY(painted[0] > 0);
                QTRY_VERIFY(f.Label1->isVisible() && f.Memo1->isVisible());
                for (int w = 0; w < 3; ++w)
                    QVERIFY2(painted[w] == 1, qPrintable(QStringLiteral("question %1, widget %2: %3 paintings")
                                                             .arg(i).arg(w).arg(painted[w])));
                g.question.form().Button1->click();
            }));
        }
    }

    // The host's question window is painted first at an opening, the room's
    // page after it: the host answers from the one, the room only reads the
    // other. A question the game opens without the host's window showing
    // still reaches the room's screen.
    void hostsWindowPaintedBeforeTheRooms()
    {
        TeamGame g({}, boardRows(2, 2));
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_COMPARE(room->size(), room->screen()->size());
        QTRY_VERIFY(g.main.isActiveWindow());
        QWidget *host = g.question.form().surface;
        QWidget *rooms = room->questionView()->form().surface;
        for (int i : {0, 1, 3}) {
            PaintOrder order({host, rooms});
            QVERIFY(g.whileOpen(g.button(i), [&] {
                QTRY_VERIFY(order.painted(rooms));
                QCOMPARE(order.first(), host);
                g.question.form().Button1->click();
            }));
        }
        QTRY_COMPARE(room->currentPage(), room->boardPage());
        PaintOrder order({rooms});
        QVERIFY(g.main.game().open(1, 0, QStringLiteral("Категория 2"), QStringLiteral("Вопрос"),
                                   QStringLiteral("Ответ"), 200));
        QCOMPARE(room->currentPage(), room->questionView());
        QVERIFY(!g.question.isVisible());
        QTRY_VERIFY(order.painted(rooms));
    }

    // A question of 400 characters, full screen alone and with the room's
    // window: the host's text whole in its box, the room's in the room its
    // box has (before the reveal, the answer's too), a font no smaller than
    // the least readable one; no scroll bar.
    void longQuestionShowsWhole_data()
    {
        QTest::addColumn<bool>("withRoom");
        QTest::newRow("alone") << false;
        QTest::newRow("with the room") << true;
    }
    void longQuestionShowsWhole()
    {
        QFETCH(bool, withRoom);
        TeamGame g({}, oneQuestion(longText(400)));
        item(g.main, "FullScreen")->trigger();
        QTRY_COMPARE(g.main.size(), g.main.screen()->size());
        RoomWindow *room = withRoom ? roomOn(g) : nullptr;
        QCOMPARE(bool(room), withRoom);
        QTRY_VERIFY(g.main.isActiveWindow());
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QTRY_COMPARE(g.question.size(), g.question.screen()->size());
            QList<QuestionWindow *> views{&g.question};
            if (room)
                views << room->questionView();
            for (QuestionWindow *view : views) {
                Ui::QuestionWindow &f = view->form();
                QTRY_VERIFY(lastWordShows(f.Memo1));
                QVERIFY(wholeIn(f.Memo1, f.scrollArea->viewport()));
                QVERIFY(!f.Memo1->verticalScrollBar()->isVisible());
                QVERIFY2(f.Memo1->font().pixelSize() >= look::leastReadablePixels(view->window()->height()),
                         qPrintable(QString::number(f.Memo1->font().pixelSize())));
            }
            if (room) {
                Ui::QuestionWindow &f = room->questionView()->form();
                QVERIFY(f.Memo1->geometry().bottom() >= f.Memo2->geometry().bottom());
                g.question.form().Button2->click();
                QTRY_VERIFY(f.Memo2->isVisible());
                QVERIFY(f.Memo1->geometry().bottom() < f.Memo2->geometry().top());
                QTRY_VERIFY(lastWordShows(f.Memo1));
            }
            g.question.form().Button1->click();
        }));
    }

    // A question too long to show whole at the least readable size: the
    // host's copy scrolls, the room's follows it to its end and back; the
    // window at its layout size again, the box as it always was.
    void longerQuestionScrollsTheRoomFollows()
    {
        TeamGame g({}, oneQuestion(longText(3000)));
        item(g.main, "FullScreen")->trigger();
        QTRY_COMPARE(g.main.size(), g.main.screen()->size());
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_VERIFY(g.main.isActiveWindow());
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QTRY_COMPARE(g.question.size(), g.question.screen()->size());
            QPlainTextEdit *host = g.question.form().Memo1;
            QPlainTextEdit *shown = room->questionView()->form().Memo1;
            QTRY_VERIFY(host->verticalScrollBar()->isVisible());
            QCOMPARE(host->font().pixelSize(), look::leastReadablePixels(g.question.height()));
            QCOMPARE(shown->font().pixelSize(), look::leastReadablePixels(room->height()));
            QVERIFY(!shown->verticalScrollBar()->isVisible());
            QVERIFY(!lastWordShows(shown));

            QScrollBar *bar = host->verticalScrollBar();
            QScrollBar *follower = shown->verticalScrollBar();
            QTRY_VERIFY(follower->maximum() > 0);
            bar->setValue(bar->maximum());
            QTRY_VERIFY(lastWordShows(host));
            QTRY_COMPARE(follower->value(), follower->maximum());
            QTRY_VERIFY(lastWordShows(shown));
            bar->setValue(bar->maximum() / 2);
            QTRY_VERIFY(follower->value() > 0 && follower->value() < follower->maximum());
            bar->setValue(0);
            QTRY_COMPARE(follower->value(), 0);

            QTest::keyClick(host, Qt::Key_F11);
            QTRY_VERIFY(!g.question.isFullScreen());
            QTRY_COMPARE(host->geometry(), QRect(16, 56, 737, 209));
            QCOMPARE(host->font().pixelSize(), 32);
            QCOMPARE(host->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            g.question.form().Button1->click();
        }));
    }

    // The room sees a revealed answer's photo of 4000 × 3000 large: at least
    // half its screen each way beside an answer of one word, decoded at the
    // size shown, the answer whole beside it; the host's panel as it was.
    void answerPictureLargeInTheRoom()
    {
        TeamGame g({}, oneQuestion(QStringLiteral("Кто спит зимой?"))
                           + QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) "
                                            "VALUES (2, 'Кто мычит?', 1, 200, 'Корова');\n"));
        QVERIFY(g.base.write(QStringLiteral("update Questions set q_img = ? where q_id = 1"),
                             {picturegame::picture(QSize(4000, 3000), Qt::red, "JPG")})
                == 1);
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_VERIFY(g.main.isActiveWindow());
        QVERIFY(g.whileOpen(g.button(0), [&] {
            Ui::QuestionWindow &f = room->questionView()->form();
            const QSize hostPicture = g.question.form().Image2->size();
            QVERIFY(f.Image2->isHidden());
            g.question.form().Button2->click();
            QTRY_VERIFY(f.Image2->isVisible());
            const QSize screen = room->screen()->size();
            const QSize shown = f.Image2->size();
            QVERIFY2(shown.width() >= screen.width() / 2 && shown.height() >= screen.height() / 2,
                     qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
            QVERIFY(qAbs(shown.width() * 3 - shown.height() * 4) <= 4);
            QTRY_COMPARE(f.Image2->pixmap().size(), shown);
            QVERIFY(picturegame::isRed(f.Image2->pixmap().toImage()));
            QVERIFY(wholeIn(f.Memo2, f.scrollArea->viewport()));
            QVERIFY(!f.Memo2->geometry().intersects(f.Image2->geometry()));
            QVERIFY(lastWordShows(f.Memo2));
            QVERIFY(f.Memo1->isHidden());
            QCOMPARE(g.question.form().Image2->size(), hostPicture);
            qInfo("shown at %dx%d on %dx%d", shown.width(), shown.height(), screen.width(), screen.height());
            g.question.form().Button1->click();
        }));
        // The next question's text shows in the room again.
        QVERIFY(g.whileOpen(g.button(1), [&] {
            Ui::QuestionWindow &f = room->questionView()->form();
            QTRY_VERIFY(f.Memo1->isVisible());
            QVERIFY(f.Image2->isHidden());
            g.question.form().Button1->click();
        }));
    }

    // The game's last question closed: the room's screen shows the standings,
    // large and whole, one team a line, the winner first, after the host's box
    // too, until a new game brings the board back or the room's window closes.
    void standingsInTheRoomAtTheEnd_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<bool>("newGame");
        QTest::newRow("three teams, a new game") << 3 << true;
        QTest::newRow("eight teams, the room closed") << 8 << false;
    }
    void standingsInTheRoomAtTheEnd()
    {
        QFETCH(int, teams);
        QFETCH(bool, newGame);
        TeamGame g(teamNames(teams));
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(g.main.isActiveWindow());
            QVERIFY(g.whileOpen(g.button(i), [&] {
                QCOMPARE(room->currentPage(), room->questionView());
                g.game().score(i == 0 ? 0 : 1, true);
                g.question.form().Button1->click();
            }));
        }
        QVERIFY(g.game().isOver());
        QVERIFY(g.recorder.texts().contains(g.game().endMessage()));
        QVERIFY(!g.game().boardShown());
        QLabel *shown = room->announcement();
        QCOMPARE(room->currentPage(), shown);
        const QStringList lines = shown->text().split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("Игра закончена!"));
        QCOMPARE(lines.mid(2), g.game().standings());
        QCOMPARE(lines.value(2), QStringLiteral("1. Команда 2 — 500"));
        QCOMPARE(lines.size(), teams + 2);
        const QFontMetrics metrics(shown->font());
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= shown->width(), qPrintable(line));
        QVERIFY(shown->rect().contains(metrics.boundingRect(shown->rect(), Qt::AlignCenter | Qt::TextWordWrap, shown->text())));
        QVERIFY(wholeIn(shown, room));
        QVERIFY2(shown->font().pixelSize() >= look::leastReadablePixels(room->height()),
                 qPrintable(QString::number(shown->font().pixelSize())));
        if (teams <= 4)
            QCOMPARE(shown->font().pixelSize(), room->height() / 10);

        if (newGame) {
            g.newGame();
            QTRY_COMPARE(room->currentPage(), room->boardPage());
            QCOMPARE(g.game().phase(), Game::Phase::Playing);
        } else {
            QCloseEvent closing;
            QCoreApplication::sendEvent(room->windowHandle(), &closing);
            QTRY_VERIFY(!g.main.twoScreens().room());
            room = roomOn(g);
            QVERIFY(room);
            QCOMPARE(room->currentPage(), room->boardPage());
        }
    }

    // The picture's read fails once the question has been read (its page
    // damaged), alone and with the room's view reading too, for a question
    // and a picture question (read at the opening and at the reveal): one
    // error box, the host's; the question plays with its text. Mended, the
    // next question says nothing.
    void failedPictureReadIsSaidOnce_data()
    {
        QTest::addColumn<bool>("withRoom");
        QTest::addColumn<bool>("pictureFirst");
        QTest::newRow("alone") << false << false;
        QTest::newRow("with the room") << true << false;
        QTest::newRow("a picture question, alone") << false << true;
        QTest::newRow("a picture question, with the room") << true << true;
    }
    void failedPictureReadIsSaidOnce()
    {
        QFETCH(bool, withRoom);
        QFETCH(bool, pictureFirst);
        const QString column = QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first INTEGER DEFAULT 0;\n");
        TeamGame g({}, (pictureFirst ? column : QString()) + threeQuestions());
        const QByteArray red = picturegame::picture(QSize(400, 300), Qt::red, "PNG");
        QVERIFY(g.base.write(QStringLiteral("update Questions set q_img = ?"), {red}) == 3);
        if (pictureFirst)
            QVERIFY(g.base.write(QStringLiteral("update Questions set q_img_first = 1"), {}) == 3);
        RoomWindow *room = withRoom ? roomOn(g) : nullptr;
        QCOMPARE(bool(room), withRoom);
        QTRY_VERIFY(g.main.isActiveWindow());
        std::optional<PageDamage> damage;
        const QMetaObject::Connection damaging = connect(&g.game(), &Game::questionOpened, this, [&] {
            damage.emplace(g.base, QStringLiteral("Questions"), QByteArray(8, '\xff'));
        });
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QCOMPARE(g.question.form().Memo1->toPlainText(), QStringLiteral("Кто рычит?\n"));
            g.question.form().Button2->click();
            QTRY_VERIFY(g.question.form().Memo2->isVisible());
            if (room)
                QTRY_VERIFY(room->questionView()->form().Memo2->isVisible());
            QVERIFY(g.question.form().Image2->isHidden());
            g.question.form().Button1->click();
        }));
        disconnect(damaging);
        QCOMPARE(g.recorder.count(), 1);
        const boxes::Box box = g.recorder.boxes()[0];
        QCOMPARE(box.kind, boxes::Kind::Error);
        QVERIFY2(box.text.startsWith(QStringLiteral("Рисунок вопроса не прочитан из базы: ")), qPrintable(box.text));
        QVERIFY2(box.text.size() > 40, qPrintable(box.text));

        damage.reset();
        QTRY_VERIFY(g.main.isActiveWindow());
        QVERIFY(g.whileOpen(g.button(1), [&] {
            g.question.form().Button2->click();
            QTRY_VERIFY(g.question.form().Image2->isVisible());
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.recorder.count(), 1);
    }

    // A category name of many words, and one long word: full screen and in
    // the room its caption keeps to the captions' column, left of the
    // buttons, in a smaller font, but not below the least readable size.
    void longCaptionsKeepToTheirColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("words") << QStringLiteral("Великие реки и озёра Евразии");
        QTest::newRow("one long word") << QString(60, u'Ш');
    }
    void longCaptionsKeepToTheirColumn()
    {
        QFETCH(QString, name);
        TeamGame g({}, boardRows(1, 6, name));
        const int atLayout = g.board().captions()[0]->width();
        QVERIFY(atLayout > g.board().buttons()[0]->x());
        item(g.main, "FullScreen")->trigger();
        QTRY_COMPARE(g.main.size(), g.main.screen()->size());
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QTRY_COMPARE(room->size(), room->screen()->size());
        for (BoardView *board : {&g.board(), room->board()}) {
            const MnemonicLabel *caption = board->captions()[0];
            const QWidget *button = board->buttons()[0];
            const int least = look::leastReadablePixels(caption->parentWidget()->height());
            QTRY_VERIFY2(caption->geometry().right() < button->x(),
                         qPrintable(QStringLiteral("%1 .. %2").arg(caption->geometry().right()).arg(button->x())));
            QVERIFY(caption->font().pixelSize() < board->scale()->mapPixels(32));
            QVERIFY2(caption->font().pixelSize() >= std::min(least, board->scale()->mapPixels(32)) - 1,
                     qPrintable(QString::number(caption->font().pixelSize())));
            // A screen reader still says it all.
            QCOMPARE(caption->spokenText(), name);
        }
        // Back from full screen: the caption as it was, over the buttons.
        item(g.main, "FullScreen")->trigger();
        QTRY_COMPARE(g.board().captions()[0]->font().pixelSize(), 32);
        QCOMPARE(g.board().captions()[0]->width(), atLayout);
    }
};

QTEST_MAIN(TestRoom)
#include "tst_room.moc"
