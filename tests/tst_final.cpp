// The final as a host plays it: a theme marked "Финал" as the game's last
// round, its categories struck out where the host clicks, the stakes asked in
// "Ставки" and never shown to the room, the marks in the question window, the
// results told one team at a time; a base without th_kind plays it as any round.

#include "ModalDriver.h"
#include "TeamGame.h"

#include "ui/FinalStakesWindow.h"
#include "ui/RoomWindow.h"
#include "ui/TeamButtons.h"
#include "ui/TwoScreens.h"
#include "ui/board/MnemonicLabel.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>

namespace {
// Theme 1 "Разминка" of one question; theme 3 "Финал" of three categories,
// one question each; th_kind marks theme 3 a final when `marked`.
QString finalBase(bool marked)
{
    QString sql = QStringLiteral(
        "INSERT INTO Themes VALUES (1, 'Разминка');\n"
        "INSERT INTO Themes VALUES (3, 'Финал');\n"
        "INSERT INTO Categories VALUES (1, 'Разминка', 1);\n"
        "INSERT INTO Categories VALUES (2, 'Птицы', 3);\n"
        "INSERT INTO Categories VALUES (3, 'Реки', 3);\n"
        "INSERT INTO Categories VALUES (4, 'Горы', 3);\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Разминка?', 1, 100, 'Да');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Птица?', 2, 100, 'Сова');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (3, 'Река?', 3, 100, 'Волга');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (4, 'Гора?', 4, 100, 'Эльбрус');\n");
    if (marked)
        sql += QStringLiteral("ALTER TABLE Themes ADD COLUMN th_kind INTEGER DEFAULT 0;\n"
                              "UPDATE Themes SET th_kind = 1 WHERE th_id = 3;\n");
    return sql;
}

// Two teams at 500 and 300 after the first round, the final's board shown.
void playToTheFinal(TeamGame &g)
{
    g.main.playRounds({Round{1, QStringLiteral("Разминка")}, Round{3, QStringLiteral("Финал")}});
    g.game().setScore(0, 500);
    g.game().setScore(1, 300);
    QVERIFY(g.play(g.button(0)));
}

void click(MnemonicLabel *caption)
{
    QTest::mouseClick(caption, Qt::LeftButton);
}
}

class TestFinal : public QObject
{
    Q_OBJECT

private slots:
    void finalPlaysThroughItsSteps()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")}, finalBase(true), false);
        child<QAction>(&g.main, "TwoScreens")->trigger();
        RoomWindow *room = g.main.twoScreens().room();
        QVERIFY(room);
        playToTheFinal(g);
        QCOMPARE(g.recorder.texts(), QStringList{QStringLiteral("Раунд 1 окончен\n\n1. Совы — 500\n2. Ежи — 300")});
        g.recorder.clear();
        QVERIFY(g.game().isFinal());
        QCOMPARE(g.board().buttons().size(), std::size_t(0));
        QCOMPARE(g.board().captions().size(), std::size_t(3));
        QCOMPARE(g.board().finalLine()->text(), QStringLiteral("Финал. Вычёркивает: Ежи"));
        QCOMPARE(room->board()->finalLine()->text(), QStringLiteral("Финал. Вычёркивает: Ежи"));

        // Ежи strike Птицы, Совы strike Горы: Реки is left, and the stakes are asked.
        QString roomWhileStaking;
        int boxes = 0;
        whenShown<FinalStakesWindow>(this, [&](FinalStakesWindow *w) {
            boxes = int(w->stakeBoxes().size());
            w->stakeBoxes()[0]->setValue(400);
            w->stakeBoxes()[1]->setValue(100);
            roomWhileStaking = room->board()->finalLine()->text();
            w->okButton()->click();
        });
        bool ezhiMarked = true, sovyMarked = false;
        QString roomDuringQuestion;
        whenShown<QuestionWindow>(this, [&](QuestionWindow *w) {
            const auto &teams = w->teamButtons()->teamControls();
            sovyMarked = teams[0].plus->isEnabled();
            teams[0].plus->click();
            teams[1].minus->click();
            ezhiMarked = g.game().scores() != QList<qint64>({500, 300});
            roomDuringQuestion = room->board()->finalLine()->text();
            w->form().Button1->click();
        });
        click(g.board().captions()[0]);
        QVERIFY(g.game().isStruck(0));
        QVERIFY(g.board().captions()[0]->font().strikeOut());
        QVERIFY(room->board()->captions()[0]->font().strikeOut());
        click(g.board().captions()[0]);  // struck already: nothing
        QCOMPARE(g.game().strikingTeam(), 0);
        click(g.board().captions()[2]);

        QCOMPARE(boxes, 2);
        QVERIFY(!roomWhileStaking.contains(QStringLiteral("400")));
        QVERIFY(sovyMarked);
        QVERIFY(!ezhiMarked);  // marks change no score until the results are told
        QCOMPARE(roomDuringQuestion, QStringLiteral("Финал: Реки"));
        QCOMPARE(g.recorder.texts(),
                 QStringList({QStringLiteral("Совы: ставка 400 — верно"), QStringLiteral("Ежи: ставка 100 — неверно"),
                              QStringLiteral("Игра закончена!\n\n1. Совы — 900\n2. Ежи — 200")}));
        QCOMPARE(g.game().phase(), Game::Phase::Over);
        QVERIFY(child<QLabel>(&g.main, "Image1")->isVisible());
    }

    // Without th_kind the last round is played as any other.
    void unmarkedBaseHasNoFinal()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")}, finalBase(false), false);
        playToTheFinal(g);
        QVERIFY(!g.game().isFinal());
        QCOMPARE(g.board().buttons().size(), std::size_t(3));
        QVERIFY(!g.board().finalLine());
    }
};

QTEST_MAIN(TestFinal)
#include "tst_final.moc"
