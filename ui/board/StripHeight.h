#pragma once

#include <QSize>

#include <algorithm>
#include <cmath>

// A strip of `strip` layout pixels kept below a window's scaled area of
// `layout` size, outside its scrolling. Once `client` holds both at their
// layout sizes, the strip takes its share of the one factor that fits both
// (the area, given the rest, then finds the same factor); a smaller client
// keeps the strip's own pixels.
inline int scaledStripHeight(QSize client, QSize layout, int strip)
{
    if (strip <= 0)
        return 0;
    const QSize whole(layout.width(), layout.height() + strip);
    if (client.width() < whole.width() || client.height() < whole.height())
        return strip;
    const double factor = std::min(double(client.width()) / whole.width(), double(client.height()) / whole.height());
    return int(std::lround(strip * factor));
}
