/*
 * Finds the largest font size at which a text box shows its whole text, and keeps its scroll
 * position in step with another box's. Measuring is done on separate text layouts, so trying a
 * size does not disturb the box; only the size finally picked is applied. Whether the text is
 * still cut then decides if the box follows its leader or stays at the top.
 */
#include "ui/FittedText.h"

#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

FittedText::FittedText(QPlainTextEdit *box, LayoutScale &scale, int layoutPixels)
    : QObject(box), m_box(box), m_scale(scale), m_layoutPixels(layoutPixels)
{
    // A new font, text or box size can change the scrolling range, and the position worked out for
    // the old range no longer fits.
    connect(m_box->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followLeader(); });
}

int FittedText::textHeight(const QPlainTextEdit *box, const QFont &font, int width, int limit)
{
    // As the box's own layout lays each paragraph out: the document's margin
    // around the lines, each line's leading included.
    const QTextDocument *doc = box->document();
    const qreal margin = doc->documentMargin();
    const qreal lineWidth = std::max<qreal>(1, width - 2 * margin);
    // Blank paragraphs at the end do not count towards the height. If the whole text is blank, no
    // block matches and the loop runs through them all.
    QTextBlock last = doc->lastBlock();
    while (last.isValid() && last.text().trimmed().isEmpty())
        last = last.previous();
    qreal height = margin;
    for (QTextBlock block = doc->begin(); block.isValid() && height <= limit; block = block.next()) {
        QTextLayout layout(block.text(), font);
        layout.setTextOption(doc->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && height <= limit; line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            height += line.height();
            // A negative leading brings lines closer together: -1.5 takes one pixel off, as ceil
            // rounds towards zero.
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        layout.endLayout();
        if (block == last)
            break;
    }
    return int(std::ceil(height));
}

bool FittedText::fits(int pixels) const
{
    QFont font = m_box->font();
    font.setPixelSize(pixels);
    const QRect room = m_box->contentsRect();
    // The room's height is also the limit, so measuring stops soon after the text is known not to
    // fit.
    return textHeight(m_box, font, room.width(), room.height()) <= room.height();
}

void FittedText::fit()
{
    m_cut = false;
    if (m_scale.factor() > 1) {
        const int scaled = m_scale.mapPixels(m_layoutPixels);
        int pixels = scaled;
        if (!fits(scaled)) {
            const int least = std::min(scaled, look::leastReadablePixels(m_box->window()->height()));
            m_cut = !fits(least);
            // The largest size that fits, between the least and the scaled one.
            int low = least;
            // When even the least size is too large, both ends are equal and the search is
            // skipped. Otherwise the scaled size has already failed: with 20 and 40 the search
            // covers 20 to 39 and tries 30 first, then 35 if that fits or 25 if not.
            int high = m_cut ? least : scaled - 1;
            while (low < high) {
                // Rounded up so that the range shrinks each time: between 20 and 21, rounding down
                // would try 20 for ever.
                const int middle = (low + high + 1) / 2;
                if (fits(middle))
                    low = middle;
                else
                    high = middle - 1;
            }
            pixels = low;
        }
        m_scale.showAtPixels(m_box, pixels);
    }
    followLeader();
}

void FittedText::follow(QScrollBar *leader)
{
    m_leader = leader;
    connect(leader, &QScrollBar::valueChanged, this, [this] { followLeader(); });
    connect(leader, &QScrollBar::rangeChanged, this, [this] { followLeader(); });
    followLeader();
}

void FittedText::followLeader()
{
    if (!m_leader)
        return;
    QScrollBar *own = m_box->verticalScrollBar();
    const int range = m_leader->maximum() - m_leader->minimum();
    // A text shown whole here stays at its top whatever the leader shows.
    if (!m_cut || range <= 0) {
        own->setValue(own->minimum());
        return;
    }
    // A leader at 50 in a range of 0 to 200 gives 0.25, which puts a box with a range of 0 to 80
    // at 20.
    const qreal part = qreal(m_leader->value() - m_leader->minimum()) / range;
    own->setValue(own->minimum() + int(std::lround(part * (own->maximum() - own->minimum()))));
}
