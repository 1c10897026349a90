/*
 * Opens and closes the room's window as screens come and go, keeping the action's enabled and
 * checked states in step. m_room alone says whether the mode is on; the screen signals, toggle()
 * and the window's own closing all end in turnOn() or turnOff(), which emit switched() only on a
 * real change.
 */
#include "ui/TwoScreens.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

TwoScreens::TwoScreens(QWidget *host, QAction *action, const RoomWindow::Parts &parts, QObject *parent)
    : QObject(parent), m_host(host), m_action(action), m_parts(parts)
{
    connect(qApp, &QGuiApplication::screenAdded, this, [this] { followScreens(QGuiApplication::screens()); });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *gone) {
        QList<QScreen *> screens = QGuiApplication::screens();
        // The screen being removed may still be listed while this signal runs.
        screens.removeAll(gone);
        followScreens(screens);
    });
    followScreens(QGuiApplication::screens());
}

TwoScreens::~TwoScreens() = default;

QScreen *TwoScreens::otherScreen(const QScreen *host, const QList<QScreen *> &screens)
{
    for (QScreen *screen : screens) {
        if (screen != host)
            return screen;
    }
    return nullptr;
}

void TwoScreens::followScreens(const QList<QScreen *> &screens)
{
    // Stored first, because turnOn() picks its screen from this list.
    m_screens = screens;
    m_action->setEnabled(screens.size() >= 2);
    // Its screen gone, the room's window may have been moved onto the host's.
    if (m_room && (screens.size() < 2 || !screens.contains(m_room->screen()) || m_room->screen() == m_host->screen()))
        turnOff();
}

void TwoScreens::toggle()
{
    if (m_room)
        turnOff();
    else
        turnOn();
}

void TwoScreens::turnOn()
{
    QScreen *screen = otherScreen(m_host->screen(), m_screens);
    if (m_room || !screen || m_screens.size() < 2)
        return;
    m_room = std::make_unique<RoomWindow>(m_parts);
    // Closed by the window manager: the game goes on in the host's window.
    connect(m_room.get(), &RoomWindow::closedByUser, this, [this] {
        // Deferred to the event loop, since turnOff() destroys the window that is still emitting
        // this signal.
        QTimer::singleShot(0, this, [this] { turnOff(); });
    });
    m_room->showOn(screen);
    m_action->setChecked(true);
    emit switched();
}

void TwoScreens::turnOff()
{
    if (!m_room)
        return;
    // Reset before the signal, so listeners find isOn() false.
    m_room.reset();
    m_action->setChecked(false);
    emit switched();
}
