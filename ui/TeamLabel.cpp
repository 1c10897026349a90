/*
 * Draws a team's name and score as two lines that share the label's height and are each fitted to
 * its width. The setters only store values and ask for a repaint; paintEvent then works everything
 * out from the current font and size, so a resize needs no extra call. Line sizes are proportions,
 * turned into real pixels by lineFont and shrunk by fitted.
 */
#include "ui/TeamLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TeamLabel::TeamLabel(QWidget *parent) : QLabel(parent)
{
    // The text is painted here; QLabel's own stays empty (it would read "&" as a marker).
    setTextFormat(Qt::PlainText);
}

void TeamLabel::setTeam(const QString &name, qint64 score)
{
    m_name = name;
    m_score = QString::number(score);
    setAccessibleName(QStringLiteral("%1: %2").arg(name, m_score));
    update();
}

void TeamLabel::setLineSizes(int namePixels, int scorePixels)
{
    m_namePixels = namePixels;
    m_scorePixels = scorePixels;
    update();
}

void TeamLabel::setColours(const QColor &name, const QColor &score)
{
    m_nameColour = name;
    m_scoreColour = score;
    update();
}

QFont TeamLabel::lineFont(int layoutPixels, bool bold) const
{
    // The label's font carries the scale: its pixel size is the name line's.
    const int base = std::max(1, font().pixelSize());
    QFont f = font();
    // With lines of 18 and 32 and a label font of 9 pixels, the score gets 32 * 9 / 18 = 16.
    f.setPixelSize(std::max(1, layoutPixels * base / std::max(1, m_namePixels)));
    f.setBold(bold);
    return f;
}

QFont TeamLabel::fitted(const QString &text, QFont font, QString *shown) const
{
    const int width = std::max(1, contentsRect().width() - 4);
    // Smaller than three quarters would not read from afar: cut instead.
    const int floor = std::max(1, font.pixelSize() * 3 / 4);
    // A 32-pixel line may shrink to 24; if it is still too wide there, elidedText cuts it.
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pixelSize() > floor)
        font.setPixelSize(font.pixelSize() - 1);
    *shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
    return font;
}

QRect TeamLabel::scoreRect() const
{
    const QRect r = contentsRect();
    // At height 100 with lines of 18 and 32, the name gets 36 and the score the remaining 64.
    const int nameHeight = r.height() * m_namePixels / std::max(1, m_namePixels + m_scorePixels);
    return QRect(r.left(), r.top() + nameHeight, r.width(), r.height() - nameHeight);
}

int TeamLabel::shownNamePixels() const
{
    QString shown;
    return fitted(m_name, lineFont(m_namePixels, true), &shown).pixelSize();
}

void TeamLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect score = scoreRect();
    const QRect name(contentsRect().left(), contentsRect().top(), contentsRect().width(),
                     score.top() - contentsRect().top());
    const int flags = int(m_alignment) | Qt::TextSingleLine;
    QString shown;
    p.setFont(fitted(m_name, lineFont(m_namePixels, true), &shown));
    p.setPen(m_nameColour);
    p.drawText(name.adjusted(2, 0, -2, 0), flags | Qt::AlignBottom, shown);
    p.setFont(fitted(m_score, lineFont(m_scorePixels, true), &shown));
    p.setPen(m_scoreColour);
    p.drawText(score.adjusted(2, 0, -2, 0), flags | Qt::AlignVCenter, shown);
}

void TeamLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    event->accept();
}
