#pragma once

#include <QSize>

class QWidget;

// Moves `window`, when in its normal state, so that all of its frame is on
// the available area of its screen, and makes it smaller when it is larger
// than that area, never below `least`. Nothing moves for a window already
// inside, nor on a screen too small for `least`: nothing would make it fit.
void keepOnScreen(QWidget *window, QSize least);
