// Teams as the host sees them: the strip under the board, the question
// window's "+" and "−", the keys, the correction, undo, the end of a game,
// the teams window, and every window unchanged without teams.

#include "TeamGame.h"

#include "game/GameFile.h"
#include "game/LayoutScale.h"
#include "ui/AutoScrollArea.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamButtons.h"
#include "ui/TeamLabel.h"
#include "ui/TeamsWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {
// Every named control of a window, where it is, and the window's size.
QStringList geometries(QWidget *window)
{
    QStringList all{QStringLiteral("window %1x%2").arg(window->width()).arg(window->height())};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(window))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        all << QStringLiteral("%1 %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return all;
}

QRect inWindow(QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QString thirty(const QString &start)
{
    return (start + QStringLiteral(" ") + QStringLiteral("Ж").repeated(30)).left(30);
}

// Eight teams with names of 30 characters, odd ones among them.
QStringList eightLongTeams()
{
    return {thirty(QStringLiteral("Совы & Филины «Ночные» 🦉")), thirty(QStringLiteral("Ежи")),
            thirty(QStringLiteral("שועלים אדומים")), thirty(QStringLiteral("\"Кавычки\"")),
            QStringLiteral("Ш").repeated(30), QStringLiteral("W").repeated(30), thirty(QStringLiteral("%1 %2")),
            QStringLiteral("Восьмые")};
}

QAccessibleInterface *accessible(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// The QuestionWindow's own controls, by name.
const char *const questionControls[] = {"Label1", "Memo1", "Image1", "Memo2", "Button1", "Button2"};
}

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
            QVERIFY(!g.question.teamButtons() || g.question.teamButtons()->isHidden());
            // The digits score nothing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
            questionBefore = geometries(&g.question);
            f.Button1->click();
        }));
        QCOMPARE(g.recorder.count(), 0);
        QVERIFY(QDir(g.homes.stateFolder()).isEmpty());

        g.game().setTeams({QStringLiteral("Совы")});
        QVERIFY(geometries(&g.main) != mainBefore);
        g.game().setTeams({});
        QCOMPARE(geometries(&g.main), mainBefore);
        QVERIFY(g.whileOpen(g.button(2), [&] {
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
        QCOMPARE(inWindow(child<AutoScrollArea>(&g.main, "scrollArea")), inWindow(g.main.centralWidget()).adjusted(0, 0, 0, -strip));
        QCOMPARE(g.button(0)->geometry(), QRect(250, 100, 70, 50));
        const QRect stripRect = g.main.scoreStrip()->geometry();
        QCOMPARE(stripRect, QRect(0, 602, 802, strip));
        const std::vector<TeamLabel *> &entries = g.main.scoreStrip()->entries();
        QCOMPARE(entries.size(), size_t(8));
        for (size_t i = 0; i < entries.size(); ++i) {
            QVERIFY(QRect(QPoint(0, 0), stripRect.size()).contains(entries[i]->geometry()));
            for (size_t j = i + 1; j < entries.size(); ++j)
                QVERIFY(!entries[i]->geometry().intersects(entries[j]->geometry()));
            QCOMPARE(entries[i]->name(), eightLongTeams()[int(i)]);
            // A long name is drawn smaller, never below its floor.
            QVERIFY(entries[i]->shownNamePixels() >= 10);
        }
        QCOMPARE(entries[7]->shownNamePixels(), 18);

        QVERIFY(g.whileOpen(g.button(0), [&] {
            const int row = TeamButtons::layoutHeight(8);
            QCOMPARE(g.question.size(), QSize(760, 580 + row));
            Ui::QuestionWindow &f = g.question.form();
            QCOMPARE(f.Memo2->geometry(), QRect(168, 288, 585, 209));
            QCOMPARE(f.Button1->geometry(), QRect(248, 536, 89, 33));
            g.question.revealAnswer();
            TeamButtons *panel = g.question.teamButtons();
            QCOMPARE(inWindow(panel), QRect(0, 580, 760, row));
            QList<QRect> taken;
            for (const char *name : questionControls)
                taken << inWindow(g.question.findChild<QWidget *>(QLatin1String(name)));
            for (const TeamButtons::Team &t : panel->teamControls()) {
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

    void buttonsAndKeysScore()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи"), QStringLiteral("Лисы")});
        QVERIFY(g.whileOpen(g.button(2), [&] {
            const auto &teams = g.question.teamButtons()->teamControls();
            teams[0].plus->click();
            QCOMPARE(g.game().scores(), QList<qint64>({300, 0, 0}));
            teams[0].plus->click();  // again: adds again
            teams[1].minus->click();
            QCOMPARE(g.game().scores(), QList<qint64>({600, -300, 0}));
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus, Qt::Key_3);
            QTest::keyClick(focus, Qt::Key_2);
            // Shift+1 as the keyboard gives it: "!" with Shift.
            QTest::keyClick(focus, Qt::Key_Exclam, Qt::ShiftModifier);
            QCOMPARE(g.game().scores(), QList<qint64>({300, 0, 300}));
            // With the focus in the question's text the keys still score.
            g.question.form().Memo1->setFocus();
            QTest::keyClick(g.question.form().Memo1, Qt::Key_1, Qt::ShiftModifier);
            // A scan code says which key it was whatever the symbol: Shift+3 on a Russian layout.
            QKeyEvent numero(QEvent::KeyPress, 0x2116, Qt::ShiftModifier, 12, 0, 0, QStringLiteral("№"));
            QApplication::sendEvent(g.question.form().Memo1, &numero);
            // A team there is not: nothing.
            QTest::keyClick(g.question.form().Memo1, Qt::Key_4);
            QCOMPARE(g.game().scores(), QList<qint64>({0, 0, 0}));
            QVERIFY(g.question.isVisible());
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.recorder.count(), 0);
    }

    void keysFindTheirTeam_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("team");
        QTest::addColumn<bool>("right");
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("1") << int(Qt::Key_1) << 0 << 10 << 0 << true;
        QTest::newRow("8") << int(Qt::Key_8) << 0 << 17 << 7 << true;
        QTest::newRow("9 is nobody's") << int(Qt::Key_9) << 0 << 18 << -1 << true;
        QTest::newRow("keypad 2") << int(Qt::Key_2) << int(Qt::KeypadModifier) << 0 << 1 << true;
        QTest::newRow("Shift+1 as !") << int(Qt::Key_Exclam) << shift << 0 << 0 << false;
        QTest::newRow("Shift+2 Latin") << int(Qt::Key_At) << shift << 0 << 1 << false;
        QTest::newRow("Shift+2 Russian") << int(Qt::Key_QuoteDbl) << shift << 0 << 1 << false;
        QTest::newRow("Shift+6 Russian") << int(Qt::Key_Colon) << shift << 0 << 5 << false;
        QTest::newRow("Shift+7 Latin") << int(Qt::Key_Ampersand) << shift << 0 << 6 << false;
        QTest::newRow("Shift+8") << int(Qt::Key_Asterisk) << shift << 0 << 7 << false;
        QTest::newRow("Shift with a digit") << int(Qt::Key_4) << shift << 0 << 3 << false;
        QTest::newRow("scan code wins over the symbol") << int(Qt::Key_Question) << shift << 15 << 5 << false;
        QTest::newRow("Shift+9's scan code") << int(Qt::Key_ParenLeft) << shift << 18 << -1 << false;
        QTest::newRow("! without Shift") << int(Qt::Key_Exclam) << 0 << 0 << -1 << true;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << 10 << -1 << true;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << 38 << -1 << true;
    }
    void keysFindTheirTeam()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, scanCode);
        QFETCH(int, team);
        QFETCH(bool, right);
        bool foundRight = true;
        QCOMPARE(TeamButtons::teamOfKey(key, Qt::KeyboardModifiers(modifiers), quint32(scanCode), &foundRight), team);
        if (team >= 0)
            QCOMPARE(foundRight, right);
    }

    void questionWithoutCostScoresNothing()
    {
        TeamGame g({QStringLiteral("Совы")},
                   QStringLiteral("INSERT INTO Themes VALUES (3, 'Звери');\n"
                                  "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
                                  "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (1, 'Кто?', 1, NULL);\n"
                                  "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (2, 'Где?', 1, 5);\n"));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            g.question.teamButtons()->teamControls()[0].plus->click();
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.game().scores(), QList<qint64>({0}));
        QCOMPARE(child<QAction>(&g.main, "PutBack")->text(), QStringLiteral("Отменить: вопрос Звери - "));
    }

    void hostCorrectsAScore_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<qint64>("score");
        QTest::newRow("a number") << "1500" << true << qint64(1500);
        QTest::newRow("negative") << "-300" << true << qint64(-300);
        QTest::newRow("the limit") << "-2000000000" << true << qint64(-2'000'000'000);
        QTest::newRow("text") << "сто" << true << qint64(200);
        QTest::newRow("beyond the limit") << "2000000001" << true << qint64(200);
        QTest::newRow("empty") << "" << true << qint64(200);
        QTest::newRow("Esc") << "900" << false << qint64(200);
    }
    void hostCorrectsAScore()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(qint64, score);
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        g.game().addScore(1, 200);
        TeamLabel *entry = g.main.scoreStrip()->entries()[1];
        QTest::mouseDClick(entry, Qt::LeftButton, {}, entry->scoreRect().center());
        QLineEdit *editor = g.main.scoreStrip()->editor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("200"));
        QVERIFY(entry->rect().contains(editor->geometry()));
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        editor->insert(typed);
        QTest::keyClick(editor, enter ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!g.main.scoreStrip()->editor());
        QCOMPARE(g.game().scores()[1], score);
        QCOMPARE(g.game().scores()[0], qint64(0));
        QCOMPARE(entry->accessibleName(), QStringLiteral("Ежи: %1").arg(score));
        // Esc closed the box only: the window is where it was.
        QVERIFY(!g.main.isFullScreen());
        QCOMPARE(g.recorder.count(), 0);
        if (score != 200)
            QCOMPARE(child<QAction>(&g.main, "PutBack")->text(), QStringLiteral("Отменить: Ежи = %1").arg(score));
    }

    // Ctrl+Z takes back scores and closings alike, last first, and the item says which.
    void undoGoesBackAcrossScoresAndClosings()
    {
        TeamGame g({QStringLiteral("Совы & Ко"), QStringLiteral("Ежи")});
        QAction *undo = child<QAction>(&g.main, "PutBack");
        QCOMPARE(undo->text(), QStringLiteral("Отменить"));
        QVERIFY(g.whileOpen(g.button(2), [&] {
            g.question.teamButtons()->teamControls()[0].plus->click();
            QCOMPARE(undo->text(), QStringLiteral("Отменить: Совы && Ко +300"));
            g.question.form().Button1->click();
        }));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            g.question.teamButtons()->teamControls()[1].minus->click();
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.board().questionsLeft(), 1);
        QCOMPARE(undo->text(), QStringLiteral("Отменить: вопрос Звери - 100"));
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(g.button(0)->isVisible());
        QCOMPARE(g.board().questionsLeft(), 2);
        QCOMPARE(g.game().scores(), QList<qint64>({300, -100}));
        QCOMPARE(undo->text(), QStringLiteral("Отменить: Ежи −100"));
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().scores(), QList<qint64>({300, 0}));
        QVERIFY(g.button(0)->isVisible());
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(g.button(2)->isVisible());
        QCOMPARE(g.board().questionsLeft(), 3);
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().scores(), QList<qint64>({0, 0}));
        QCOMPARE(undo->text(), QStringLiteral("Отменить"));
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.board().questionsLeft(), 3);
        QCOMPARE(g.recorder.count(), 0);
    }

    void endOfGameShowsTheStandings()
    {
        TeamGame g({QStringLiteral("Лисы"), QStringLiteral("Совы"), QStringLiteral("Ежи")});
        const int winners[] = {0, 2, 1};  // Лисы 100, Ежи 200, Совы 300
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.whileOpen(g.button(i), [&] {
                g.question.teamButtons()->teamControls()[winners[i]].plus->click();
                if (i == 2)
                    g.question.teamButtons()->teamControls()[1].minus->click();  // back to 0, then
                g.question.form().Button1->click();
            }));
            QVERIFY(!QDir(g.homes.stateFolder()).entryList({"game-*.json"}).isEmpty() || i == 2);
        }
        QCOMPARE(g.game().scores(), QList<qint64>({100, 0, 200}));
        QCOMPARE(g.recorder.texts(), QStringList({"Игра закончена!\n\n1. Ежи — 200\n2. Лисы — 100\n3. Совы — 0"}));
        QCOMPARE(g.recorder.boxes()[0].kind, boxes::Kind::Message);
        QVERIFY(child<QLabel>(&g.main, "Image1")->isVisible());
        // An ended game leaves nothing to continue; its scores stay in the strip.
        QVERIFY(QDir(g.homes.stateFolder()).entryList({"game-*.json"}).isEmpty());
        QCOMPARE(g.main.scoreStrip()->entries()[2]->accessibleName(), QStringLiteral("Ежи: 200"));
    }

    void tiesShareAPlaceAtTheEnd()
    {
        TeamGame g({QStringLiteral("Лисы"), QStringLiteral("Совы"), QStringLiteral("Ежи")},
                   QStringLiteral("INSERT INTO Themes VALUES (3, 'Звери');\n"
                                  "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
                                  "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (1, 'Кто?', 1, 900);\n"));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            g.question.teamButtons()->teamControls()[0].plus->click();
            g.question.teamButtons()->teamControls()[2].plus->click();
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.recorder.texts(), QStringList({"Игра закончена!\n\n1. Лисы — 900\n1. Ежи — 900\n3. Совы — 0"}));
    }

    // "Команды…": an invalid list is named under the box and nothing changes;
    // a valid one is kept for the next start.
    void teamsWindowChecksAndKeeps()
    {
        TeamGame g({}, threeQuestions(), false);
        TeamsWindow *w = g.main.teamsWindow();
        QStringList errors;
        QTimer::singleShot(0, w, [&] {
            if (!QTest::qWaitForWindowExposed(w))
                return;
            w->namesBox()->setPlainText(QStringLiteral("Совы\n\nсовы"));
            w->okButton()->click();
            errors << (w->errorLine()->isVisible() ? w->errorLine()->text() : QString());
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
        const auto answerWith = [&](const QString &names) {
            QTimer::singleShot(0, w, [w, names] {
                if (!QTest::qWaitForWindowExposed(w))
                    return;
                w->namesBox()->setPlainText(names);
                w->okButton()->click();
            });
            child<QAction>(&g.main, "Teams")->trigger();
        };
        g.recorder.answerNext(boxes::Answer::Cancel);
        answerWith(QStringLiteral("Лисы\nЕжи"));
        QCOMPARE(g.recorder.count(), 1);
        QCOMPARE(g.recorder.boxes()[0].kind, boxes::Kind::Ask);
        QCOMPARE(g.recorder.texts()[0], QStringLiteral("Сменить команды посреди игры? Счёт всех команд начнётся с нуля."));
        QCOMPARE(g.game().names(), QStringList({"Совы"}));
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
        QCOMPARE(accessible(entry)->text(QAccessible::Name), QStringLiteral("Совы & Ко: -300"));
        QCOMPARE(accessible(g.main.scoreStrip()->entries()[1])->text(QAccessible::Name), QStringLiteral("שועלים: 0"));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            const TeamButtons::Team &t = g.question.teamButtons()->teamControls()[0];
            QCOMPARE(accessible(t.plus)->role(), QAccessible::Button);
            QCOMPARE(accessible(t.plus)->text(QAccessible::Name), QStringLiteral("Совы & Ко: верно"));
            QCOMPARE(accessible(t.minus)->role(), QAccessible::Button);
            QCOMPARE(accessible(t.minus)->text(QAccessible::Name), QStringLiteral("Совы & Ко: неверно"));
            QCOMPARE(accessible(t.label)->role(), QAccessible::StaticText);
            QCOMPARE(accessible(t.label)->text(QAccessible::Name), QStringLiteral("Совы & Ко: -300"));
            // "&" is drawn as typed, not taken for an access key.
            QCOMPARE(t.plus->text(), QStringLiteral("+"));
            QCOMPARE(t.minus->text(), QStringLiteral("−"));
            g.question.form().Button1->click();
        }));
    }

    // Twice the layout's size: the strip scales with the board, one factor for both.
    void stripScalesWithTheBoard()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        const int strip = ScoreStrip::layoutHeight(2);
        g.main.resize(1604, 2 * (602 + strip) + g.main.menuBar()->height());
        QTRY_COMPARE(g.main.centralWidget()->size(), QSize(1604, 2 * (602 + strip)));
        QTRY_COMPARE(child<AutoScrollArea>(&g.main, "scrollArea")->size(), QSize(1604, 2 * 602));
        QCOMPARE(g.main.scoreStrip()->geometry(), QRect(0, 2 * 602, 1604, 2 * strip));
        QCOMPARE(g.main.findChild<LayoutScale *>()->factor(), 2.0);
        QCOMPARE(g.button(0)->geometry(), QRect(500, 200, 140, 100));
        TeamLabel *entry = g.main.scoreStrip()->entries()[0];
        QCOMPARE(entry->font().pixelSize(), 36);
        QCOMPARE(entry->geometry().bottom() < g.main.scoreStrip()->height(), true);
        QVERIFY(!child<AutoScrollArea>(&g.main, "scrollArea")->verticalScrollBar()->isVisible());
    }

    // After every step the game is in its file; a state folder that cannot be
    // written is said once and the game goes on.
    void everyStepIsKeptOrSaidOnce()
    {
        TeamGame g({QStringLiteral("Совы")});
        QVERIFY(QDir(g.homes.stateFolder()).entryList({"game-*.json"}).isEmpty());
        g.game().addScore(0, 100);
        const QString path = g.main.gameFile().path();
        QVERIFY(QFile::exists(path));
        QString damage;
        QCOMPARE(GameFile::decode(fileContents(path), &damage).scores, QList<qint64>({100}));
        QVERIFY(g.play(g.button(1)));
        QCOMPARE(GameFile::decode(fileContents(path), &damage).closed, QList<qint64>({2}));
        // A new game replaces this one: nothing of it is left.
        g.newGame();
        QVERIFY(!QFile::exists(path));

        // A file where the folder should be: the folder cannot be made.
        QVERIFY(QDir(g.homes.stateFolder()).removeRecursively());
        QFile blocker(g.homes.stateFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        g.game().addScore(0, 100);
        g.game().addScore(0, 100);
        QVERIFY(g.play(g.button(0)));
        QCOMPARE(g.recorder.count(), 1);
        QVERIFY(g.recorder.texts()[0].startsWith(QStringLiteral("Игру не удалось сохранить в папке %1: ").arg(g.homes.stateFolder())));
        QCOMPARE(g.game().scores(), QList<qint64>({200}));
        QCOMPARE(g.board().questionsLeft(), 2);
    }
};

QTEST_MAIN(TestTeamsWindow)
#include "tst_teams_window.moc"
