// The players' buttons on the Game alone, on a clock of the test's own:
// sequences of moves and who answers, in which order, with which scores.

#include "GameMoves.h"

#include "game/Buzzer.h"
#include "game/Game.h"
#include "game/RoundTrips.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The words stand in the data table's "state" column, so a mismatch prints them instead of a
// number. A value outside the enum gives a null string, which equals no row's expected state.
QString stateName(Buzzer::State state)
{
    switch (state) {
    case Buzzer::State::Idle:
        return QStringLiteral("idle");
    case Buzzer::State::Waiting:
        return QStringLiteral("waiting");
    case Buzzer::State::Open:
        return QStringLiteral("open");
    case Buzzer::State::Answering:
        return QStringLiteral("answering");
    case Buzzer::State::Done:
        return QStringLiteral("done");
    }
    return {};
}

// Table::move appends one of these words for each "press" move, so a row's list holds the results
// in the order of the presses.
QString pressName(Buzzer::Press press)
{
    switch (press) {
    case Buzzer::Press::Ignored:
        return QStringLiteral("ignored");
    case Buzzer::Press::FalseStart:
        return QStringLiteral("false start");
    case Buzzer::Press::Locked:
        return QStringLiteral("locked");
    case Buzzer::Press::LockedOut:
        return QStringLiteral("locked out");
    case Buzzer::Press::Counted:
        return QStringLiteral("counted");
    }
    return {};
}

// One game and its buzzer, driven by moves written as text. The buzzer is built from the game, so
// the game has to stay declared first: members are constructed in this order and destroyed in the
// reverse one.
struct Table
{
    Game game;
    Buzzer buzzer{game};
    qint64 now = 0;  // microseconds
    QStringList presses;

    Table()
    {
        // The clock reads the member through the captured this, so changing it is enough to move
        // time. A copied Table would leave its buzzer on the clock of the first one.
        buzzer.setClock([this] { return now; });
        // Teams are known by their place in this list: Совы 0, Ежи 1, Лисы 2. The "press" moves,
        // the answering team and the scores all use these numbers.
        game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи"), QStringLiteral("Лисы")});
        game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {1, 2, 3}}}));
    }

    // One move:
    //   "open C"          the question in column C (costs 100, 200, 300)
    //   "close", "undo"   the game's
    //   "buttons"         the host opens the buttons
    //   "at MS"           the clock moves to MS milliseconds; a waiting decision is taken
    //   "press P T MS"    player P presses for team T, arriving at MS milliseconds
    //   "comp P MS"       player P's presses count MS milliseconds earlier
    //   "lock MS"         the false-start lock's length
    //   "right", "wrong"  the host's verdict
    void move(const QString &text)
    {
        // Words are taken by position with no count made, so a move needs all its parts, parted by
        // single spaces.
        const QStringList w = text.split(u' ');
        const QString &verb = w[0];
        if (verb == QLatin1StringView("open")) {
            // A failed check returns from move() only; the test is marked failed, but the loop
            // that calls it goes on to the next move. Column 2 gives the cost 100 * 3 = 300.
            QVERIFY(game.open(0, w[1].toInt(), QStringLiteral("Звери"), QStringLiteral("Q"), QStringLiteral("A"),
                              100 * (w[1].toInt() + 1)));
        } else if (verb == QLatin1StringView("close")) {
            game.closeQuestion();
        } else if (verb == QLatin1StringView("undo")) {
            game.undo();
        } else if (verb == QLatin1StringView("buttons")) {
            buzzer.openButtons();
        } else if (verb == QLatin1StringView("at")) {
            // Moves are written in milliseconds and the buzzer counts microseconds. No event loop
            // runs between moves, so a decision that has come due is asked for here by hand.
            now = w[1].toLongLong() * 1000;
            buzzer.settle();
        } else if (verb == QLatin1StringView("press")) {
            // The clock moves and a due decision is taken before the press goes in. With a press
            // at 1000 and a wait of 100 ms, one arriving at 1120 finds the decision of 1100
            // already made.
            now = w[3].toLongLong() * 1000;
            buzzer.settle();
            presses << pressName(buzzer.press(w[1].toInt(), w[2].toInt(), now));
        } else if (verb == QLatin1StringView("comp")) {
            buzzer.setCompensation(w[1].toInt(), w[2].toLongLong() * 1000);
        } else if (verb == QLatin1StringView("lock")) {
            buzzer.setLockLength(w[1].toLongLong() * 1000);
        } else if (verb == QLatin1StringView("right") || verb == QLatin1StringView("wrong")) {
            // Any verb but "right" that reaches this line is "wrong", so the comparison alone
            // gives the verdict.
            buzzer.judge(verb == QLatin1StringView("right"));
        } else {
            QFAIL(qPrintable(QStringLiteral("no such move: ") + text));
        }
    }
};
}

class TestBuzzer : public QObject
{
    Q_OBJECT

private slots:
    // Each row starts from a new Table, so times begin at 0 and no lock or score is carried over.
    // In the order text the first team has no time, and the others show their distance from it in
    // seconds, to two decimals.
    void movesDecideWhoAnswers_data()
    {
        // A row must give its values in the order of these columns and with exactly their types,
        // which is why the lists are written as S{...} and L{...}.
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("answering");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<qint64>>("scores");
        // What players 1 (of Совы) and 2 (of Ежи) read on their phones.
        QTest::addColumn<QStringList>("phones");

        using L = QList<qint64>;
        using S = QStringList;
        QTest::newRow("no question: nothing counts, nothing locks")
            << S{"press 1 0 0"} << S{"ignored"} << "idle" << -1 << "" << L{0, 0, 0}
            << S{"Ждите вопроса", "Ждите вопроса"};
        QTest::newRow("the question read: waiting for the host")
            << S{"open 0"} << S{} << "waiting" << -1 << "" << L{0, 0, 0} << S{"Ждите вопроса", "Ждите вопроса"};
        QTest::newRow("the first press answers")
            << S{"open 0", "buttons", "press 2 1 10"} << S{"counted"} << "answering" << 1 << "1. Ежи" << L{0, 0, 0}
            << S{"Отвечает: Ежи", "Вы первые!"};
        // Being early costs time, not the question: the player is still locked at 500, while the
        // other player may press all along.
        QTest::newRow("an early press locks its player")
            << S{"open 0", "press 1 0 0", "buttons", "press 1 0 500", "at 600"} << S{"false start", "locked"}
            << "open" << -1 << "" << L{0, 0, 0} << S{"Фальстарт", "Жмите!"};
        // The lock set at 0 is over by 1000, with no "lock" move to change its length. 1000 - 900
        // = 100 ms gives "+0,10".
        QTest::newRow("the lock over, the player presses again")
            << S{"open 0", "press 1 0 0", "buttons", "press 2 1 900", "press 1 0 1000"} << S{"false start", "counted", "counted"}
            << "answering" << 1 << "1. Ежи, 2. Совы +0,10 с" << L{0, 0, 0} << S{"Отвечает: Ежи", "Вы первые!"};
        QTest::newRow("a lock the host set shorter")
            << S{"lock 200", "open 0", "press 1 0 0", "buttons", "press 1 0 250"} << S{"false start", "counted"}
            << "answering" << 0 << "1. Совы" << L{0, 0, 0} << S{"Вы первые!", "Отвечает: Совы"};
        // With a length of 0 the early press is still reported as a false start, but it holds
        // nobody back.
        QTest::newRow("no lock at all")
            << S{"lock 0", "open 0", "press 1 0 0", "buttons", "press 1 0 1"} << S{"false start", "counted"}
            << "answering" << 0 << "1. Совы" << L{0, 0, 0} << S{"Вы первые!", "Отвечает: Совы"};
        // Nobody has a delay here, so the press at 100 is decided at once. The one at 105 still
        // joins the order, and its 5 ms are rounded up to "+0,01".
        QTest::newRow("two presses 5 ms apart, in their order")
            << S{"open 0", "buttons", "press 2 1 100", "press 1 0 105"} << S{"counted", "counted"} << "answering" << 1
            << "1. Ежи, 2. Совы +0,01 с" << L{0, 0, 0} << S{"Отвечает: Ежи", "Вы первые!"};
        // The press arriving at 1080 counts as made at 1080 - 80 = 1000, before the one at 1030.
        // The wait of 80 ms from 1000 ends at 1080, so the decision falls with this press and
        // needs no "at" after it.
        QTest::newRow("a slow phone's press is counted as made before it arrived")
            << S{"comp 1 80", "open 0", "buttons", "press 2 1 1030", "press 1 0 1080"} << S{"counted", "counted"}
            << "answering" << 0 << "1. Совы, 2. Ежи +0,03 с" << L{0, 0, 0} << S{"Вы первые!", "Отвечает: Совы"};
        // Player 1 has not pressed, yet a press of theirs could still be on its way: 100 + 80 =
        // 180, so at 179 the buttons are still open, although the order already names Ежи.
        QTest::newRow("the decision waits for the slowest phone's delay")
            << S{"comp 1 80", "open 0", "buttons", "press 2 1 100", "at 179"} << S{"counted"} << "open" << -1
            << "1. Ежи" << L{0, 0, 0} << S{"Жмите!", "Жмите!"};
        // At 180 the answer is given to Ежи. The later press counts as made at 185 - 80 = 105 and
        // takes second place; it cannot reopen the decision.
        QTest::newRow("and no longer")
            << S{"comp 1 80", "open 0", "buttons", "press 2 1 100", "at 180", "press 1 0 185"} << S{"counted", "counted"}
            << "answering" << 1 << "1. Ежи, 2. Совы +0,01 с" << L{0, 0, 0} << S{"Отвечает: Ежи", "Вы первые!"};
        // With the full 150 the press would count at 970 and win. Credited 100, it counts at 1020,
        // and the wait ended at 1100, before it arrived.
        QTest::newRow("a delay over 100 ms is credited 100")
            << S{"comp 1 150", "open 0", "buttons", "press 2 1 1000", "press 1 0 1120"} << S{"counted", "counted"}
            << "answering" << 1 << "1. Ежи, 2. Совы +0,02 с" << L{0, 0, 0} << S{"Отвечает: Ежи", "Вы первые!"};
        // Only the team that was wrong is shut out, and its press leaves the order, so Ежи,
        // pressing at 30, come first.
        QTest::newRow("a wrong answer opens the buttons for the other teams")
            << S{"open 0", "buttons", "press 1 0 10", "wrong", "press 1 0 20", "press 2 1 30"}
            << S{"counted", "locked out", "counted"} << "answering" << 1 << "1. Ежи" << L{-100, 0, 0}
            << S{"Отвечает: Ежи", "Вы первые!"};
        QTest::newRow("the locked-out team reads that its buttons are closed")
            << S{"open 1", "buttons", "press 1 0 10", "wrong"} << S{"counted"} << "open" << -1 << "" << L{-200, 0, 0}
            << S{"Кнопки закрыты", "Жмите!"};
        QTest::newRow("a right answer closes the buttons")
            << S{"open 2", "buttons", "press 2 1 10", "right", "press 1 0 20"} << S{"counted", "ignored"} << "done"
            << -1 << "" << L{0, 300, 0} << S{"Кнопки закрыты", "Кнопки закрыты"};
        // There are three teams, so the third wrong verdict leaves nobody to open the buttons for.
        QTest::newRow("every team wrong: closed")
            << S{"open 0", "buttons", "press 1 0 10", "wrong", "press 2 1 20", "wrong", "press 3 2 30", "wrong"}
            << S{"counted", "counted", "counted"} << "done" << -1 << "" << L{-100, -100, -100}
            << S{"Кнопки закрыты", "Кнопки закрыты"};
        // The undo is the game's, and the buzzer follows it: Совы answer again and the press at 12
        // is still second. The 2 ms between them round to "+0,00".
        QTest::newRow("undo takes the verdict back with its score")
            << S{"open 0", "buttons", "press 1 0 10", "press 2 1 12", "wrong", "undo"} << S{"counted", "counted"}
            << "answering" << 0 << "1. Совы, 2. Ежи +0,00 с" << L{0, 0, 0} << S{"Вы первые!", "Отвечает: Совы"};
        QTest::newRow("and the verdict given again")
            << S{"open 0", "buttons", "press 1 0 10", "wrong", "undo", "right"} << S{"counted"} << "done" << -1 << ""
            << L{100, 0, 0} << S{"Кнопки закрыты", "Кнопки закрыты"};
        // The press of Ежи came after the first verdict, so it goes with the verdict undone and
        // the order holds Совы alone.
        QTest::newRow("two verdicts undone")
            << S{"open 0", "buttons", "press 1 0 10", "wrong", "press 2 1 20", "wrong", "undo", "undo"}
            << S{"counted", "counted"} << "answering" << 0 << "1. Совы" << L{0, 0, 0}
            << S{"Вы первые!", "Отвечает: Совы"};
        // Player 4's press counts at 130 - 50 = 80, ahead of their teammate's at 100, so Совы are
        // listed once, at 80, and Ежи follow by 30 ms. The wait from 80 ends at 130, the moment
        // this press arrives.
        QTest::newRow("a team's phones count once, by the earliest")
            << S{"comp 4 50", "open 0", "buttons", "press 1 0 100", "press 2 1 110", "press 4 0 130"}
            << S{"counted", "counted", "counted"} << "answering" << 0 << "1. Совы, 2. Ежи +0,03 с" << L{0, 0, 0}
            << S{"Вы первые!", "Отвечает: Совы"};
        // Only the teams 0 to 2 exist; a number past the end or below zero is ignored without
        // locking the player.
        QTest::newRow("no such team") << S{"open 0", "buttons", "press 1 7 10", "press 1 -1 11"}
                                      << S{"ignored", "ignored"} << "open" << -1 << "" << L{0, 0, 0}
                                      << S{"Жмите!", "Жмите!"};
        QTest::newRow("a verdict without an answer changes nothing")
            << S{"open 0", "buttons", "right", "wrong"} << S{} << "open" << -1 << "" << L{0, 0, 0}
            << S{"Жмите!", "Жмите!"};
        QTest::newRow("the closed question leaves the buttons idle")
            << S{"open 0", "buttons", "press 1 0 10", "close"} << S{"counted"} << "idle" << -1 << "" << L{0, 0, 0}
            << S{"Ждите вопроса", "Ждите вопроса"};
        // The lock-out ends with its question, but the 100 points lost stay lost.
        QTest::newRow("the next question lets every team press again")
            << S{"open 0", "buttons", "press 1 0 10", "wrong", "close", "open 1", "buttons", "press 1 0 5000"}
            << S{"counted", "counted"} << "answering" << 0 << "1. Совы" << L{-100, 0, 0}
            << S{"Вы первые!", "Отвечает: Совы"};
    }

    void movesDecideWhoAnswers()
    {
        QFETCH(QStringList, moves);
        Table t;
        for (const QString &m : moves)
            t.move(m);
        // The first column that differs ends the row, so the results of the presses come first:
        // they show where the moves went another way.
        QTEST(t.presses, "presses");
        QTEST(stateName(t.buzzer.state()), "state");
        QTEST(t.buzzer.answeringTeam(), "answering");
        QTEST(t.buzzer.orderText(), "order");
        QTEST(t.game.scores(), "scores");
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QTEST((QStringList{t.buzzer.statusFor(1, 0), t.buzzer.statusFor(2, 1)}), "phones");
    }

    // The false start's time left is the page's to count down.
    void lockLeftCountsDown()
    {
        // The lock runs from the press at 100 to 1600, so at 1000 there are 600 ms left. At its
        // end it reads 0, the same as for player 2, who was never locked.
        Table t;
        t.move("lock 1500");
        t.move("open 0");
        t.move("press 1 0 100");
        QCOMPARE(t.buzzer.lockLeft(1), qint64(1'500'000));
        t.move("at 1000");
        QCOMPARE(t.buzzer.lockLeft(1), qint64(600'000));
        t.move("at 1600");
        QCOMPARE(t.buzzer.lockLeft(1), qint64(0));
        QCOMPARE(t.buzzer.lockLeft(2), qint64(0));
        // Called directly, this takes microseconds. Ten seconds is over the limit, and the length
        // is cut to it rather than refused.
        t.buzzer.setLockLength(10'000'000);
        QCOMPARE(t.buzzer.lockLength(), Buzzer::MaxLock);
    }

    // A new board between questions changes nothing the phones are told: the
    // buttons say nothing, so no phone is sent its status again.
    void aNewBoardBetweenQuestionsSaysNothing()
    {
        Table t;
        // The spy is made after the Table, so the start in the Table's constructor is not counted.
        // The counts below are running totals, never reset.
        QSignalSpy changed(&t.buzzer, &Buzzer::changed);
        t.game.start(4, QStringLiteral("Реки"), boardOf({{QStringLiteral("Реки"), {4}}}));
        QCOMPARE(changed.count(), 0);
        t.move("open 0");
        t.move("buttons");
        QCOMPARE(changed.count(), 2);  // the question opened, the buttons open
        t.move("close");
        t.game.start(5, QStringLiteral("Горы"), boardOf({{QStringLiteral("Горы"), {5}}}));
        QCOMPARE(changed.count(), 3);  // the closing only
        QCOMPARE(t.buzzer.state(), Buzzer::State::Idle);
    }

    // On the real clock its own timer takes the decision when the wait is over.
    void theTimerDecides()
    {
        // Table is not used here, because it would replace the buzzer's clock with its own.
        Game game;
        game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {1}}}));
        Buzzer buzzer(game);
        // Player 1 never presses; their 30 ms alone hold the decision back, which gives the timer
        // something to wait for.
        buzzer.setCompensation(1, 30'000);
        QVERIFY(game.open(0, 0, QStringLiteral("Звери"), QString(), QString(), 100));
        QVERIFY(buzzer.openButtons());
        // Made after the buttons open, so the two signals expected at the end are for the press
        // and for the decision.
        QSignalSpy changed(&buzzer, &Buzzer::changed);
        QCOMPARE(buzzer.press(2, 1, Buzzer::steadyMicros()), Buzzer::Press::Counted);
        QCOMPARE(buzzer.state(), Buzzer::State::Open);
        // This runs the event loop while it waits, without which the timer could not fire. The 2 s
        // are only an upper bound; it goes on as soon as the state changes.
        QTRY_COMPARE_WITH_TIMEOUT(buzzer.state(), Buzzer::State::Answering, 2000);
        QCOMPARE(buzzer.answeringTeam(), 1);
        QVERIFY(changed.count() >= 2);
    }

    // Times are in microseconds. Half a round trip stands for the way from phone to server, and
    // the median keeps single slow pings from moving it.
    void roundTripsGiveHalfTheirMedian_data()
    {
        QTest::addColumn<QList<qint64>>("trips");
        QTest::addColumn<qint64>("compensation");
        using L = QList<qint64>;
        QTest::newRow("none") << L{} << qint64(0);
        QTest::newRow("one") << L{40'000} << qint64(20'000);
        // The middle of the three is 22 ms, so half is 11; an average would have given over 150.
        QTest::newRow("one slow ping does not count") << L{20'000, 22'000, 900'000} << qint64(11'000);
        // Sorted, the middle two are 20 and 30 ms. The lower one is taken, giving 10 rather than
        // 12.5 or 15.
        QTest::newRow("an even count: the lower middle") << L{10'000, 30'000, 20'000, 40'000} << qint64(10'000);
        // Half of the median 400 ms would be 200, which the limit cuts to 100.
        QTest::newRow("at most 100 ms") << L{300'000, 400'000, 500'000} << qint64(100'000);
        QTest::newRow("only the last nine")
            << L{500'000, 500'000, 500'000, 500'000, 500'000, 2'000, 2'000, 2'000, 2'000, 2'000, 2'000, 2'000, 2'000,
                 2'000}
            << qint64(1'000);
        // Were the negative trip kept, it would be the lower middle of the two. Dropped, it leaves
        // 6 ms and half of that.
        QTest::newRow("nonsense left out") << L{-5, 6'000} << qint64(3'000);
    }

    void roundTripsGiveHalfTheirMedian()
    {
        QFETCH(QList<qint64>, trips);
        RoundTrips r;
        for (qint64 t : trips)
            r.add(t);
        QTEST(r.compensation(), "compensation");
    }
};

// No display is needed, but the macro still makes a QCoreApplication, which the timer test needs
// for its event loop.
QTEST_GUILESS_MAIN(TestBuzzer)
#include "tst_buzzer.moc"
