// What the host and the room see on two screens of different sizes: run once
// with the host's screen 1920 × 1080 and the room's 1366 × 768 (screens.json),
// once the other way round (screens-small-first.json).

#include "NewGameDriver.h"
#include "TeamGame.h"

#include "ui/RoomWindow.h"
#include "ui/TwoScreens.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
QAction *item(MainWindow &main, const char *name)
{
    return child<QAction>(&main, name);
}

RoomWindow *roomOn(TeamGame &g)
{
    item(g.main, "TwoScreens")->trigger();
    RoomWindow *room = g.main.twoScreens().room();
    if (room && !QTest::qWaitForWindowExposed(room))
        qWarning("the room's window was not exposed");
    return room;
}

// The names of the program's windows still shown.
QStringList shownWindows()
{
    QStringList shown;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible())
            shown << w->title();
    }
    return shown;
}

}

class TestRoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        qInfo("the host's screen %dx%d", QGuiApplication::primaryScreen()->size().width(),
              QGuiApplication::primaryScreen()->size().height());
    }

    // "Выход" with the room's window on the other screen: no window of the
    // program is left, so the program ends.
    void exitClosesEveryWindow()
    {
        TeamGame g({QStringLiteral("Совы")});
        RoomWindow *room = roomOn(g);
        QVERIFY(room);
        QVERIFY(room->isVisible());
        item(g.main, "N3")->trigger();
        QVERIFY(!g.main.twoScreens().room());
        QCOMPARE(shownWindows(), QStringList());
    }

};

QTEST_MAIN(TestRoom)
#include "tst_room.moc"
