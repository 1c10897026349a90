/*
 * Filters the events of the given widgets, skipping null ones, and at the first paint among them
 * arranges one exit with code 0; later paints change nothing.
 */
#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaint::FirstPaint(std::initializer_list<QWidget *> watched)
{
    for (QWidget *widget : watched)
        if (widget)
            widget->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        const int stayMs = qEnvironmentVariableIntValue("BENCH_STAY_MS");
        if (stayMs > 0)
            QTimer::singleShot(stayMs, qApp, [] { QCoreApplication::exit(0); });
        else
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    // Passed on rather than consumed, so the widget still paints.
    return QObject::eventFilter(watched, event);
}
