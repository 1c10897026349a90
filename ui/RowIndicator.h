#pragma once

#include <QHeaderView>

// The grid's indicator column: a narrow vertical header that marks the current
// row by its record state (an arrow while browsing, a text cursor while
// editing, an asterisk while inserting).
class RowIndicator : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int width = 11;

    explicit RowIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
