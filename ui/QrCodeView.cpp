/*
 * Encodes a text once in setText() and draws the kept modules at each paint, so a resize needs no
 * new encoding; a null code leaves the widget blank.
 */
#include "ui/QrCodeView.h"

#include <QPainter>

namespace {
constexpr int QuietZone = 4;
}

QrCodeView::QrCodeView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("QR-код адреса"));
}

void QrCodeView::setText(const QString &text)
{
    m_text = text;
    m_code = QrCode::encode(text);
    setAccessibleDescription(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_code.isNull())
        return;
    const int modules = m_code.size + 2 * QuietZone;
    // A code of 25 modules with both quiet zones makes 33; in 220 pixels each gets 6, so the side
    // is 198 and the margin 11.
    const int module = std::max(1, std::min(width(), height()) / modules);
    const int side = module * modules;
    const QPoint origin((width() - side) / 2, (height() - side) / 2);
    painter.fillRect(QRect(origin, QSize(side, side)), Qt::white);
    for (int y = 0; y < m_code.size; ++y)
        for (int x = 0; x < m_code.size; ++x)
            if (m_code.isDark(x, y))
                painter.fillRect(origin.x() + (x + QuietZone) * module, origin.y() + (y + QuietZone) * module, module,
                                 module, Qt::black);
}
