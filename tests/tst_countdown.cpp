// The question timer apart from any widget: a clock of the test's own, moved by hand.

#include "game/Countdown.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The function handed out keeps a pointer to this object. The clock must therefore outlive the
// countdown and stay where it is, which is why each test declares it first.
struct Clock
{
    // Milliseconds. The start is far from zero, so a countdown that took the reading itself for
    // elapsed time would show at once.
    qint64 now = 1'000'000;
    Countdown::Clock function()
    {
        return [this] { return now; };
    }
};
}

// Time moves in steps: a test adds milliseconds to the clock, then poll() or toggle() makes the
// countdown take note of them.
class TestCountdown : public QObject
{
    Q_OBJECT

private slots:
    void idleUntilStarted()
    {
        Clock clock;
        Countdown c(clock.function());
        c.setLength(30);
        QCOMPARE(c.state(), Countdown::State::Idle);
        QCOMPARE(c.actionText(), QStringLiteral("Таймер"));
        // Twice the length goes by, yet without a start there is nothing to run out.
        clock.now += 60'000;
        c.poll();
        QCOMPARE(c.state(), Countdown::State::Idle);
    }

    void noLengthNoTimer()
    {
        Clock clock;
        Countdown c(clock.function());
        c.setLength(0);
        QVERIFY(!c.isEnabled());
        // Made after the length is set, so it counts only what toggle() sends.
        QSignalSpy changed(&c, &Countdown::changed);
        c.toggle();
        QCOMPARE(c.state(), Countdown::State::Idle);
        QCOMPARE(changed.count(), 0);
        // A negative length is stored as zero, which means no timer.
        c.setLength(-5);
        QCOMPARE(c.length(), 0);
    }

    void runsPausesAndGoesOn()
    {
        Clock clock;
        Countdown c(clock.function());
        c.setLength(30);
        QSignalSpy changed(&c, &Countdown::changed);
        c.toggle();
        QCOMPARE(c.state(), Countdown::State::Running);
        QCOMPARE(c.text(), QStringLiteral("0:30"));
        QCOMPARE(c.actionText(), QStringLiteral("Пауза"));
        QCOMPARE(changed.count(), 1);

        // Within the first second the shown value stays, and nothing is said.
        clock.now += 999;
        c.poll();
        QCOMPARE(c.text(), QStringLiteral("0:30"));
        QCOMPARE(changed.count(), 1);
        // The shown seconds are rounded up: 29,001 ms left still reads 0:30, and this last
        // millisecond brings it to 29,000 and 0:29.
        clock.now += 1;
        c.poll();
        QCOMPARE(c.text(), QStringLiteral("0:29"));
        QCOMPARE(changed.count(), 2);

        // No poll comes before the pause, so toggle() has to read the clock itself: 29,000 - 4,500
        // leaves 24,500 ms, shown as 25 seconds.
        clock.now += 4'500;
        c.toggle();
        QCOMPARE(c.state(), Countdown::State::Paused);
        QCOMPARE(c.remainingMs(), 24'500);
        QCOMPARE(c.text(), QStringLiteral("0:25"));
        QCOMPARE(c.actionText(), QStringLiteral("Продолжить"));
        // Paused, time passing counts for nothing.
        clock.now += 600'000;
        c.poll();
        QCOMPARE(c.remainingMs(), 24'500);
        c.toggle();
        QCOMPARE(c.state(), Countdown::State::Running);
        // Counted from the moment of going on: 24,500 - 500 = 24,000. The ten minutes of the pause
        // are left out.
        clock.now += 500;
        c.poll();
        QCOMPARE(c.remainingMs(), 24'000);
        QCOMPARE(c.text(), QStringLiteral("0:24"));
    }

    void zeroFinishesOnceAndRestarts()
    {
        Clock clock;
        Countdown c(clock.function());
        c.setLength(90);
        QSignalSpy finished(&c, &Countdown::finished);
        c.toggle();
        QCOMPARE(c.text(), QStringLiteral("1:30"));
        // 90,000 - 89,001 leaves 999 ms, which rounds up to one second: zero is not shown while
        // time remains.
        clock.now += 89'001;
        c.poll();
        QCOMPARE(c.text(), QStringLiteral("0:01"));
        QCOMPARE(finished.count(), 0);
        // Late by a long way (the program in the background): zero all the same, once.
        clock.now += 50'000;
        c.poll();
        c.poll();
        QCOMPARE(c.state(), Countdown::State::Finished);
        QCOMPARE(c.text(), QStringLiteral("0:00"));
        QCOMPARE(c.actionText(), QStringLiteral("Таймер заново"));
        QCOMPARE(finished.count(), 1);
        // Started again, from the whole length.
        c.toggle();
        QCOMPARE(c.state(), Countdown::State::Running);
        QCOMPARE(c.text(), QStringLiteral("1:30"));
        // Exactly the length and not a millisecond more: reaching zero is enough to finish.
        clock.now += 90'000;
        c.poll();
        QCOMPARE(finished.count(), 2);
    }

    void stopForgetsTheRun()
    {
        Clock clock;
        Countdown c(clock.function());
        c.setLength(10);
        c.toggle();
        clock.now += 3'000;
        // Both spies start after toggle(), so the one change counted below is that of stop().
        QSignalSpy changed(&c, &Countdown::changed);
        QSignalSpy finished(&c, &Countdown::finished);
        c.stop();
        QCOMPARE(c.state(), Countdown::State::Idle);
        QCOMPARE(changed.count(), 1);
        clock.now += 20'000;
        c.poll();
        QCOMPARE(finished.count(), 0);
        // The next question starts from the whole length.
        c.toggle();
        QCOMPARE(c.text(), QStringLiteral("0:10"));
    }

    // Minutes are not padded and seconds always take two digits.
    void texts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << QStringLiteral("0:00");
        QTest::newRow("nine") << 9 << QStringLiteral("0:09");
        QTest::newRow("minute") << 60 << QStringLiteral("1:00");
        QTest::newRow("ten minutes") << 600 << QStringLiteral("10:00");
    }
    void texts()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(Countdown::text(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
