/*
 * Counts down against a deadline on an injected millisecond clock. toggle() drives the states:
 * run() sets the deadline, schedule() arms a one-shot timer, and poll() compares, signals and arms
 * it again until zero. Because what is left is recomputed from the clock, late wake-ups add no
 * drift.
 */
#include "game/Countdown.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {
// QElapsedTimer reads the monotonic clock where the system has one.
qint64 steadyNow()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
}

Countdown::Countdown(QObject *parent) : Countdown(steadyNow, parent) {}

Countdown::Countdown(Clock clock, QObject *parent) : QObject(parent), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Countdown::poll);
}

void Countdown::setClock(Clock clock)
{
    // Stops first, because a deadline measured on the old clock means nothing on the new one.
    stop();
    m_clock = std::move(clock);
}

void Countdown::setLength(int seconds)
{
    m_length = std::max(0, seconds);
}

qint64 Countdown::remainingMs() const
{
    if (m_state == State::Running)
        return std::max<qint64>(0, m_deadline - m_clock());
    return m_remaining;
}

int Countdown::remainingSeconds() const
{
    // Rounds up, so 0 appears only at the end: 29001 ms gives 30, 29000 gives 29, 1 gives 1.
    return int((remainingMs() + 999) / 1000);
}

QString Countdown::text(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Countdown::text() const
{
    return text(remainingSeconds());
}

QString Countdown::actionText() const
{
    switch (m_state) {
    case State::Running:
        return QStringLiteral("Пауза");
    case State::Paused:
        return QStringLiteral("Продолжить");
    case State::Finished:
        return QStringLiteral("Таймер заново");
    case State::Idle:
        break;
    }
    return QStringLiteral("Таймер");
}

void Countdown::toggle()
{
    switch (m_state) {
    case State::Idle:
    case State::Finished:
        if (m_length > 0)
            run(qint64(m_length) * 1000);
        return;
    case State::Running:
        // Must be read before the state changes: outside Running, remainingMs() returns the stored
        // value, not the live one.
        m_remaining = remainingMs();
        m_state = State::Paused;
        m_timer.stop();
        emit changed();
        return;
    case State::Paused:
        run(m_remaining);
        return;
    }
}

void Countdown::stop()
{
    m_timer.stop();
    if (m_state == State::Idle)
        return;
    m_state = State::Idle;
    m_remaining = 0;
    m_shownSeconds = -1;
    emit changed();
}

void Countdown::run(qint64 remaining)
{
    // Running has to be set before remainingSeconds() is called, or the new deadline would be
    // ignored.
    m_state = State::Running;
    m_deadline = m_clock() + remaining;
    m_shownSeconds = remainingSeconds();
    emit changed();
    schedule();
}

void Countdown::schedule()
{
    // Woken when the shown second changes, not more often.
    const qint64 left = remainingMs();
    // With 29400 ms left it waits 400, with exactly 29000 a full 1000. Waking early is harmless:
    // poll() sees the same second and schedules again.
    const qint64 untilNext = left % 1000 == 0 ? 1000 : left % 1000;
    m_timer.start(int(std::min<qint64>(left, untilNext)));
}

void Countdown::poll()
{
    if (m_state != State::Running)
        return;
    const qint64 left = remainingMs();
    if (left <= 0) {
        m_timer.stop();
        m_state = State::Finished;
        m_remaining = 0;
        m_shownSeconds = 0;
        // State and zero are in place before either signal, and views redraw before finished() is
        // heard.
        emit changed();
        emit finished();
        return;
    }
    const int seconds = remainingSeconds();
    if (seconds != m_shownSeconds) {
        m_shownSeconds = seconds;
        emit changed();
    }
    schedule();
}
