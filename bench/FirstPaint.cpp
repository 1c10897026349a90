#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
void exitNow()
{
    if (qEnvironmentVariableIntValue("BENCH_SMAPS")) {
        QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
        if (rollup.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : rollup.readAll().split('\n')) {
                const QList<QByteArray> words = line.simplified().split(' ');
                if (words.size() == 3 && (words[0] == "Rss:" || words[0] == "Pss:"))
                    std::printf("%s_kb=%s\n", words[0].chopped(1).toLower().constData(), words[1].constData());
            }
        }
    }
    // Every mapping's figures, for finding where the memory is.
    const QString copy = qEnvironmentVariable("BENCH_SMAPS_COPY");
    if (!copy.isEmpty()) {
        // Read, not copied: a /proc file's size is 0.
        QFile smaps(QStringLiteral("/proc/self/smaps")), out(copy);
        if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(smaps.readAll());
    }
    // Ended here: what follows the first paint (the windows' teardown, the
    // fonts' and the platform's) is no part of a start-up.
    std::fflush(stdout);
    std::_Exit(0);
}
}

FirstPaint::FirstPaint(std::initializer_list<QWidget *> watched)
{
    for (QWidget *widget : watched)
        if (widget)
            m_watched << widget;
    // On the application, installed last and so asked first: the exit is
    // queued before anything else the same paint starts.
    qApp->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_seen && m_watched.contains(watched)) {
        m_seen = true;
        const int stayMs = qEnvironmentVariableIntValue("BENCH_STAY_MS");
        if (stayMs > 0)
            QTimer::singleShot(stayMs, qApp, exitNow);
        else
            QMetaObject::invokeMethod(qApp, exitNow, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
