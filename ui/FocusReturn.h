#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Gives the keys back to the host's window, or to the modal window over it,
// whenever another window of the program closes and leaves none of the
// program's windows active: some window managers give a closed window's
// focus to nobody, and the room's window never takes it. A window hidden by
// the window system (minimised) is left alone.
class FocusReturn : public QObject
{
    Q_OBJECT
public:
    explicit FocusReturn(QWidget *host);
    ~FocusReturn() override;

    // Now: the window that should have the keys, activated if none has them.
    void giveBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_host;
    bool m_pending = false;
};
