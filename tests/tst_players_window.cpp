// "Кнопки игроков…" in the host's program: the window, its QR code and
// phones, and the question window's row, with a real phone on the socket.

#include "PhoneClient.h"
#include "TeamGame.h"

#include "players/Addresses.h"
#include "players/PlayersModule.h"
#include "ui/PlayersHost.h"
#include "ui/PlayersPanel.h"
#include "ui/PlayersWindow.h"
#include "ui/QrCodeView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLibrary>
#include <QScopeGuard>
#include <QTreeWidget>

// Checks the players' window and the row it adds to the question window by working the real
// controls and reading back labels, scores and what a phone sees. A test that turns the buttons on
// sets up its spy on PlayersServer first, then switches on and waits for the signal, since the
// port can be read once the server listens. The phone joins with that port and the window's code.
// The module test moves the library's path, which the whole process shares, and puts it back. The
// last test compares page addresses with no game at all.
class TestPlayersWindow : public QObject
{
    Q_OBJECT

private slots:
    void theWindowShowsWhereToJoin()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        PlayersHost &host = g.main.players();
        host.action()->trigger();
        PlayersWindow *w = host.window();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Кнопки игроков"));
        QCOMPARE(w->onBox()->text(), QStringLiteral("Кнопки на телефонах"));
        QCOMPARE(w->addressLabel()->text(), QStringLiteral("Кнопки выключены"));
        const QString code = w->codeLabel()->text();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(code).hasMatch());
        // The code is kept: the same after the program starts again.
        QCOMPARE(PlayersWindow::storedCode(), code);

        // The spy has to exist before the click. wait() counts signals that arrive while it runs,
        // so the test also needs the server to report from the event loop, after click() has
        // returned.
        QSignalSpy listening(&host.players().server(), &PlayersServer::listening);
        w->onBox()->click();
        QVERIFY(listening.wait(5000));
        const quint16 port = host.players().server().port();
        // A port above the default passes too, so the checks below use the port really taken.
        QVERIFY(port >= PlayersServer::DefaultPort);
        QVERIFY(w->addressLabel()->text().contains(QStringLiteral(":%1/").arg(port)));
        // The label is checked up to the port, but the QR code must carry the join code as well:
        // port 8081 and code 0042 give a text ending in ":8081/?code=0042".
        QVERIFY(w->qrView()->text().endsWith(QStringLiteral(":%1/?code=%2").arg(port).arg(code)));
        QVERIFY(!w->qrView()->code().isNull());

        PhoneClient phone(port);
        QVERIFY(!phone.join(code, QStringLiteral("Ежи")).isEmpty());
        // The row follows the join through the event loop, so it is polled for; the same goes for
        // its removal further down.
        QTRY_COMPARE(w->phoneList()->topLevelItemCount(), 1);
        QCOMPARE(w->phoneList()->topLevelItem(0)->text(0), QStringLiteral("Ежи"));
        // The row is made current before the drop button is clicked. The phone must then see its
        // own connection closed, not just vanish from the list.
        w->phoneList()->setCurrentItem(w->phoneList()->topLevelItem(0));
        w->dropButton()->click();
        QVERIFY(phone.waitClosed());
        QCOMPARE(phone.closeCode, 4001);
        QTRY_COMPARE(w->phoneList()->topLevelItemCount(), 0);

        w->newCodeButton()->click();
        QVERIFY(w->codeLabel()->text() != code);
        QCOMPARE(PlayersWindow::storedCode(), w->codeLabel()->text());
        w->onBox()->click();
        // No wait here: by the time the click returns the server must have stopped.
        QVERIFY(!host.players().server().isRunning());
        QCOMPARE(w->addressLabel()->text(), QStringLiteral("Кнопки выключены"));
    }

    // The question window grows by the row; every control above keeps its
    // place. A phone's press shows who answers; the verdict scores and undo takes it back.
    void theQuestionWindowsRow()
    {
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        // A question is played through before anything is measured, so the sizes below are those
        // of a window that has already been opened without the row.
        QVERIFY(g.play(g.button(0)));
        const QSize before = g.question.size();
        const QRect closeButton = g.form().Button1->geometry();
        const QRect memo = g.form().Memo1->geometry();
        PlayersHost &host = g.main.players();
        QSignalSpy listening(&host.players().server(), &PlayersServer::listening);
        host.window()->setOn(true);
        QVERIFY(listening.wait(5000));
        PhoneClient phone(host.players().server().port());
        QVERIFY(!phone.join(PlayersWindow::storedCode(), QStringLiteral("Совы")).isEmpty());
        QVERIFY(g.whileOpen(g.button(1), [&] {
            PlayersPanel *panel = host.panel();
            QVERIFY(panel && panel->isVisible());
            QCOMPARE(g.question.size(), QSize(before.width(), before.height() + PlayersPanel::LayoutHeight));
            QCOMPARE(g.form().Button1->geometry(), closeButton);
            QCOMPARE(g.form().Memo1->geometry(), memo);
            QVERIFY(phone.statusIs(QStringLiteral("Ждите вопроса")));
            QVERIFY(panel->openButton()->isVisible());
            // Sent to whichever widget has the focus, so the key must work from where the host's
            // focus naturally is.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            QVERIFY(phone.statusIs(QStringLiteral("Жмите!")));
            QCOMPARE(panel->answeringLabel()->text(), QStringLiteral("Кнопки открыты"));
            phone.press();
            QTRY_COMPARE(panel->answeringLabel()->text(), QStringLiteral("Отвечает: Совы"));
            QCOMPARE(panel->orderLabel()->text(), QStringLiteral("1. Совы"));
            QVERIFY(phone.statusIs(QStringLiteral("Вы первые!")));
            QCOMPARE(panel->rightButton()->text(), QStringLiteral("Совы: верно"));
            QCOMPARE(panel->wrongButton()->text(), QStringLiteral("Совы: неверно"));
            QTRY_COMPARE(QApplication::focusWidget(), panel->rightButton());
            panel->wrongButton()->click();
            // The wrong verdict takes 200 from the first team and leaves the second at 0. The
            // buttons then stand open again for the others, while the phone that answered is told
            // they are closed.
            QCOMPARE(g.game().scores(), (QList<qint64>{-200, 0}));
            QVERIFY(phone.statusIs(QStringLiteral("Кнопки закрыты")));
            QCOMPARE(panel->answeringLabel()->text(), QStringLiteral("Кнопки открыты"));
            // Undo brings back more than the score: the same team is answering again, and its
            // phone is told so.
            g.game().undo();
            QCOMPARE(g.game().scores(), (QList<qint64>{0, 0}));
            QCOMPARE(panel->answeringLabel()->text(), QStringLiteral("Отвечает: Совы"));
            QVERIFY(phone.statusIs(QStringLiteral("Вы первые!")));
            g.form().Button1->click();
        }));
        host.window()->setOn(false);
        // The question window is closed by now, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the row would show if the window did.
        QVERIFY(!host.panel()->isVisibleTo(&g.question));
        QVERIFY(g.whileOpen(g.button(2), [&] {
            QCOMPARE(g.question.size(), before);
            g.form().Button1->click();
        }));
    }

    // Without the players' module the host reads why where the address goes,
    // as when no port is free; found again, the buttons turn on.
    void saysWhenTheModuleIsMissing()
    {
        const QString path = QStringLiteral("/nonexistent/libtarvella_players.so");
        QLibrary missing(path);
        QVERIFY(!missing.load());
        // The reason is taken from a real failed load of the same path, so the expected text
        // matches whatever wording the system's loader uses.
        const QString why = QStringLiteral("не загружен модуль кнопок игроков %1: %2").arg(path, missing.errorString());
        playersModule::setPath(path);
        // A failed check returns from the test early; the guard still resets the path, or later
        // tests would run without the module.
        const auto restore = qScopeGuard([] { playersModule::setPath(QString()); });
        TeamGame g({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        PlayersHost &host = g.main.players();
        host.action()->trigger();
        PlayersWindow *w = host.window();
        QSignalSpy failed(&host.players().server(), &PlayersServer::failed);
        w->onBox()->click();
        QVERIFY(failed.wait(5000));
        // takeFirst() also empties the spy, so the size of 0 checked at the end means that the
        // second try reported no failure.
        QCOMPARE(failed.takeFirst().at(0).toString(), why);
        QCOMPARE(w->addressLabel()->text(), why);
        QVERIFY(!w->onBox()->isChecked());
        QVERIFY(!host.players().server().isRunning());
        QVERIFY(host.address().isEmpty());
        QVERIFY(w->qrView()->code().isNull());
        QVERIFY(QrCode::encode(QStringLiteral("http://10.0.0.7:8080/")).isNull());
        QVERIFY(addresses::ofThisMachine().isEmpty());

        playersModule::setPath(QString());
        QSignalSpy listening(&host.players().server(), &PlayersServer::listening);
        // The same window and server are used again: one failure must not keep the buttons off for
        // good.
        w->onBox()->click();
        QVERIFY(listening.wait(5000));
        QVERIFY(w->addressLabel()->text().startsWith(QStringLiteral("Адрес для телефонов: http://")));
        QVERIFY(!w->qrView()->code().isNull());
        QCOMPARE(failed.size(), 0);
    }

    // Columns are typed, and a bare int would not match the port's column, hence quint16(...). An
    // empty code must leave out the whole query; "0042" is text, so its zeros stay.
    void pageUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<quint16>("port");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");
        QTest::newRow("IPv4") << "192.168.1.20" << quint16(8081) << QString() << "http://192.168.1.20:8081/";
        // Without brackets the colons of the address would run into the one before the port.
        QTest::newRow("IPv6 in brackets") << "2001:db8::5" << quint16(8081) << QString() << "http://[2001:db8::5]:8081/";
        QTest::newRow("with the code") << "10.0.0.7" << quint16(8080) << "0042" << "http://10.0.0.7:8080/?code=0042";
        QTest::newRow("IPv6 with the code") << "fd00::1" << quint16(8090) << "1234" << "http://[fd00::1]:8090/?code=1234";
    }

    void pageUrl()
    {
        QFETCH(QString, address);
        QFETCH(quint16, port);
        QFETCH(QString, code);
        QFETCH(QString, url);
        QCOMPARE(addresses::pageUrl(address, port, code), url);
    }
};

QTEST_MAIN(TestPlayersWindow)
#include "tst_players_window.moc"
