#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The countdown of an open question, apart from the widgets that show it. It
// reads a monotonic clock, so a changed wall clock does not matter, and keeps
// counting while the program is in the background. Views follow changed();
// finished() says once per run that it reached zero.
class Countdown : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,      // not started for this question: nothing is shown
        Running,
        Paused,
        Finished,  // at zero
    };
    // Milliseconds of a monotonic clock; tests give one of their own.
    using Clock = std::function<qint64()>;

    explicit Countdown(QObject *parent = nullptr);
    Countdown(Clock clock, QObject *parent = nullptr);
    // Another clock from now on (a test's); the countdown goes back to Idle.
    void setClock(Clock clock);

    // The length of the next run in seconds (negative counts as 0); 0: no timer.
    void setLength(int seconds);
    int length() const { return m_length; }
    bool isEnabled() const { return m_length > 0; }

    // The host's one control: starts, pauses, goes on, and after zero starts again.
    void toggle();
    // Back to Idle (the question closed): nothing shown, nothing counting.
    void stop();

    State state() const { return m_state; }
    // What is left, rounded up to a whole second while it runs.
    qint64 remainingMs() const;
    int remainingSeconds() const;
    // "0:30", "1:05".
    QString text() const;
    static QString text(int seconds);
    // What toggle() would do, as its button says it.
    QString actionText() const;

    // Reads the clock: emits changed() when the shown second moved and
    // finished() at zero. Its own timer calls it; tests call it after moving their clock.
    void poll();

signals:
    void changed();
    void finished();

private:
    void run(qint64 remaining);
    void schedule();

    Clock m_clock;
    int m_length = 0;
    State m_state = State::Idle;
    qint64 m_deadline = 0;    // the clock's value at zero, while running
    qint64 m_remaining = 0;   // while paused, finished or idle
    int m_shownSeconds = -1;
    QTimer m_timer;
};
