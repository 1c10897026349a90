/*
 * Draws text directly when it is small or the painter is transformed beyond a shift, and otherwise
 * blits a pixmap redrawn only when an input changes.
 */
#include "ui/board/CaptionPixmap.h"

#include <QPaintDevice>
#include <QPainter>

void CaptionPixmap::draw(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    const QFont font = painter.font();
    const qreal ratio = painter.device()->devicePixelRatio();
    // The size is compared in device pixels: 40 at ratio 2 counts as 80 and is cached, at ratio 1
    // it is drawn directly.
    if (font.pixelSize() * ratio <= cachedGlyphPixels || painter.transform().type() > QTransform::TxTranslate) {
        painter.drawText(rect, flags, text);
        return;
    }
    const QColor colour = painter.pen().color();
    // Device pixels, to stay sharp.
    const QSize size = rect.size() * ratio;
    if (m_pixmap.size() != size || m_pixmap.devicePixelRatio() != ratio || text != m_text || font != m_font
        || colour != m_colour || flags != m_flags) {
        m_pixmap = QPixmap(size);
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter inside(&m_pixmap);
        inside.setFont(font);
        inside.setPen(painter.pen());
        inside.drawText(QRect(QPoint(0, 0), rect.size()), flags, text);
        m_text = text;
        m_font = font;
        m_colour = colour;
        m_flags = flags;
    }
    painter.drawPixmap(rect.topLeft(), m_pixmap);
}
