// Keys of the host's keyboard as the teams' buttons: given in "Кнопки
// игроков", refused when the program uses them, and pressing through the
// same rule as a phone while a question is open.

#include "TeamGame.h"

#include "ui/PlayersHost.h"
#include "ui/PlayersPanel.h"
#include "ui/PlayersWindow.h"
#include "ui/TeamKeys.h"

#include <QLabel>

class TestTeamKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysAreGivenOrRefused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString uses = QStringLiteral("Клавиша «%1» уже служит программе: выберите другую");
        QTest::newRow("a letter") << int(Qt::Key_L) << 0 << "L" << "";
        QTest::newRow("a digit of the keypad") << int(Qt::Key_9) << int(Qt::KeypadModifier) << "Num+9" << "";
        QTest::newRow("another team's") << int(Qt::Key_A) << 0 << "" << "Клавиша «A» уже у команды «Совы»";
        QTest::newRow("the buttons' own key") << int(Qt::Key_F5) << 0 << "" << uses.arg("F5");
        QTest::newRow("full screen") << int(Qt::Key_F11) << 0 << "" << uses.arg("F11");
        QTest::newRow("a team's score key") << int(Qt::Key_3) << 0 << "" << uses.arg("3");
        QTest::newRow("the timer's") << int(Qt::Key_T) << 0 << "" << uses.arg("T");
        QTest::newRow("choosing") << int(Qt::Key_Space) << 0 << "" << uses.arg("Space");
        QTest::newRow("moving") << int(Qt::Key_Down) << 0 << "" << uses.arg("Down");
        QTest::newRow("with Ctrl") << int(Qt::Key_B) << int(Qt::ControlModifier) << ""
                                   << "Одна клавиша, без Ctrl, Alt и Shift";
    }

    void keysAreGivenOrRefused()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        PlayersHost &host = g.main.players();
        host.action()->trigger();
        TeamKeysBox *box = host.window()->keysBox();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->field(0)->accessibleName(), QStringLiteral("Клавиша команды «Совы»"));
        QTest::keyClick(box->field(0), Qt::Key_A);
        QCOMPARE(box->field(0)->text(), QStringLiteral("A"));
        QCOMPARE(box->message()->text(), QString());

        QTest::keyClick(box->field(1), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(box->field(1)->text(), "shown");
        QTEST(box->message()->text(), "message");
        QCOMPARE(box->field(0)->text(), QStringLiteral("A"));
        // Kept for the next evening, in the teams' order.
        QFETCH(QString, shown);
        TeamKeys again(host.players());
        QCOMPARE(TeamKeys::keyText(again.keyOf(0)), QStringLiteral("A"));
        QCOMPARE(TeamKeys::keyText(again.keyOf(1)), shown);
        // Backspace takes a key away.
        QTest::keyClick(box->field(0), Qt::Key_Backspace);
        QCOMPARE(box->field(0)->text(), QString());
        QVERIFY(host.keys().keyOf(0) == QKeyCombination());
    }

    // With keys and no phones: the question window's row is there, F5 opens
    // the buttons, a key early is a false start, a key after it answers.
    void aKeyPressesForItsTeam()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        PlayersHost &host = g.main.players();
        QVERIFY(host.keys().give(0, Qt::Key_A).isEmpty());
        QVERIFY(host.keys().give(1, Qt::Key_L).isEmpty());
        QVERIFY(!host.players().server().isRunning());
        Buzzer &buzzer = host.players().buzzer();
        // No question: the key is any other key.
        QTest::keyClick(&g.main, Qt::Key_L);
        QCOMPARE(buzzer.state(), Buzzer::State::Idle);
        QVERIFY(g.whileOpen(g.button(0), [&] {
            PlayersPanel *panel = host.panel();
            QVERIFY(panel && panel->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
            QVERIFY(buzzer.lockLeft(PlayersGame::keyPlayer(0)) > 0);
            QCOMPARE(buzzer.state(), Buzzer::State::Waiting);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            QCOMPARE(buzzer.state(), Buzzer::State::Open);
            QCOMPARE(panel->answeringLabel()->text(), QStringLiteral("Кнопки открыты"));
            // Still locked from its false start: Совы's key does not count yet.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
            QCOMPARE(buzzer.state(), Buzzer::State::Open);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_L);
            QTRY_COMPARE(panel->answeringLabel()->text(), QStringLiteral("Отвечает: Ежи"));
            QTRY_COMPARE(QApplication::focusWidget(), panel->rightButton());
            panel->wrongButton()->click();
            QCOMPARE(g.game().scores(), (QList<qint64>{0, -100}));
            // Ежи have answered: their key counts no more for this question.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_L);
            QCOMPARE(buzzer.state(), Buzzer::State::Open);
            g.form().Button1->click();
        }));
        // Every key taken away: the row goes with them.
        host.keys().take(0);
        host.keys().take(1);
        QVERIFY(g.whileOpen(g.button(1), [&] {
            QVERIFY(!host.panel()->isVisibleTo(&g.question));
            g.form().Button1->click();
        }));
    }
};

QTEST_MAIN(TestTeamKeys)
#include "tst_team_keys.moc"
