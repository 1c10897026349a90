// Questions with a stake, cats in the bag and questions without risk, as a
// host plays them: the window that names the team, the room's screen before
// the question shows, the team buttons, the scores; a base without the column.

#include "ModalDriver.h"
#include "TeamGame.h"

#include "ui/RoomWindow.h"
#include "ui/TeamButtons.h"
#include "ui/TeamChoiceWindow.h"
#include "ui/TwoScreens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>

#include <functional>

namespace {
// Theme 3 "Звери": questions 1 (100, a stake), 2 (200, a cat), 3 (300, no risk).
QString kindsBase(bool withColumn = true)
{
    QString sql = threeQuestions();
    if (withColumn)
        sql += QStringLiteral("ALTER TABLE Questions ADD COLUMN q_kind INTEGER DEFAULT 0;\n"
                              "UPDATE Questions SET q_kind = q_id;\n");
    return sql;
}

QString roomPageText(RoomWindow *room)
{
    auto *label = qobject_cast<QLabel *>(room->currentPage());
    return label ? label->text() : QString();
}
}

class TestKinds : public QObject
{
    Q_OBJECT

private slots:
    // A stake: the room is told, the host names the team and its stake, only
    // that team answers, and wins or loses the stake.
    void stakeQuestionGoesToTheTeamNamed()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")}, kindsBase());
        g.game().setScore(1, 800);
        child<QAction>(&g.main, "TwoScreens")->trigger();
        RoomWindow *room = g.main.twoScreens().room();
        QVERIFY(room);
        QString told, asked;
        bool stakeShown = false;
        int most = 0;
        whenShown<TeamChoiceWindow>(this, [&](TeamChoiceWindow *w) {
            told = roomPageText(room);
            asked = w->windowTitle();
            stakeShown = w->stakeBox()->isVisible();
            w->teamBox()->setCurrentIndex(1);
            most = w->stakeBox()->maximum();
            w->stakeBox()->setValue(650);
            w->okButton()->click();
        });
        bool firstTeamTakesPresses = true, secondTeamTakesPresses = false, roomShowsQuestion = false;
        whenShown<QuestionWindow>(this, [&](QuestionWindow *w) {
            const auto &teams = w->teamButtons()->teamControls();
            firstTeamTakesPresses = teams[0].plus->isEnabled();
            secondTeamTakesPresses = teams[1].plus->isEnabled();
            roomShowsQuestion = room->currentPage() == room->questionView();
            teams[0].plus->click();
            teams[1].minus->click();
            w->form().Button1->click();
        });
        g.button(0)->click();
        QVERIFY(!g.question.isVisible());
        QVERIFY(!firstTeamTakesPresses);
        QVERIFY(secondTeamTakesPresses);
        QVERIFY(roomShowsQuestion);
        QCOMPARE(asked, QStringLiteral("Ставка"));
        QCOMPARE(told, QStringLiteral("Вопрос со ставкой!\nЗвери"));
        QVERIFY(stakeShown);
        QCOMPARE(most, 800);  // the team's score, above the board's highest cost
        QCOMPARE(g.game().scores(), QList<qint64>({0, 150}));
        QCOMPARE(child<QAction>(&g.main, "PutBack")->text(), QStringLiteral("Отменить: вопрос Звери - 100"));
    }

    // A cat in the bag is handed over for its value; "Отмена" plays nothing.
    void catInTheBagAndCancelling()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")}, kindsBase());
        whenShown<TeamChoiceWindow>(this, [](TeamChoiceWindow *w) { w->cancelButton()->click(); });
        g.button(1)->click();
        QVERIFY(!g.question.isVisible());
        QVERIFY(!g.game().isOpen());
        QVERIFY(g.button(1)->isVisible());
        QCOMPARE(g.game().questionsLeft(), 3);

        QString asked;
        bool stakeShown = true;
        whenShown<TeamChoiceWindow>(this, [&](TeamChoiceWindow *w) {
            asked = w->windowTitle();
            stakeShown = w->stakeBox()->isVisible();
            w->teamBox()->setCurrentIndex(0);
            w->okButton()->click();
        });
        whenShown<QuestionWindow>(this, [](QuestionWindow *w) {
            w->teamButtons()->teamControls()[0].plus->click();
            w->teamButtons()->teamControls()[1].plus->click();
            w->form().Button1->click();
        });
        g.button(1)->click();
        QVERIFY(!g.question.isVisible());
        QCOMPARE(asked, QStringLiteral("Кот в мешке"));
        QVERIFY(!stakeShown);
        QCOMPARE(g.game().scores(), QList<qint64>({200, 0}));
    }

    // Without risk: twice the value when right, nothing when wrong.
    void noRiskDoublesAndCostsNothing()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")}, kindsBase());
        QVERIFY(g.whileOpen(g.button(2), [&] {
            g.question.teamButtons()->teamControls()[0].plus->click();
            g.question.teamButtons()->teamControls()[1].minus->click();
            g.form().Button1->click();
        }));
        QCOMPARE(g.game().scores(), QList<qint64>({600, 0}));
    }

    // A base without q_kind, and a game without teams: every question as it always was.
    void everyQuestionOrdinaryWithoutTheColumnOrTeams_data()
    {
        QTest::addColumn<bool>("column");
        QTest::addColumn<QStringList>("teams");
        QTest::newRow("no column") << false << QStringList{QStringLiteral("Совы")};
        QTest::newRow("no teams") << true << QStringList{};
    }
    void everyQuestionOrdinaryWithoutTheColumnOrTeams()
    {
        QFETCH(bool, column);
        QFETCH(QStringList, teams);
        TeamGame g(teams, kindsBase(column));
        bool asked = false;
        whenShown<TeamChoiceWindow>(this, [&](TeamChoiceWindow *w) {
            asked = true;
            w->cancelButton()->click();
        });
        QVERIFY(g.whileOpen(g.button(0), [&] {
            if (!teams.isEmpty())
                g.question.teamButtons()->teamControls()[0].plus->click();
            g.form().Button1->click();
        }));
        QVERIFY(!asked);
        QCOMPARE(g.game().scores(), teams.isEmpty() ? QList<qint64>{} : QList<qint64>{100});
        QVERIFY(g.button(0)->isHidden());
    }
};

QTEST_MAIN(TestKinds)
#include "tst_kinds.moc"
