/*
 * Paints one grid row's marker at a time, asking the model for the row's state on each paint and
 * keeping no copy of it.
 */
#include "ui/RowIndicator.h"
#include "ui/TableModel.h"

#include <QPainter>
#include <QPolygon>

RowIndicator::RowIndicator(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    // Lets sections be as low as the grid's rows; the style's own minimum could make them taller.
    setMinimumSectionSize(1);
    setFixedWidth(width);
}

QSize RowIndicator::sizeHint() const
{
    return {width, QHeaderView::sizeHint().height()};
}

void RowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The painter is shared between sections, so the pen and brush set here must not leak into the
    // next one.
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    // Without a model, or when the model has no value for the row, this is the enumerator of value
    // 0.
    const auto mark = TableModel::Indicator(
        model() ? model()->headerData(logicalIndex, Qt::Vertical, TableModel::IndicatorRole).toInt() : 0);
    const QColor ink = palette().color(QPalette::ButtonText);
    // Glyphs are drawn around the centre: in a section 11 wide starting at x = 0 the centre is 5,
    // and the arrow spans 3 to 7.
    const QPoint c = rect.center();
    painter->setPen(ink);
    switch (mark) {
    case TableModel::Indicator::Browsing:
        painter->setBrush(ink);
        painter->drawPolygon(QPolygon({c + QPoint(-2, -4), c + QPoint(2, 0), c + QPoint(-2, 4)}));
        break;
    case TableModel::Indicator::Editing:
        painter->drawLine(c + QPoint(0, -4), c + QPoint(0, 4));
        painter->drawLine(c + QPoint(-2, -4), c + QPoint(2, -4));
        painter->drawLine(c + QPoint(-2, 4), c + QPoint(2, 4));
        break;
    case TableModel::Indicator::Inserting:
        painter->drawLine(c + QPoint(0, -3), c + QPoint(0, 3));
        painter->drawLine(c + QPoint(-3, 0), c + QPoint(3, 0));
        painter->drawLine(c + QPoint(-2, -2), c + QPoint(2, 2));
        painter->drawLine(c + QPoint(-2, 2), c + QPoint(2, -2));
        break;
    case TableModel::Indicator::None:
        break;
    }
    painter->restore();
}
