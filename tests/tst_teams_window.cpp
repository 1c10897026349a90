// Teams as the host sees them: every window unchanged without teams; with
// them the strip under the board and the question window's row of teams,
// fitted and scaled; the teams window; what a screen reader hears.

#include "TeamGame.h"

#include "ui/board/LayoutScale.h"
#include "ui/AutoScrollArea.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamButtons.h"
#include "ui/TeamLabel.h"
#include "ui/TeamsWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {
// Every named control of a window, where it is, and the window's size.
QStringList geometries(QWidget *window)
{
    // Puts each position into a line of text, so a failed comparison of two lists names the
    // control that moved.
    QStringList all{QStringLiteral("window %1x%2").arg(window->width()).arg(window->height())};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the control would show if the window did, so hidden controls
        // are left out even when the window itself is not on screen. Controls without a name
        // cannot be told apart and are skipped.
        if (w->objectName().isEmpty() || !w->isVisibleTo(window))
            continue;
        // Maps to the window's coordinates, so a control also counts as moved when only its parent
        // has shifted.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        all << QStringLiteral("%1 %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return all;
}

QRect inWindow(QWidget *w)
{
    // Coordinates of the top-level window, which lets controls with different parents be compared.
    // In the main window they include the menu bar above the central widget.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QString thirty(const QString &start)
{
    // Pads with enough letters to pass 30, then cuts. "Ежи" becomes 3 letters, a space and 26
    // times "Ж". The count is in UTF-16 units, so the owl takes two.
    return (start + QStringLiteral(" ") + QStringLiteral("Ж").repeated(30)).left(30);
}

// Eight teams with names of 30 characters, odd ones among them.
QStringList eightLongTeams()
{
    // Each name strains something else: "&" as an access key, a character outside the basic plane,
    // right-to-left text, quotes, very wide letters, and "%1 %2", which QString::arg would fill in
    // if the name were used as a pattern. The last is short and is the one expected at full size.
    return {thirty(QStringLiteral("Совы & Филины «Ночные» 🦉")), thirty(QStringLiteral("Ежи")),
            thirty(QStringLiteral("שועלים אדומים")), thirty(QStringLiteral("\"Кавычки\"")),
            QStringLiteral("Ш").repeated(30), QStringLiteral("W").repeated(30), thirty(QStringLiteral("%1 %2")),
            QStringLiteral("Восьмые")};
}

QAccessibleInterface *accessible(QObject *o)
{
    // The interface belongs to Qt's own cache, so callers must not delete it.
    return QAccessible::queryAccessibleInterface(o);
}

// The QuestionWindow's own controls, by name.
const char *const questionControls[] = {"Label1", "Memo1", "Image1", "Memo2", "Button1", "Button2"};
}

// Checks sizes and positions in the layout's own pixels: 802x602 for the board and 760x580 for the
// question window, each growing only by the height its teams need. Several checks take a list of
// positions before a change and compare it with the one after.
class TestTeamsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Without teams nothing moves or grows; teams on and off again give the same windows back.
    void withoutTeamsEveryWindowIsAsBefore()
    {
        TeamGame g({});
        QCOMPARE(g.main.centralWidget()->size(), QSize(802, 602));
        QCOMPARE(inWindow(child<AutoScrollArea>(&g.main, "scrollArea")).size(), QSize(802, 602));
        QVERIFY(g.main.scoreStrip()->isHidden());
        QCOMPARE(g.button(0)->geometry(), QRect(250, 100, 70, 50));
        QCOMPARE(child<QAction>(&g.main, "PutBack")->text(), QStringLiteral("Вернуть закрытый вопрос"));
        // The reference for the main window, taken before any team exists; the list after teams
        // are set and removed again must equal it.
        const QStringList mainBefore = geometries(&g.main);

        // The first opening is looked at on its own: the question window's
        // scroll bars may still be settling then.
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QCOMPARE(g.question.size(), QSize(760, 580));
            g.question.form().Button1->click();
        }));
        QStringList questionBefore;
        QVERIFY(g.whileOpen(g.button(1), [&] {
            QCOMPARE(g.question.size(), QSize(760, 580));
            Ui::QuestionWindow &f = g.question.form();
            QCOMPARE(f.Memo1->geometry(), QRect(16, 56, 737, 209));
            QCOMPARE(f.Memo2->geometry(), QRect(168, 288, 585, 209));
            QCOMPARE(f.Button1->geometry(), QRect(248, 536, 89, 33));
            QCOMPARE(f.Button2->geometry(), QRect(392, 536, 153, 33));
            // Without teams the panel may never have been made or may merely be hidden; either is
            // fine.
            QVERIFY(!g.question.teamButtons() || g.question.teamButtons()->isHidden());
            // The digits score nothing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
            questionBefore = geometries(&g.question);
            f.Button1->click();
        }));
        QCOMPARE(g.recorder.count(), 0);
        // Two questions have been closed by now, yet a game without teams leaves no file behind.
        QVERIFY(QDir(g.homes.stateFolder()).isEmpty());

        // One team is enough to change the main window. The empty list then has to undo all of it,
        // not just hide the strip.
        g.game().setTeams({QStringLiteral("Совы")});
        QVERIFY(geometries(&g.main) != mainBefore);
        g.game().setTeams({});
        QCOMPARE(geometries(&g.main), mainBefore);
        QVERIFY(g.whileOpen(g.button(2), [&] {
            // This window was opened after teams came and went, so room left over for them would
            // show as a difference from the earlier list.
            QCOMPARE(geometries(&g.question), questionBefore);
            g.question.form().Button1->click();
        }));
    }

    // Eight teams of thirty characters: the client area grows by the strip,
    // the board keeps its place, and nothing overlaps.
    void eightLongTeamsFitBelowTheBoard()
    {
        TeamGame g(eightLongTeams());
        const int strip = ScoreStrip::layoutHeight(8);
        QCOMPARE(strip, 128);
        QCOMPARE(g.main.centralWidget()->size(), QSize(802, 602 + strip));
        // The board's scroll area fills the central widget except for the strip's 128 pixels at
        // the bottom, so the room for teams comes from a taller window and not from the board.
        QCOMPARE(inWindow(child<AutoScrollArea>(&g.main, "scrollArea")), inWindow(g.main.centralWidget()).adjusted(0, 0, 0, -strip));
        QCOMPARE(g.button(0)->geometry(), QRect(250, 100, 70, 50));
        const QRect stripRect = g.main.scoreStrip()->geometry();
        QCOMPARE(stripRect, QRect(0, 602, 802, strip));
        const std::vector<TeamLabel *> &entries = g.main.scoreStrip()->entries();
        QCOMPARE(entries.size(), size_t(8));
        for (size_t i = 0; i < entries.size(); ++i) {
            QVERIFY(QRect(QPoint(0, 0), stripRect.size()).contains(entries[i]->geometry()));
            // Starts at i + 1, so each pair of entries is compared once and none with itself.
            for (size_t j = i + 1; j < entries.size(); ++j)
                QVERIFY(!entries[i]->geometry().intersects(entries[j]->geometry()));
            QCOMPARE(entries[i]->name(), eightLongTeams()[int(i)]);
            // A long name is drawn smaller, never below its floor.
            QVERIFY(entries[i]->shownNamePixels() >= 10);
        }
        // The short eighth name needs no shrinking and shows the full size of 18 pixels; the long
        // ones may go down to 10.
        QCOMPARE(entries[7]->shownNamePixels(), 18);

        QVERIFY(g.whileOpen(g.button(0), [&] {
            const int row = TeamButtons::layoutHeight(8);
            QCOMPARE(g.question.size(), QSize(760, 580 + row));
            Ui::QuestionWindow &f = g.question.form();
            QCOMPARE(f.Memo2->geometry(), QRect(168, 288, 585, 209));
            QCOMPARE(f.Button1->geometry(), QRect(248, 536, 89, 33));
            // Reveals the answer first, so that the overlap check below runs with the window in
            // its fullest state.
            g.question.revealAnswer();
            TeamButtons *panel = g.question.teamButtons();
            QCOMPARE(inWindow(panel), QRect(0, 580, 760, row));
            // Collects the areas already in use: first the window's six own controls, then each
            // label and button as it passes. Eight teams add 24, so the last one is checked
            // against 29 others.
            QList<QRect> taken;
            for (const char *name : questionControls)
                taken << inWindow(g.question.findChild<QWidget *>(QLatin1String(name)));
            for (const TeamButtons::Team &t : panel->teamControls()) {
                // The casts give the label and the buttons one common type, which the braced list
                // needs.
                for (QWidget *w : {static_cast<QWidget *>(t.label), static_cast<QWidget *>(t.plus),
                                   static_cast<QWidget *>(t.minus)}) {
                    const QRect r = inWindow(w);
                    QVERIFY(QRect(0, 0, 760, 580 + row).contains(r));
                    for (const QRect &other : taken)
                        QVERIFY2(!r.intersects(other), qPrintable(w->objectName()));
                    taken << r;
                }
            }
            f.Button1->click();
        }));
    }

    // "Команды…": an invalid list is named under the box and nothing changes;
    // a valid one is kept for the next start.
    void teamsWindowChecksAndKeeps()
    {
        TeamGame g({}, threeQuestions(), false);
        TeamsWindow *w = g.main.teamsWindow();
        QStringList errors;
        // Queued before the window is opened, because trigger() comes back only once the window
        // has closed. The steps then run inside the window's own event loop.
        QTimer::singleShot(0, w, [&] {
            if (!QTest::qWaitForWindowExposed(w))
                return;
            w->namesBox()->setPlainText(QStringLiteral("Совы\n\nсовы"));
            w->okButton()->click();
            // Keeps the message for a check after the window has closed; a hidden error line is
            // kept as an empty text, so it cannot pass for the expected one.
            errors << (w->errorLine()->isVisible() ? w->errorLine()->text() : QString());
            // Changing the text takes the old error away at once, before OK is pressed again. Of
            // this list two names remain: the blank lines go, and so do the spaces around "Ежи &
            // Ко".
            w->namesBox()->setPlainText(QStringLiteral("Совы\n\n  Ежи & Ко  \n"));
            QVERIFY(!w->errorLine()->isVisible());
            w->okButton()->click();
        });
        child<QAction>(&g.main, "Teams")->trigger();
        QCOMPARE(errors, QStringList({"Строка 3: команда «совы» уже есть в строке 1."}));
        QVERIFY(!w->isVisible());
        QCOMPARE(g.game().names(), QStringList({"Совы", "Ежи & Ко"}));
        QVERIFY(g.main.scoreStrip()->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Команды"));
        QCOMPARE(w->okButton()->text(), QStringLiteral("ОК"));
        QCOMPARE(w->cancelButton()->text(), QStringLiteral("Отмена"));

        // "Отмена" changes nothing.
        QTimer::singleShot(0, w, [&] {
            if (!QTest::qWaitForWindowExposed(w))
                return;
            // On reopening, the box shows the teams as they were kept, one to a line, without the
            // blank lines and spaces typed before.
            QCOMPARE(w->namesBox()->toPlainText(), QStringLiteral("Совы\nЕжи & Ко"));
            w->namesBox()->setPlainText(QString());
            w->cancelButton()->click();
        });
        child<QAction>(&g.main, "Teams")->trigger();
        QCOMPARE(g.game().names(), QStringList({"Совы", "Ежи & Ко"}));

        // The next start has them.
        MainWindow next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QCOMPARE(next.game().names(), QStringList({"Совы", "Ежи & Ко"}));
        QCOMPARE(next.centralWidget()->size(), QSize(802, 602 + ScoreStrip::layoutHeight(2)));
    }

    // New teams in the middle of a game are asked about; yes starts every score at 0.
    void changingTeamsDuringAGameAsks()
    {
        TeamGame g({QStringLiteral("Совы")});
        g.game().addScore(0, 500);
        TeamsWindow *w = g.main.teamsWindow();
        // Queues the typing and then opens the window, in that order, since trigger() blocks until
        // the window closes. The inner lambda keeps its own copy of the names because it runs
        // later.
        const auto answerWith = [&](const QString &names) {
            QTimer::singleShot(0, w, [w, names] {
                if (!QTest::qWaitForWindowExposed(w))
                    return;
                w->namesBox()->setPlainText(names);
                w->okButton()->click();
            });
            child<QAction>(&g.main, "Teams")->trigger();
        };
        // Refuses the first question only. The same list is entered again further down, and that
        // time the recorder agrees.
        g.recorder.answerNext(boxes::Answer::Cancel);
        answerWith(QStringLiteral("Лисы\nЕжи"));
        QCOMPARE(g.recorder.count(), 1);
        QCOMPARE(g.recorder.boxes()[0].kind, boxes::Kind::Ask);
        QCOMPARE(g.recorder.texts()[0], QStringLiteral("Сменить команды посреди игры? Счёт всех команд начнётся с нуля."));
        QCOMPARE(g.game().names(), QStringList({"Совы"}));
        // Cancel has to keep both halves, the old team and its 500; new names over old scores
        // would credit the wrong team.
        QCOMPARE(g.game().scores(), QList<qint64>({500}));
        answerWith(QStringLiteral("Лисы\nЕжи"));
        QCOMPARE(g.recorder.count(), 2);
        QCOMPARE(g.game().names(), QStringList({"Лисы", "Ежи"}));
        QCOMPARE(g.game().scores(), QList<qint64>({0, 0}));
        QCOMPARE(g.main.scoreStrip()->entries().size(), size_t(2));
        // No teams again: the window gives the strip's room back.
        answerWith(QString());
        QCOMPARE(g.main.centralWidget()->size(), QSize(802, 602));
        QCOMPARE(child<QAction>(&g.main, "PutBack")->text(), QStringLiteral("Вернуть закрытый вопрос"));
    }

    void screenReadersHearTeams()
    {
        TeamGame g({QStringLiteral("Совы & Ко"), QStringLiteral("שועלים")});
        g.game().addScore(0, -300);
        TeamLabel *entry = g.main.scoreStrip()->entries()[0];
        QCOMPARE(accessible(entry)->role(), QAccessible::StaticText);
        // The name carries the score as well, and the "&" is read out as typed, not doubled.
        QCOMPARE(accessible(entry)->text(QAccessible::Name), QStringLiteral("Совы & Ко: -300"));
        QCOMPARE(accessible(g.main.scoreStrip()->entries()[1])->text(QAccessible::Name), QStringLiteral("שועלים: 0"));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            const TeamButtons::Team &t = g.question.teamButtons()->teamControls()[0];
            QCOMPARE(accessible(t.plus)->role(), QAccessible::Button);
            // A "+" alone would not tell a listener whose button it is, so the spoken name holds
            // the team and whether the answer was right or wrong.
            QCOMPARE(accessible(t.plus)->text(QAccessible::Name), QStringLiteral("Совы & Ко: верно"));
            QCOMPARE(accessible(t.minus)->role(), QAccessible::Button);
            QCOMPARE(accessible(t.minus)->text(QAccessible::Name), QStringLiteral("Совы & Ко: неверно"));
            QCOMPARE(accessible(t.label)->role(), QAccessible::StaticText);
            QCOMPARE(accessible(t.label)->text(QAccessible::Name), QStringLiteral("Совы & Ко: -300"));
            // "&" is drawn as typed, not taken for an access key.
            QCOMPARE(t.plus->text(), QStringLiteral("+"));
            // The sign on the button is the true minus, not the hyphen that stands in the spoken
            // score "-300".
            QCOMPARE(t.minus->text(), QStringLiteral("−"));
            g.question.form().Button1->click();
        }));
    }

    // Twice the layout's size: the strip scales with the board, one factor for both.
    void stripScalesWithTheBoard()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        const int strip = ScoreStrip::layoutHeight(2);
        // The menu bar keeps its height while the rest doubles, so it is added once. That leaves
        // the central widget at exactly twice its layout size.
        g.main.resize(1604, 2 * (602 + strip) + g.main.menuBar()->height());
        QTRY_COMPARE(g.main.centralWidget()->size(), QSize(1604, 2 * (602 + strip)));
        // Resizing reaches the layout through the event loop, so these sizes are waited for.
        QTRY_COMPARE(child<AutoScrollArea>(&g.main, "scrollArea")->size(), QSize(1604, 2 * 602));
        QCOMPARE(g.main.scoreStrip()->geometry(), QRect(0, 2 * 602, 1604, 2 * strip));
        QCOMPARE(g.main.findChild<LayoutScale *>()->factor(), 2.0);
        // Twice the layout's 250, 100, 70 and 50.
        QCOMPARE(g.button(0)->geometry(), QRect(500, 200, 140, 100));
        TeamLabel *entry = g.main.scoreStrip()->entries()[0];
        // The full name size of 18 pixels, doubled.
        QCOMPARE(entry->font().pixelSize(), 36);
        QCOMPARE(entry->geometry().bottom() < g.main.scoreStrip()->height(), true);
        // A scroll bar here would mean the board was scaled by more than its area can hold.
        QVERIFY(!child<AutoScrollArea>(&g.main, "scrollArea")->verticalScrollBar()->isVisible());
    }

    // Teams named while the board is full screen: back from it, the window
    // has the strip's room and the board its layout size.
    void teamsNamedInFullScreen()
    {
        TeamGame g({});
        g.main.toggleFullScreen();
        QVERIFY(g.main.isFullScreen());
        // A full-screen window has the screen's size and cannot grow for the strip, so the strip
        // shows at once but its room is added to the window only on the way back.
        g.game().setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        QVERIFY(g.main.scoreStrip()->isVisible());
        g.main.toggleFullScreen();
        QVERIFY(!g.main.isFullScreen());
        // Leaving full screen may take the window system a moment, so the sizes are waited for.
        // The board must come back at 802x602, with the strip's height on top of that and not
        // taken out of it.
        QTRY_COMPARE(g.main.centralWidget()->size(), QSize(802, 602 + ScoreStrip::layoutHeight(2)));
        QTRY_COMPARE(child<AutoScrollArea>(&g.main, "scrollArea")->size(), QSize(802, 602));
        QCOMPARE(g.button(0)->geometry(), QRect(250, 100, 70, 50));
    }
};

// Makes the application object that widgets need and runs the slots. The .moc file is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestTeamsWindow)
#include "tst_teams_window.moc"
