#pragma once

#include <QTimer>
#include <QWidget>

#include <vector>

class Board;
class LayoutScale;
class MnemonicLabel;
class QLabel;

// The room's copy of the main window's client area: the splash, the theme
// line and the board's captions and buttons, placed at their layout values by
// a scale of its own. It holds no game: what it shows is read from the host's
// controls (text, font, place in layout pixels, shown or hidden) whenever
// they change, and its buttons have no handlers.
class BoardMirror : public QWidget
{
    Q_OBJECT
public:
    // The host's controls being mirrored and the scale that placed them.
    struct Source
    {
        const Board *board = nullptr;
        QWidget *surface = nullptr;
        QLabel *splash = nullptr;
        MnemonicLabel *themeLine = nullptr;
        const LayoutScale *scale = nullptr;
    };

    BoardMirror(const Source &source, QWidget *parent = nullptr);

    // Reads the host's controls again now (it is done by itself after every change).
    void sync();

    const std::vector<MnemonicLabel *> &captions() const { return m_captions; }
    const std::vector<QWidget *> &buttons() const { return m_buttons; }
    QLabel *splash() const { return m_splash; }
    MnemonicLabel *themeLine() const { return m_themeLine; }
    LayoutScale *scale() const { return m_scale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed
    {
        QRect layout;
        int fontPixels = 0;
    };
    // `copy` placed, sized and shown as `source` is, in layout pixels.
    void follow(QWidget *source, QWidget *copy, Placed &placed, int sizing);
    QRect layoutOf(const QRect &shown) const;
    int layoutPixels(int shown) const;
    void watch(QWidget *source);

    Source m_source;
    LayoutScale *m_scale;
    QLabel *m_splash;
    MnemonicLabel *m_themeLine;
    Placed m_themePlaced;
    std::vector<MnemonicLabel *> m_captions;
    std::vector<QWidget *> m_buttons;
    std::vector<Placed> m_captionPlaces;
    std::vector<Placed> m_buttonPlaces;
    QTimer m_pending;  // coalesces the host's changes into one reading
};
