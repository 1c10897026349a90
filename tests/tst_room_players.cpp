// The players' buttons on the room's screen, on two screens of different
// sizes (the room's 1366 × 768, then 1920 × 1080): the QR code and the address
// while the host's "Кнопки игроков" window is open, the address in a free
// corner of the board otherwise, and the line saying the buttons are open
// and who answers.

#include "TeamGame.h"

#include "ui/PlayersHost.h"
#include "ui/PlayersWindow.h"
#include "ui/QrCodeView.h"
#include "ui/RoomPlayers.h"
#include "ui/RoomWindow.h"
#include "ui/ScoreStrip.h"
#include "ui/TwoScreens.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>

namespace {
QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Every control of the board the room sees, where the room's window has it.
QList<QRect> boardControls(const RoomWindow &room)
{
    QList<QRect> shown;
    for (QPushButton *b : room.board()->buttons())
        if (b->isVisible())
            shown << inWindow(b);
    for (QWidget *c : room.board()->captions())
        if (c->isVisible())
            shown << inWindow(c);
    if (room.board()->themeLine()->isVisible())
        shown << inWindow(room.board()->themeLine());
    return shown;
}
}

class TestRoomPlayers : public QObject
{
    Q_OBJECT

    static RoomWindow *roomOn(TeamGame &g)
    {
        child<QAction>(&g.main, "TwoScreens")->trigger();
        RoomWindow *room = g.main.twoScreens().room();
        if (room && !QTest::qWaitForWindowExposed(room))
            qWarning("the room's window was not exposed");
        return room;
    }
    static bool buttonsOn(PlayersHost &host)
    {
        QSignalSpy listening(&host.players().server(), &PlayersServer::listening);
        host.window()->setOn(true);
        return listening.wait(5000);
    }

private slots:
    // Opened before or after the room's window, the players' window puts the code on the room's screen.
    void theRoomIsInvited_data()
    {
        QTest::addColumn<bool>("roomFirst");
        QTest::newRow("the room's window first") << true;
        QTest::newRow("the players' window first") << false;
    }

    void theRoomIsInvited()
    {
        QFETCH(bool, roomFirst);
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        PlayersHost &host = g.main.players();
        RoomWindow *room = roomFirst ? roomOn(g) : nullptr;
        host.action()->trigger();
        QVERIFY(buttonsOn(host));
        if (!roomFirst)
            room = roomOn(g);
        QVERIFY(room && room->players());
        RoomPlayers &shown = *room->players();
        QVERIFY(shown.invitation()->isVisible());
        QCOMPARE(shown.invitation()->geometry(), room->rect());
        // The code the phones scan, with the room code, and large: over half the screen's height.
        const QString scan = host.window()->qrView()->text();
        QVERIFY(scan.endsWith(QStringLiteral("?code=") + PlayersWindow::storedCode()));
        QCOMPARE(shown.qrView()->text(), scan);
        QVERIFY(!shown.qrView()->code().isNull());
        QVERIFY2(shown.qrView()->height() * 2 > room->height(), qPrintable(QString::number(shown.qrView()->height())));
        QVERIFY(room->rect().contains(inWindow(shown.qrView())));
        // The address to type, readable from the back: a twentieth of the screen's height at least.
        QCOMPARE(shown.inviteAddress()->text(), host.window()->addresses().value(0));
        QVERIFY(shown.inviteAddress()->font().pixelSize() * 20 >= room->height());
        QVERIFY(room->rect().contains(inWindow(shown.inviteAddress())));
        QVERIFY(shown.inviteAddress()->fontMetrics().horizontalAdvance(shown.inviteAddress()->text())
                <= shown.inviteAddress()->width());
        QVERIFY(!shown.corner()->isVisible());

        // The window closed: the board again, the address in a corner of it.
        host.window()->close();
        QVERIFY(!shown.invitation()->isVisible());
        QTRY_VERIFY(shown.corner()->isVisible());
        QCOMPARE(shown.corner()->text(), host.window()->addresses().value(0) + QStringLiteral("\nКод комнаты: ")
                                             + PlayersWindow::storedCode());
        const QRect corner = inWindow(shown.corner());
        QVERIFY(inWindow(room->boardPage()).contains(corner));
        const QList<QRect> controls = boardControls(*room);
        QVERIFY(!controls.isEmpty());
        for (const QRect &control : controls)
            QVERIFY2(!control.intersects(corner), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                                 .arg(control.x()).arg(control.y())
                                                                 .arg(control.width()).arg(control.height())));
        QVERIFY(shown.corner()->font().pixelSize() >= 14);
        QVERIFY(shown.corner()->fontMetrics().size(0, shown.corner()->text()).width() <= shown.corner()->width());

        // Turned off: nothing of the buttons on the room's screen.
        host.window()->setOn(false);
        QVERIFY(!shown.corner()->isVisible());
        host.action()->trigger();
        QVERIFY(!shown.invitation()->isVisible());
    }

    // The room reads that the buttons are open, then who answers, on a line
    // of its own: the question's page gives it the height, covering nothing.
    void theRoomReadsWhoAnswers()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        PlayersHost &host = g.main.players();
        QVERIFY(buttonsOn(host));
        RoomWindow *room = roomOn(g);
        QVERIFY(room && room->players());
        QLabel *line = room->players()->line();
        QVERIFY(g.whileOpen(g.button(0), [&] {
            QVERIFY(!line->isVisible());
            const int pageHeight = room->currentPage()->height();
            QVERIFY(host.players().buzzer().openButtons());
            QVERIFY(line->isVisible());
            QCOMPARE(line->text(), QStringLiteral("Кнопки открыты"));
            QCOMPARE(host.players().pressKey(1), Buzzer::Press::Counted);
            QTRY_COMPARE(line->text(), QStringLiteral("Отвечает: Ежи"));
            QTRY_COMPARE(room->currentPage()->height(), pageHeight - line->height());
            QVERIFY(!inWindow(room->currentPage()).intersects(inWindow(line)));
            QVERIFY(!inWindow(room->strip()).intersects(inWindow(line)));
            QVERIFY(line->font().pixelSize() >= room->height() / 16);
            QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
            QVERIFY(host.players().buzzer().judge(true));
            QVERIFY(!line->isVisible());
            g.form().Button1->click();
        }));
        QCOMPARE(g.game().scores(), (QList<qint64>{0, 100}));
        QVERIFY(!line->isVisible());
    }
};

QTEST_MAIN(TestRoomPlayers)
#include "tst_room_players.moc"
