/*
 * Sizes the scrolled surface to cover both the viewport and its visible counted controls, leaving
 * QScrollArea to show bars when it is larger. follow() starts this by filtering events of the
 * surface and its child widgets. A change seen there queues applyExtent(), while a resize of the
 * area runs it at once.
 */
#include "ui/AutoScrollArea.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>

AutoScrollArea::AutoScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The area is the window's background: the focus belongs to its controls.
    setFocusPolicy(Qt::NoFocus);
    // If this were on, QScrollArea would size the surface itself, against applyExtent().
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AutoScrollArea::follow(QWidget *surface)
{
    m_surface = surface;
    surface->installEventFilter(this);
    // Children already there send no ChildAdded any more, so they get the filter here.
    for (QObject *child : surface->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    updateExtent();
}

void AutoScrollArea::setUncounted(QWidget *control)
{
    m_uncounted.insert(control);
    updateExtent();
}

QSize AutoScrollArea::extent() const
{
    int right = 0;
    int bottom = 0;
    if (!m_surface)
        return {};
    for (QObject *child : m_surface->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // isHidden(), not isVisible(): a control counts from the moment it is
        // shown, even while its window is not on the screen yet.
        if (!control || control->isHidden() || control->isWindow() || m_uncounted.contains(control))
            continue;
        const QRect r = control->geometry();
        // x + width, not QRect::right(), which is one less: x 10 and width 90 reach 100.
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    return {right, bottom};
}

void AutoScrollArea::updateExtent()
{
    if (!m_surface || m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &AutoScrollArea::applyExtent, Qt::QueuedConnection);
}

void AutoScrollArea::applyExtent()
{
    m_pending = false;
    if (!m_surface)
        return;
    const QSize reach = extent();
    const QSize area = viewport()->size();
    // Each direction on its own: a reach of 800x300 in a 640x480 viewport gives 800x480.
    const QSize wanted(std::max(reach.width(), area.width()), std::max(reach.height(), area.height()));
    if (m_surface->size() != wanted)
        m_surface->resize(wanted);
}

bool AutoScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface) {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
            updateExtent();
        } else if (event->type() == QEvent::ChildRemoved) {
            // Forgotten on removal, or a later child at the same address would go uncounted too.
            m_uncounted.remove(static_cast<QChildEvent *>(event)->child());
            updateExtent();
        }
    } else if (m_surface && watched->parent() == m_surface) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        // Sent even while the window is off screen, matching the isHidden() test in extent().
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            updateExtent();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void AutoScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    applyExtent();
}
