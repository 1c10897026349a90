#pragma once

#include <QScrollArea>
#include <QSet>

// A window's client area that scrolls by itself: the scroll range runs to the
// furthest right and bottom edge of the visible controls on its surface, and a
// scroll bar shows only while one of them reaches past the visible area.
// Controls marked uncounted (a background picture) never make it scroll.
class AutoScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit AutoScrollArea(QWidget *parent = nullptr);

    // Follows `surface` (the scrolled widget) from now on.
    void follow(QWidget *surface);
    void setUncounted(QWidget *control);

    // The furthest right and bottom edges of the visible counted controls.
    QSize extent() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Coalesced: a board of fifty controls made in one handler resizes the
    // surface once, when the event loop next runs, not once per control.
    void updateExtent();
    void applyExtent();

    QWidget *m_surface = nullptr;
    bool m_pending = false;
    // QObject pointers: a child being destroyed is no longer a QWidget.
    QSet<const QObject *> m_uncounted;
};
