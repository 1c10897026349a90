/*
 * Draws the normal button first, then, while it has the focus, lays a black frame along its edge
 * and a yellow one half as thick just inside.
 */
#include "ui/board/FocusButton.h"
#include "ui/board/Look.h"

#include <QPainter>

#include <algorithm>

FocusButton::FocusButton(QWidget *parent)
    : QPushButton(parent)
{
}

int FocusButton::frameWidth(int height)
{
    // A tenth of the height, rounded down: 85 gives 8, and a height under 40 gives 3.
    return std::max(3, height / 10);
}

void FocusButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    const int width = frameWidth(height());
    const int inner = std::max(1, width / 2);
    QRect r = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Four bars, not a stroked path: exact pixels at every width.
    painter.drawRect(r.x(), r.y(), r.width(), width);
    // bottom() is the last row inside, hence the + 1: at height 40 a bar of 4 covers rows 36 to
    // 39.
    painter.drawRect(r.x(), r.bottom() - width + 1, r.width(), width);
    painter.drawRect(r.x(), r.y(), width, r.height());
    painter.drawRect(r.right() - width + 1, r.y(), width, r.height());
    r.adjust(width, width, -width, -width);
    painter.setBrush(look::yellow());
    painter.drawRect(r.x(), r.y(), r.width(), inner);
    painter.drawRect(r.x(), r.bottom() - inner + 1, r.width(), inner);
    painter.drawRect(r.x(), r.y(), inner, r.height());
    painter.drawRect(r.right() - inner + 1, r.y(), inner, r.height());
}
