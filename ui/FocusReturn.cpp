/*
 * Watches the whole application for its windows being hidden and, once events have settled,
 * activates the modal window or the host if no suitable window is active. The event filter only
 * schedules the check; giveBack decides.
 */
#include "ui/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FocusReturn::FocusReturn(QWidget *host)
    : QObject(host), m_host(host)
{
    qApp->installEventFilter(this);
}

FocusReturn::~FocusReturn()
{
    qApp->removeEventFilter(this);
}

void FocusReturn::giveBack()
{
    m_pending = false;
    if (!m_host || !m_host->isVisible() || m_host->isMinimized())
        return;
    const QWidget *active = QApplication::activeWindow();
    // An active window marked as shown without activating does not count as having the keys.
    if (active && active->isVisible() && !active->testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    QWidget *target = QApplication::activeModalWidget();
    if (!target || !target->isVisible())
        target = m_host;
    target->activateWindow();
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType() && !m_pending) {
        const auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        // Once the window system has settled who has the focus after the closing.
        if (widget->isWindow() && widget != m_host && type != Qt::Popup && type != Qt::ToolTip) {
            // Several windows hidden in one go share a single check; giveBack clears the flag.
            m_pending = true;
            QTimer::singleShot(0, this, &FocusReturn::giveBack);
        }
    }
    return QObject::eventFilter(watched, event);
}
