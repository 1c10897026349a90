#pragma once

#include <QObject>
#include <QPointer>

class LayoutScale;
class QFont;
class QPlainTextEdit;
class QScrollBar;

// A text box's font fitted to what it holds while its window is scaled (full
// screen, the room's screen): as large as shows the whole text, from its
// scaled size down to the least size read from the back of a room
// (look::leastReadablePixels of the window's height). Below that the text is
// cut: the host's box scrolls, and the room's follows the host's scrolling.
class FittedText : public QObject
{
public:
    // `box`, already added to `scale` with a font of `layoutPixels`.
    FittedText(QPlainTextEdit *box, LayoutScale &scale, int layoutPixels);

    // Fits the font to the box's text and size now. At a factor of 1 the
    // scale's own font stays, and nothing is cut.
    void fit();
    // The text, fitted, still does not show whole.
    bool isCut() const { return m_cut; }
    // This box scrolls as `leader` does, in proportion to each one's range.
    void follow(QScrollBar *leader);

    // How tall `box`'s text is in `font`, wrapped at `width` (the box's content
    // width), down to its last line that is not blank; counted as far as
    // just past `limit`.
    static int textHeight(const QPlainTextEdit *box, const QFont &font, int width, int limit);

private:
    bool fits(int pixels) const;
    void followLeader();

    QPlainTextEdit *m_box;
    LayoutScale &m_scale;
    int m_layoutPixels;
    bool m_cut = false;
    QPointer<QScrollBar> m_leader;
};
