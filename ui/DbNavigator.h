#pragma once

#include "ui/TableBinding.h"

#include <QWidget>

#include <array>

class QToolButton;
class Table;

// A navigation bar: ten equal tool buttons acting on one table object, enabled
// by the table's state and position. The buttons never take the keyboard focus,
// so the control that holds it (a grid, the text box) keeps it while the bar is
// used; after "+" a control of another table gives it to the bar's own grid,
// on the new record. What an action throws is shown in the standard error box.
class DbNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int buttonCount = 10;
    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 25;

    explicit DbNavigator(QWidget *parent = nullptr);
    ~DbNavigator() override;

    void setTable(Table *table);
    Table *table() const;

    QToolButton *button(Button which) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void act(Button which);
    void updateButtons();
    void placeButtons();

    TableBinding m_table{this};
    std::array<QToolButton *, buttonCount> m_buttons{};
};
