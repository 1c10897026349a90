/*
 * Computes one factor and one offset from the area, the layout and the span shown, and places the
 * registered controls to match. The setters store their value and call follow(), which works both
 * out and runs apply() only when one has changed; apply() hands each entry to place(). An event
 * filter on the controls sends fonts and pictures set from elsewhere through place() too. Since
 * place() itself sets fonts and pictures, each entry remembers what was last applied, so that the
 * filter can tell those changes from foreign ones.
 */
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

LayoutScale::LayoutScale(QSize layout, QObject *parent)
    : QObject(parent), m_layout(layout)
{
}

void LayoutScale::setArea(QSize area)
{
    m_area = area;
    follow();
}

void LayoutScale::setShownSpan(int left, int right, QSize extent)
{
    m_span = {left, right};
    m_extent = extent;
    follow();
}

void LayoutScale::clearShownSpan()
{
    m_span.reset();
    m_extent = QSize();
    follow();
}

void LayoutScale::setFitWhole(bool fit)
{
    if (fit == m_fitWhole)
        return;
    m_fitWhole = fit;
    follow();
}

void LayoutScale::follow()
{
    const QSize area = m_area;
    qreal factor = 1;
    QPoint offset;
    if (area.width() >= m_layout.width() && area.height() >= m_layout.height()) {
        // Fitting whole, each side takes the larger of layout and extent: an 800 x 600 layout with
        // an extent of 1000 x 500 counts as 1000 x 600, so an 800 x 600 area gives a factor of
        // 0.8.
        const QSize whole = m_fitWhole && m_extent.isValid() ? m_layout.expandedTo(m_extent) : m_layout;
        factor = std::min(qreal(area.width()) / whole.width(), qreal(area.height()) / whole.height());
        const int spare = area.width() - qRound(whole.width() * factor);
        offset = QPoint(spare / 2, (area.height() - qRound(whole.height() * factor)) / 2);
        if (m_span && factor != 1) {
            // The factor comes from the whole layout; what is shown is centred
            // across, so empty layout room on one side does not push it aside.
            // The layout stays inside the area, as everything on it does.
            const auto [left, right] = *m_span;
            // For an 800 x 600 layout in a 2000 x 1200 area the factor is 2 and spare is 400.
            // Columns 0 to 600 then ask for (2000 - 1200) / 2 - 0 = 400, which the clamp allows;
            // columns 0 to 500 ask for 500 and get 400.
            const int centred = (area.width() - qRound((right - left) * factor)) / 2 - qRound(left * factor);
            offset.setX(std::clamp(centred, 0, std::max(0, spare)));
        }
    }
    if (qFuzzyCompare(factor, m_factor) && offset == m_offset)
        return;
    m_factor = factor;
    m_offset = offset;
    apply();
}

QRect LayoutScale::map(const QRect &layout) const
{
    // Edges are scaled, not sizes, so neighbours keep their gaps exactly.
    const int left = qRound(layout.x() * m_factor);
    const int top = qRound(layout.y() * m_factor);
    const int right = qRound((layout.x() + layout.width()) * m_factor);
    const int bottom = qRound((layout.y() + layout.height()) * m_factor);
    // At 1.5, columns 1 to 2 and 2 to 3 map to 2 to 3 and 3 to 5: the widths differ by a pixel,
    // but the shared edge stays shared.
    return QRect(m_offset.x() + left, m_offset.y() + top, right - left, bottom - top);
}

int LayoutScale::mapPixels(int layoutPixels) const
{
    return std::max(1, int(std::lround(layoutPixels * m_factor)));
}

void LayoutScale::add(QWidget *control, const QRect &layout, int fontPixels, Sizing sizing)
{
    Entry entry;
    entry.layout = layout;
    entry.fontPixels = fontPixels;
    entry.sizing = sizing;
    if (sizing == Sizing::Picture) {
        if (auto *label = qobject_cast<QLabel *>(control))
            entry.source = label->pixmap();
    }
    // Stored before place() runs, because a font set there comes straight back through
    // eventFilter(), which looks the entry up.
    Entry &stored = m_entries[control] = entry;
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this](QObject *gone) { m_entries.remove(gone); });
    place(control, stored);
}

void LayoutScale::setFontPixels(QWidget *control, int layoutPixels)
{
    auto it = m_entries.find(control);
    if (it == m_entries.end())
        return;
    it->fontPixels = layoutPixels;
    place(control, it.value());
}

void LayoutScale::showAtPixels(QWidget *control, int pixels)
{
    auto it = m_entries.find(control);
    if (it == m_entries.end() || pixels <= 0)
        return;
    // Noted before setFont(), which sends FontChange at once: otherwise the filter would take this
    // size for a new layout size and scale it.
    it->appliedPixels = pixels;
    QFont font = control->font();
    if (font.pixelSize() == pixels)
        return;
    font.setPixelSize(pixels);
    control->setFont(font);
}

void LayoutScale::apply()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        place(static_cast<QWidget *>(const_cast<QObject *>(it.key())), it.value());
}

void LayoutScale::place(QWidget *control, Entry &entry)
{
    if (entry.fontPixels > 0) {
        const int pixels = mapPixels(entry.fontPixels);
        entry.appliedPixels = pixels;
        if (control->font().pixelSize() != pixels) {
            QFont font = control->font();
            font.setPixelSize(pixels);
            control->setFont(font);
        }
    }
    const QRect r = map(entry.layout);
    if (entry.sizing == Sizing::ToText) {
        control->move(r.topLeft());
        return;
    }
    if (entry.sizing == Sizing::ToTextWithin) {
        if (m_fitWhole && entry.fontPixels > 0)
            fitWidth(control, entry, r.width());
        control->move(r.topLeft());
        const QSize hint = control->sizeHint();
        control->resize(m_fitWhole ? std::min(hint.width(), r.width()) : hint.width(), hint.height());
        return;
    }
    control->setGeometry(r);
    if (entry.sizing != Sizing::Picture)
        return;
    auto *label = qobject_cast<QLabel *>(control);
    if (!label)
        return;
    if (label->isHidden()) {
        // Fitted when next painted: a hidden splash costs a resize nothing.
        entry.fitPending = true;
        return;
    }
    entry.fitPending = false;
    const QPixmap shown = label->pixmap();
    if (shown.isNull())
        return;
    if (shown.cacheKey() != entry.appliedKey)
        entry.source = shown;  // put in by its owner since the last placing
    // Fitted to the box with its proportions kept; at the layout's size a
    // picture that fits is shown as its owner made it.
    const QSize box = r.size();
    const bool fits = entry.source.width() <= box.width() && entry.source.height() <= box.height();
    // Scaled from the source each time, not from the copy shown, so losses do not add up over
    // repeated resizing.
    const QPixmap fitted = m_factor == 1 && fits
        ? entry.source
        : entry.source.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (fitted.cacheKey() != shown.cacheKey())
        label->setPixmap(fitted);
    entry.appliedKey = label->pixmap().cacheKey();
}

void LayoutScale::fitWidth(QWidget *control, Entry &entry, int width)
{
    // A font already below the readable size is its own limit, so the loop leaves it alone.
    const int least = std::min(entry.appliedPixels, look::leastReadablePixels(m_area.height()));
    int pixels = entry.appliedPixels;
    // A few steps: the width is about proportional to the size.
    for (int step = 0; step < 4 && pixels > least; ++step) {
        const int wide = control->sizeHint().width();
        if (wide <= width)
            return;
        // A 40-pixel font whose text is 500 wide in a width of 300 goes to 40 * 300 / 500 = 24, or
        // to least if that is larger.
        pixels = std::max(least, std::min(pixels - 1, int(qint64(pixels) * width / wide)));
        entry.appliedPixels = pixels;
        QFont font = control->font();
        font.setPixelSize(pixels);
        control->setFont(font);
    }
}

bool LayoutScale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // A picture put in by its owner is fitted before it is first painted.
        auto it = m_entries.find(watched);
        if (it != m_entries.end() && it->sizing == Sizing::Picture) {
            auto *label = qobject_cast<QLabel *>(static_cast<QWidget *>(watched));
            if (label && !label->pixmap().isNull()
                && (it->fitPending || label->pixmap().cacheKey() != it->appliedKey))
                place(label, it.value());
        }
    } else if (event->type() == QEvent::FontChange) {
        auto it = m_entries.find(watched);
        if (it != m_entries.end() && it->fontPixels > 0) {
            auto *control = static_cast<QWidget *>(watched);
            const int pixels = control->font().pixelSize();
            // With a factor of 2, a size of 20 set from outside becomes the layout size and
            // place() shows 40; the FontChange this causes matches appliedPixels and ends here. A
            // font set in points has a pixelSize() of -1 and is left as it is.
            if (pixels > 0 && pixels != it->appliedPixels) {
                // Another part of the program set a size: it speaks in layout pixels.
                it->fontPixels = pixels;
                place(control, it.value());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
