#pragma once

#include "ui/RoomWindow.h"

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QScreen;

// "Два экрана": the room's window on the screen the host's window is not on,
// while the desktop has two screens or more. The command is enabled only
// then; a screen unplugged under the room's window, or the window closed by
// the window manager, puts everything back on one screen.
class TwoScreens : public QObject
{
    Q_OBJECT
public:
    TwoScreens(QWidget *host, QAction *action, const RoomWindow::Parts &parts, QObject *parent = nullptr);
    ~TwoScreens() override;

    bool isOn() const { return bool(m_room); }
    void toggle();
    void turnOn();
    void turnOff();
    RoomWindow *room() const { return m_room.get(); }
    // The host's question window, for the room's windows from now on.
    void setHostQuestion(QuestionWindow *question) { m_parts.question = question; }

    // The desktop's screens now: what screenAdded and screenRemoved lead to.
    void followScreens(const QList<QScreen *> &screens);
    // The first of `screens` that is not `host`'s; null when there is none.
    static QScreen *otherScreen(const QScreen *host, const QList<QScreen *> &screens);

signals:
    // On or off: the host's window shows the open question for its new role.
    void switched();

private:
    QWidget *m_host;
    QAction *m_action;
    RoomWindow::Parts m_parts;
    QList<QScreen *> m_screens;
    std::unique_ptr<RoomWindow> m_room;
};
