#pragma once

#include <QPushButton>

// A push button whose keyboard focus shows as a thick two-tone frame (black
// outside, yellow inside) that reads on any background, from the back of a
// room, at every scale: its thickness follows the button's height.
class FocusButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FocusButton(QWidget *parent = nullptr);

    // The frame's thickness in pixels for a button of `height`.
    static int frameWidth(int height);

protected:
    void paintEvent(QPaintEvent *event) override;
};
