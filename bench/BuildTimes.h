#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Per-build wall times of a benchmark loop, and the line the run command reads.
class BuildTimes
{
public:
    explicit BuildTimes(int count) { m_ns.reserve(count); }

    void start() { m_timer.start(); }
    void stop() { m_ns.push_back(m_timer.nsecsElapsed()); }

    void print(const char *program, long long paints) const
    {
        if (m_ns.empty())
            return;
        std::vector<qint64> sorted = m_ns;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (qint64 ns : sorted)
            total += double(ns);
        const double meanMs = total / double(sorted.size()) / 1e6;
        const double medianMs = double(sorted[sorted.size() / 2]) / 1e6;
        std::printf("%s: %zu builds, mean %.3f ms, median %.3f ms, min %.3f ms, max %.3f ms\n", program,
                    sorted.size(), meanMs, medianMs, double(sorted.front()) / 1e6, double(sorted.back()) / 1e6);
        std::printf("%s: %.1f widgets painted per build\n", program, double(paints) / double(sorted.size()));
        std::printf("mean_ms=%.4f\n", meanMs);
    }

private:
    QElapsedTimer m_timer;
    std::vector<qint64> m_ns;
};

// Counts the paint events of every widget while it lives, so a run shows
// that each build was painted, and how much of it.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    long long paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The number of builds: the first argument, or BENCH_BUILDS, or `fallback`.
inline int buildCount(int argc, char **argv, int fallback)
{
    for (int i = 1; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (n > 0)
            return n;
    }
    const int n = qEnvironmentVariableIntValue("BENCH_BUILDS");
    return n > 0 ? n : fallback;
}

// Warm-up builds before the timed ones: first paints, font and glyph caches.
constexpr int warmUpBuilds = 5;

// Lets the event loop run until `window` is on screen (five seconds at most),
// so that what is timed next does not include the first exposure.
inline void waitForExposure(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}
