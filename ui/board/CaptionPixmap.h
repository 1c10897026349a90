#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

// A caption's text drawn once and blitted on every paint after, while text,
// face, colour and size stay. Qt's raster engine keeps no glyph above 64
// pixels in its cache and fills each one's outline on every paint: a large
// caption repainted costs that every time. Text at or below that size is drawn
// as it always was.
class CaptionPixmap
{
public:
    void draw(QPainter &painter, const QRect &rect, int flags, const QString &text);

    // The largest pixel size Qt's glyph cache keeps.
    static constexpr int cachedGlyphPixels = 64;

private:
    QPixmap m_pixmap;
    QString m_text;
    QFont m_font;
    QColor m_colour;
    int m_flags = 0;
};
