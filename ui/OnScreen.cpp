/*
 * Brings a window's frame inside its screen's available area, shrinking first and moving second,
 * because the place depends on the final size.
 */
#include "ui/OnScreen.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void keepOnScreen(QWidget *window, QSize least)
{
    QScreen *screen = window->screen();
    if (!screen || window->windowState() != Qt::WindowNoState)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Frame and client area differ by title bar and borders; resize() takes the client size,
    // move() the frame's corner.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QSize room = area.size().shrunkBy(margins);
    if (room.width() < least.width() || room.height() < least.height())
        return;
    const QSize size = window->size().boundedTo(room);
    if (size != window->size())
        window->resize(size);
    const QSize whole = size.grownBy(margins);
    // The bounded size keeps each upper limit at or above the lower one. A 400-wide frame at x
    // 1700 on a 1920-wide area moves to 1520.
    const QPoint corner(std::clamp(frame.left(), area.left(), area.left() + area.width() - whole.width()),
                        std::clamp(frame.top(), area.top(), area.top() + area.height() - whole.height()));
    if (corner != frame.topLeft())
        window->move(corner);
}
