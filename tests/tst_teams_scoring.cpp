// Scoring with teams: the question window's "+" and "−" and their keys, the
// host's correction, undo across scores and closings, the standings at the
// end, and the game kept in its file after every step.

#include "TeamGame.h"

#include "game/GameFile.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamButtons.h"
#include "ui/TeamLabel.h"

#include <QLabel>
#include <QLineEdit>

// Plays short games through the real main and question windows and compares scores, menu text,
// message boxes and files on disk after each step. A TeamGame sets up the windows, a database of
// questions and a recorder that notes each message box and answers it. whileOpen opens a question
// from its board button and runs the given steps, which end by pressing Button1 to close it.
// Scores change at once, while the question is still open; closing it is a separate step. The
// slots ending in _data supply the rows for the slots they are named after.
class TestTeamsScoring : public QObject
{
    Q_OBJECT

private slots:
    void buttonsAndKeysScore()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи"), QStringLiteral("Лисы")});
        // The third button's question costs 300, so each "+" or "−" below moves one team by 300. A
        // check that fails inside the lambda returns from the lambda, not from the test.
        QVERIFY(g.whileOpen(g.button(2), [&] {
            const auto &teams = g.question.teamButtons()->teamControls();
            teams[0].plus->click();
            QCOMPARE(g.game().scores(), QList<qint64>({300, 0, 0}));
            teams[0].plus->click();  // again: adds again
            teams[1].minus->click();
            QCOMPARE(g.game().scores(), QList<qint64>({600, -300, 0}));
            // Sends the keys to whatever holds the focus when the window opens, as a real keyboard
            // would. From {600, -300, 0}, the 3 gives 300 to the third team, the 2 brings the
            // second to 0 and Shift+1 takes 300 from the first.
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
            // Scan code 12 is the 3 of the digit row, so with Shift it takes the third team from
            // 300 to 0. The symbol "№" alone names no team here.
            QApplication::sendEvent(g.question.form().Memo1, &numero);
            // A held key scores once.
            QTest::keyPress(g.question.form().Memo1, Qt::Key_2);
            // The last argument marks the event as an auto-repeat. If it counted, the second team
            // would stand at 600 in the comparison below instead of 300.
            QKeyEvent repeated(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
            QApplication::sendEvent(g.question.form().Memo1, &repeated);
            QTest::keyRelease(g.question.form().Memo1, Qt::Key_2);
            QCOMPARE(g.game().scores(), QList<qint64>({0, 300, 0}));
            QTest::keyClick(g.question.form().Memo1, Qt::Key_Exclam, Qt::ShiftModifier);
            QTest::keyClick(g.question.form().Memo1, Qt::Key_At, Qt::ShiftModifier);
            QTest::keyClick(g.question.form().Memo1, Qt::Key_At, Qt::ShiftModifier);
            // A team there is not: nothing.
            QTest::keyClick(g.question.form().Memo1, Qt::Key_4);
            // Since {0, 300, 0}, one "!" took 300 from the first team and two "@" took 600 from
            // the second.
            QCOMPARE(g.game().scores(), QList<qint64>({-300, -300, 0}));
            QVERIFY(g.question.isVisible());
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.recorder.count(), 0);
    }

    void keysFindTheirTeam_data()
    {
        // "team" counts from 0, with -1 for a key that belongs to no team; "right" is true for
        // adding the cost and false for taking it away. A scanCode of 0 stands for an event
        // without one, so the symbol has to decide.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("team");
        QTest::addColumn<bool>("right");
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("1") << int(Qt::Key_1) << 0 << 10 << 0 << true;
        // In the digit row the scan code less 10 is the team: 10 is team 0 and 17 is team 7. The
        // 9, with 18, already falls outside, as teams end at the eighth.
        QTest::newRow("8") << int(Qt::Key_8) << 0 << 17 << 7 << true;
        QTest::newRow("9 is nobody's") << int(Qt::Key_9) << 0 << 18 << -1 << true;
        QTest::newRow("keypad 2") << int(Qt::Key_2) << int(Qt::KeypadModifier) << 0 << 1 << true;
        QTest::newRow("Shift+1 as !") << int(Qt::Key_Exclam) << shift << 0 << 0 << false;
        QTest::newRow("Shift+2 Latin") << int(Qt::Key_At) << shift << 0 << 1 << false;
        // Shifted symbols depend on the layout: team 1 is "@" on a Latin one and a double quote on
        // a Russian one. Both have to be known for events that bring no scan code.
        QTest::newRow("Shift+2 Russian") << int(Qt::Key_QuoteDbl) << shift << 0 << 1 << false;
        QTest::newRow("Shift+6 Russian") << int(Qt::Key_Colon) << shift << 0 << 5 << false;
        QTest::newRow("Shift+7 Latin") << int(Qt::Key_Ampersand) << shift << 0 << 6 << false;
        QTest::newRow("Shift+8") << int(Qt::Key_Asterisk) << shift << 0 << 7 << false;
        QTest::newRow("Shift with a digit") << int(Qt::Key_4) << shift << 0 << 3 << false;
        // "?" sits on different digits in different layouts, so the symbol cannot settle it. Scan
        // code 15 does: 15 less 10 is team 5.
        QTest::newRow("scan code wins over the symbol") << int(Qt::Key_Question) << shift << 15 << 5 << false;
        QTest::newRow("Shift+9's scan code") << int(Qt::Key_ParenLeft) << shift << 18 << -1 << false;
        QTest::newRow("! without Shift") << int(Qt::Key_Exclam) << 0 << 0 << -1 << true;
        // Ctrl keeps the key from scoring even though both the digit and scan code 10 point to the
        // first team, so shortcuts with digits change no score.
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
        // A key without a team has no direction worth checking, so the "right" value in the rows
        // with -1 is not compared.
        if (team >= 0)
            QCOMPARE(foundRight, right);
    }

    void questionWithoutCostScoresNothing()
    {
        // The first question's cost is NULL, the case under test. The second keeps one question on
        // the board, so closing the first does not end the game and bring up the standings.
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
        // The closing can still be undone; its text simply has nothing after the dash, where the
        // cost would be.
        QCOMPARE(child<QAction>(&g.main, "PutBack")->text(), QStringLiteral("Отменить: вопрос Звери - "));
    }

    void hostCorrectsAScore_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<qint64>("score");
        QTest::newRow("a number") << "1500" << true << qint64(1500);
        QTest::newRow("negative") << "-300" << true << qint64(-300);
        // The limit itself is accepted, while the row two below goes one past it on the positive
        // side and is refused.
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
        // Starts the team at 200, so the rows expecting 200 are those where the typed value is
        // refused or dropped and the old score stays.
        g.game().addScore(1, 200);
        TeamLabel *entry = g.main.scoreStrip()->entries()[1];
        QTest::mouseDClick(entry, Qt::LeftButton, {}, entry->scoreRect().center());
        QLineEdit *editor = g.main.scoreStrip()->editor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("200"));
        QVERIFY(entry->rect().contains(editor->geometry()));
        // Empties the box before inserting, otherwise "1500" would be joined to the old 200. The
        // empty row relies on this too: it confirms a box with nothing in it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        editor->insert(typed);
        QTest::keyClick(editor, enter ? Qt::Key_Return : Qt::Key_Escape);
        // The strip has an editor only while a score is being corrected; Return and Esc both end
        // that, even when the text is refused.
        QVERIFY(!g.main.scoreStrip()->editor());
        QCOMPARE(g.game().scores()[1], score);
        QCOMPARE(g.game().scores()[0], qint64(0));
        QCOMPARE(entry->accessibleName(), QStringLiteral("Ежи: %1").arg(score));
        // Esc closed the box only: the window is where it was.
        QVERIFY(!g.main.isFullScreen());
        // A refused entry is dropped silently, with no message box.
        QCOMPARE(g.recorder.count(), 0);
        // Only an accepted correction becomes a step to undo, shown as the new value and not as a
        // difference. The refused rows leave the earlier addScore as the last step, so they are
        // skipped.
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
            // The "&" is doubled because a menu text takes a single one as the mark of an access
            // key. The step can be undone while the question is still open.
            QCOMPARE(undo->text(), QStringLiteral("Отменить: Совы && Ко +300"));
            g.question.form().Button1->click();
        }));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            g.question.teamButtons()->teamControls()[1].minus->click();
            g.question.form().Button1->click();
        }));
        QCOMPARE(g.game().questionsLeft(), 1);
        // Four steps are now on record: +300, the closing of the 300 question, −100 and the
        // closing of the 100 question. Each Ctrl+Z below takes back exactly one, from the last to
        // the first.
        QCOMPARE(undo->text(), QStringLiteral("Отменить: вопрос Звери - 100"));
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(g.button(0)->isVisible());
        QCOMPARE(g.game().questionsLeft(), 2);
        // Bringing the question back leaves its score in place; the −100 is a step of its own and
        // goes with the next Ctrl+Z.
        QCOMPARE(g.game().scores(), QList<qint64>({300, -100}));
        QCOMPARE(undo->text(), QStringLiteral("Отменить: Ежи −100"));
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().scores(), QList<qint64>({300, 0}));
        QVERIFY(g.button(0)->isVisible());
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(g.button(2)->isVisible());
        QCOMPARE(g.game().questionsLeft(), 3);
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().scores(), QList<qint64>({0, 0}));
        QCOMPARE(undo->text(), QStringLiteral("Отменить"));
        // With nothing left to undo, the key does nothing: still three questions and no message
        // box.
        g.pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.game().questionsLeft(), 3);
        QCOMPARE(g.recorder.count(), 0);
    }

    void endOfGameShowsTheStandings()
    {
        TeamGame g({QStringLiteral("Лисы"), QStringLiteral("Совы"), QStringLiteral("Ежи")});
        // The index is the question and the value is the team that gets it, so question 1, worth
        // 200, goes to team 2, Ежи.
        const int winners[] = {0, 2, 1};  // Лисы 100, Ежи 200, Совы 300
        for (int i = 0; i < 3; ++i) {
            QVERIFY(g.whileOpen(g.button(i), [&] {
                g.question.teamButtons()->teamControls()[winners[i]].plus->click();
                if (i == 2)
                    g.question.teamButtons()->teamControls()[1].minus->click();  // back to 0, then
                g.question.form().Button1->click();
            }));
            // Forces out any write still pending, so the folder shows the state after this step.
            // The "i == 2" below lets the last round pass, since the finished game's file is gone
            // by then.
            g.main.gameFile().flush();
            QVERIFY(!QDir(g.homes.stateFolder()).entryList({"game-*.json"}).isEmpty() || i == 2);
        }
        QCOMPARE(g.game().scores(), QList<qint64>({100, 0, 200}));
        // The standings are ordered by score, not by the order the teams were entered, and a team
        // at 0 is listed too.
        QCOMPARE(g.recorder.texts(), QStringList({"Игра закончена!\n\n1. Ежи — 200\n2. Лисы — 100\n3. Совы — 0"}));
        QCOMPARE(g.recorder.boxes()[0].kind, boxes::Kind::Message);
        QVERIFY(child<QLabel>(&g.main, "Image1")->isVisible());
        // An ended game leaves nothing to continue; its scores stay in the strip.
        QVERIFY(QDir(g.homes.stateFolder()).entryList({"game-*.json"}).isEmpty());
        QCOMPARE(g.main.scoreStrip()->entries()[2]->accessibleName(), QStringLiteral("Ежи: 200"));
    }

    void tiesShareAPlaceAtTheEnd()
    {
        // One question makes its closing the end of the game. Both scoring teams get the full 900
        // from it.
        TeamGame g({QStringLiteral("Лисы"), QStringLiteral("Совы"), QStringLiteral("Ежи")},
                   QStringLiteral("INSERT INTO Themes VALUES (3, 'Звери');\n"
                                  "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
                                  "INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (1, 'Кто?', 1, 900);\n"));
        QVERIFY(g.whileOpen(g.button(0), [&] {
            g.question.teamButtons()->teamControls()[0].plus->click();
            g.question.teamButtons()->teamControls()[2].plus->click();
            g.question.form().Button1->click();
        }));
        // Equal scores share place 1 and keep the order the teams were entered in; the next team
        // is third, so place 2 is left out.
        QCOMPARE(g.recorder.texts(), QStringList({"Игра закончена!\n\n1. Лисы — 900\n1. Ежи — 900\n3. Совы — 0"}));
    }

    // After every step the game is in its file; a state folder that cannot be
    // written is said once and the game goes on.
    void everyStepIsKeptOrSaidOnce()
    {
        TeamGame g({QStringLiteral("Совы")});
        // Naming teams is not yet a step: the file appears with the first score.
        QVERIFY(QDir(g.homes.stateFolder()).entryList({"game-*.json"}).isEmpty());
        g.game().addScore(0, 100);
        const QString path = g.main.gameFile().path();
        // flush() writes now and returns the reason for a failure, so an empty string means the
        // game is on disk.
        QCOMPARE(g.main.gameFile().flush(), QString());
        QVERIFY(QFile::exists(path));
        QString damage;
        QCOMPARE(GameFile::decode(fileContents(path), &damage).scores, QList<qint64>({100}));
        QVERIFY(g.play(g.button(1)));
        g.main.gameFile().flush();
        QCOMPARE(GameFile::decode(fileContents(path), &damage).closed, QList<qint64>({2}));
        // A new game replaces this one, once the host has said so: nothing of it is left.
        g.recorder.answerNext(boxes::Answer::Cancel);
        g.newGame();
        QCOMPARE(g.recorder.texts(), QStringList{QStringLiteral("Начать новую игру? Счёт этой игры не сохранится.")});
        QCOMPARE(g.game().scores(), QList<qint64>({100}));
        QVERIFY(QFile::exists(path));
        // answerNext covered one box only. This second question gets the recorder's agreeing
        // answer, so the new game starts and the old file goes.
        g.newGame();
        QCOMPARE(g.recorder.count(), 2);
        QVERIFY(!QFile::exists(path));
        g.recorder.clear();

        // A file where the folder should be: the folder cannot be made.
        QVERIFY(QDir(g.homes.stateFolder()).removeRecursively());
        // The folder has to be removed first, as a file cannot take its name while it exists.
        // Opening for writing creates the file.
        QFile blocker(g.homes.stateFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        g.game().addScore(0, 100);
        g.game().addScore(0, 100);
        QVERIFY(g.play(g.button(0)));
        QCOMPARE(g.recorder.count(), 1);
        // Only the start is compared, because the reason after the colon comes from the system and
        // differs between machines.
        QVERIFY(g.recorder.texts()[0].startsWith(QStringLiteral("Игру не удалось сохранить в папке %1: ").arg(g.homes.stateFolder())));
        // The new game began at 0, so two additions make 200: three failed saves cost neither a
        // score nor the closed question.
        QCOMPARE(g.game().scores(), QList<qint64>({200}));
        QCOMPARE(g.game().questionsLeft(), 2);
    }

    // The disk refuses a write once the game is under way: said once, over
    // whatever the host does then; the scores go on.
    void failedWriteIsSaidOnce()
    {
        TeamGame g({QStringLiteral("Совы")});
        g.game().addScore(0, 100);
        QCOMPARE(g.main.gameFile().flush(), QString());
        const QString path = g.main.gameFile().path();
        QVERIFY(QFile::remove(path));
        // A folder under the file's own name makes the write fail while the state folder itself
        // stays usable, unlike the case above, where that folder cannot be made.
        QVERIFY(QDir().mkdir(path));
        g.game().addScore(0, 100);
        QVERIFY(!g.main.gameFile().flush().isEmpty());
        // Waits, since the message may come through the event loop after flush() has already
        // returned its error.
        QTRY_COMPARE(g.recorder.count(), 1);
        QVERIFY(g.play(g.button(0)));
        g.game().addScore(0, 100);
        g.main.gameFile().flush();
        // Gives a second message the chance to appear before the count is checked; without it, one
        // still queued would go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(g.recorder.count(), 1);
        QVERIFY(g.recorder.texts()[0].startsWith(QStringLiteral("Игру не удалось сохранить в папке ")));
        QCOMPARE(g.game().scores(), QList<qint64>({300}));
        // Clears the folder away. rmdir() works only on an empty one, so this also shows that
        // nothing was written into it.
        QVERIFY(QDir().rmdir(path));
    }
};

QTEST_MAIN(TestTeamsScoring)
#include "tst_teams_scoring.moc"
