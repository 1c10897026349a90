#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <utility>

class QWidget;

// Places a window's controls at their layout values times one factor, centred
// in the client area, once that area is at least the layout's size: positions,
// sizes and pixel fonts are computed, not a bitmap stretched, so text stays
// sharp. A smaller area keeps the layout's own pixels (its scroll bars show).
// A factor of 1 gives exactly the layout's pixels.
class LayoutScale : public QObject
{
    Q_OBJECT
public:
    enum class Sizing {
        Fixed,    // the layout's rectangle, scaled
        ToText,   // a caption that sizes itself to its text: only its corner is placed
        // The same, but fitting whole it keeps within its rectangle's width:
        // its font shrinks to fit down to a size still readable, then it is cut.
        ToTextWithin,
        Picture,  // a picture box: its picture is fitted to the scaled box
    };

    explicit LayoutScale(QSize layout, QObject *parent = nullptr);

    // The client area the controls are laid out in.
    void setArea(QSize area);

    // The layout's columns [left, right) that hold what is shown: when scaled,
    // they are centred across the area (the factor still comes from the whole
    // layout); at a factor of 1 nothing moves. `extent`, in layout pixels, is
    // how far right and down what is shown reaches; fitting whole, the factor
    // comes from it where it is larger than the layout. Cleared: the whole layout.
    void setShownSpan(int left, int right, QSize extent = {});
    void clearShownSpan();

    // Full screen and the room's screen: once the area holds the layout,
    // what is shown fits it whole, a board larger than the layout at a factor
    // below 1 if need be. Off, a larger board scrolls as the layout's does.
    void setFitWhole(bool fit);
    bool fitsWhole() const { return m_fitWhole; }

    qreal factor() const { return m_factor; }
    QPoint offset() const { return m_offset; }

    // Takes `control` in with its layout rectangle and the font's pixel size in
    // layout pixels (0 leaves the font alone) and places it now. A font set on
    // it later by other code is taken as a layout size and scaled too; so is a
    // picture put into a picture box.
    void add(QWidget *control, const QRect &layout, int fontPixels, Sizing sizing = Sizing::Fixed);

    // Gives `control` (already added) a new font size in layout pixels and
    // places it. A font set directly is taken as one too, but only when it
    // differs from the size shown, which a layout size that scales to the
    // shown size does not.
    void setFontPixels(QWidget *control, int layoutPixels);
    // Shows `control` (already added) at `pixels` for now: a size fitted to
    // what it holds, not a layout size. Its next placing scales it again.
    void showAtPixels(QWidget *control, int pixels);

    // The rectangle and font size of layout values under the current factor.
    QRect map(const QRect &layout) const;
    int mapPixels(int layoutPixels) const;

    // Places every control again.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QRect layout;
        int fontPixels = 0;
        Sizing sizing = Sizing::Fixed;
        int appliedPixels = 0;
        QPixmap source;          // the picture as its owner set it
        qint64 appliedKey = 0;   // the fitted copy this object put in
        bool fitPending = false; // resized while hidden: fitted before its next paint
    };

    void place(QWidget *control, Entry &entry);
    // A smaller font for a text wider than `width`, down to a readable size.
    void fitWidth(QWidget *control, Entry &entry, int width);
    void follow();

    QSize m_layout;
    QSize m_area;
    std::optional<std::pair<int, int>> m_span;
    QSize m_extent;
    bool m_fitWhole = false;
    qreal m_factor = 1;
    QPoint m_offset;
    // QObject keys: a control being destroyed is no longer a QWidget.
    QHash<const QObject *, Entry> m_entries;
};
