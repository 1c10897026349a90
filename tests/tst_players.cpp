// The players' server with real WebSocket clients: joining, the rule through
// the network, and every limit a phone on an open network is held to.

#include "DelayProxy.h"
#include "PlayersFixture.h"

#include "players/HostAddresses.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

// Runs the players' server against real sockets on this machine and checks both ends: what a phone
// is told, and what the server, the buzzer and the game hold. Apart from the last two, the tests
// build a PlayersFixture of their own, so nothing carries over between them. Phones join with a
// code and a team, a question is opened, then the buttons, and only after that does a press count.
// Messages cross a socket, so a test waits for a phone's status or polls the server's state before
// its next step; pressing sooner would make a false start.
class TestPlayers : public QObject
{
    Q_OBJECT

private slots:
    // The page is served at its bare path and with a query, its script at one name; the other rows
    // must get a plain 404.
    void onlyThePageAndItsScript_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("the page") << QByteArray("GET") << "/" << 200 << QByteArray("text/html; charset=utf-8")
                                  << QByteArray("<meta charset=\"utf-8\">");
        // The query must not change which page is found. The Cyrillic needle is compared as UTF-8
        // bytes, so it also shows that the body is in the charset its type names.
        QTest::newRow("the page, with the code") << QByteArray("GET") << "/?code=4821" << 200
                                                 << QByteArray("text/html; charset=utf-8") << QByteArray("Ответить");
        QTest::newRow("its script") << QByteArray("GET") << "/buttons.js" << 200
                                    << QByteArray("text/javascript; charset=utf-8") << QByteArray("pointerdown");
        // These rows leave the body unchecked: an empty needle is found in whatever comes back.
        QTest::newRow("nothing else") << QByteArray("GET") << "/index.html" << 404 << QByteArray("text/plain")
                                      << QByteArray();
        QTest::newRow("no listing") << QByteArray("GET") << "/players/" << 404 << QByteArray("text/plain")
                                    << QByteArray();
        QTest::newRow("no climbing") << QByteArray("GET") << "/../../etc/passwd" << 404 << QByteArray("text/plain")
                                     << QByteArray();
        // The same path answers GET with 200, so the 404 here can come only from the method.
        QTest::newRow("no other method") << QByteArray("POST") << "/" << 404 << QByteArray("text/plain")
                                         << QByteArray();
    }

    void onlyThePageAndItsScript()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        PlayersFixture f;
        QVERIFY(f.port);
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(f.port).arg(path)));
        // The body "x" goes with GET rows too. The reply is declared after the manager and so is
        // destroyed before it, which keeps the manager from deleting it a second time.
        std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, QByteArray("x")));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        // QTEST compares with the column of that name in the current row, so status and type need
        // no QFETCH.
        QTEST(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), "status");
        QTEST(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), "type");
        QFETCH(QByteArray, contains);
        QVERIFY(reply->readAll().contains(contains));
    }

    // Follows one phone through the two steps of joining: the code brings a welcome with the teams
    // and a token, then the choice of a team is confirmed in a "teams" message.
    void joiningAsksTheCodeThenTheTeam()
    {
        PlayersFixture f;
        PhoneClient &p = f.phone();
        QVERIFY(p.open());
        p.hello(PlayersFixture::code);
        const QJsonObject welcome = p.last("welcome");
        QCOMPARE(welcome.value("teams").toVariant().toStringList(),
                 (QStringList{QStringLiteral("Совы"), QStringLiteral("Ежи"), QStringLiteral("Лисы")}));
        // Empty means that the code was accepted but the phone has yet to choose.
        QCOMPARE(welcome.value("team").toString(), QString());
        // The token is what a phone hands back in a later hello to get its place again, see
        // reconnectionKeepsTheTeam.
        QCOMPARE(welcome.value("token").toString().size(), 32);
        // A team that is not one of the game's is not taken.
        p.choose(QStringLiteral("Волки"));
        // Sent without waiting for an answer to the first choice; one socket keeps the order, so
        // the unknown team is dealt with before this one.
        p.choose(QStringLiteral("Ежи"));
        QCOMPARE(p.last("teams").value("team").toString(), QStringLiteral("Ежи"));
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        QCOMPARE(f.players.server().phones()[0].team, QStringLiteral("Ежи"));
        QVERIFY(p.statusIs(QStringLiteral("Ждите вопроса")));
        // The game's teams change: a phone whose team is gone chooses again.
        f.game.setTeams({QStringLiteral("Совы")});
        // The change reaches the phone over the network, hence the polling. Once the shorter list
        // is there, the phone's team must already be empty, as Ежи is not on it.
        QTRY_COMPARE(p.last("teams", 0).value("teams").toArray().size(), 1);
        QCOMPARE(p.last("teams").value("team").toString(), QString());
    }

    // Each gets its closing, and the game goes on for a phone that plays by the rules.
    void badPhonesAreClosed_data()
    {
        // "what" picks the branch that misbehaves, "closing" is the WebSocket close code expected,
        // 0 for not checked. The 1000s are the protocol's own codes; the 4000s are the range left
        // to applications.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("closing");
        QTest::newRow("a wrong code") << "wrong code" << 4003;
        QTest::newRow("no code at all") << "no code" << 4003;
        QTest::newRow("a press before the code") << "press first" << 1008;
        QTest::newRow("garbage") << "garbage" << 1007;
        QTest::newRow("not an object") << "array" << 1007;
        QTest::newRow("a binary frame") << "binary" << 1003;
        QTest::newRow("a frame over 1 KB") << "oversize" << 1009;
        // Closed with frames of its own still unread, its closing frame may be
        // lost to the connection's reset: that it is closed is what counts.
        QTest::newRow("more than 20 messages a second") << "flood" << 0;
    }

    // A good phone joins first and stays throughout, so that after the bad one is closed the test
    // can play a question with it.
    void badPhonesAreClosed()
    {
        QFETCH(QString, what);
        PlayersFixture f;
        PhoneClient &good = f.joined(QStringLiteral("Совы"));
        PhoneClient &bad = f.phone();
        QVERIFY(bad.open());
        if (what == "wrong code") {
            bad.hello(QStringLiteral("1111"));
        } else if (what == "no code") {
            bad.send({{"t", "hello"}});
        } else if (what == "press first") {
            bad.press();
        } else if (what == "garbage") {
            // Cut off in the middle of a string, so it does not parse; the array below does parse
            // but is no object. Both end in 1007.
            bad.socket.sendTextMessage(QStringLiteral("{\"t\":\"hel"));
        } else if (what == "array") {
            bad.socket.sendTextMessage(QStringLiteral("[1,2,3]"));
        } else if (what == "binary") {
            // The right code first, and its welcome awaited: otherwise the closing could be for
            // the missing code and not for the binary frame.
            bad.hello(PlayersFixture::code);
            QVERIFY(!bad.last("welcome").isEmpty());
            bad.socket.sendBinaryMessage(QByteArray(10, 'x'));
        } else if (what == "oversize") {
            bad.hello(PlayersFixture::code);
            QVERIFY(!bad.last("welcome").isEmpty());
            // The letter takes two bytes in UTF-8, so the team alone is 2200 bytes, well over
            // 1024.
            bad.send({{"t", "team"}, {"team", QString(1100, u'я')}});
        } else if (what == "flood") {
            bad.hello(PlayersFixture::code, QString(), QStringLiteral("Ежи"));
            QVERIFY(!bad.last("welcome").isEmpty());
            // 25 presses in a tight loop fall within one second and pass the limit of 20.
            for (int i = 0; i < 25; ++i)
                bad.press();
        }
        QVERIFY(bad.waitClosed());
        QFETCH(int, closing);
        if (closing > 0)
            QCOMPARE(bad.closeCode, closing);
        // Just the good phone is left; the server may notice the end of the other a little after
        // the client does, so this is polled.
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        // Nothing a bad phone sent scored or pressed.
        QCOMPARE(f.game.scores(), (QList<qint64>{0, 0, 0}));
        QVERIFY(f.open());
        QVERIFY(f.players.buzzer().openButtons());
        QVERIFY(good.statusIs(QStringLiteral("Жмите!")));
        good.press();
        QVERIFY(good.statusIs(QStringLiteral("Вы первые!")));
    }

    // A press while the question is open but the buttons are not locks the phone for a time, and
    // opening the buttons does not lift the lock.
    void anEarlyPressLocksThatPhone()
    {
        PlayersFixture f;
        PhoneClient &owl = f.joined(QStringLiteral("Совы"));
        PhoneClient &hog = f.joined(QStringLiteral("Ежи"));
        QVERIFY(f.open());
        QVERIFY(owl.statusIs(QStringLiteral("Ждите вопроса")));
        owl.press();
        // The status carries what is left of the lock. The steps down to the owl's second press
        // must fit in that time, or the press would count.
        QTRY_VERIFY(owl.last("status", 0).value("lock").toInt() > 900);
        QVERIFY(f.players.buzzer().openButtons());
        QVERIFY(owl.statusIs(QStringLiteral("Жмите!")));
        QVERIFY(owl.last("status").value("lock").toInt() > 0);
        // Locked, the owl's press does not count; the hedgehog's does.
        owl.press();
        // The owl sends first, so if its lock were ignored it would probably lead. The order must
        // hold the hedgehog alone: a locked press is left out, not placed second.
        hog.press();
        QVERIFY(hog.statusIs(QStringLiteral("Вы первые!")));
        QVERIFY(owl.statusIs(QStringLiteral("Отвечает: Ежи")));
        QCOMPARE(f.players.buzzer().orderText(), QStringLiteral("1. Ежи"));
    }

    // Sent 5 ms apart over the same network: decided in that order, the
    // second shown with its lag; right closes the buttons for everyone.
    void twoPressesFiveMillisecondsApart()
    {
        PlayersFixture f;
        PhoneClient &owl = f.joined(QStringLiteral("Совы"));
        PhoneClient &hog = f.joined(QStringLiteral("Ежи"));
        // The argument counts from zero: 2 opens a question worth 300, as the scores below show,
        // and 1 in aWrongAnswerReopensForTheOthers one worth 200.
        QVERIFY(f.open(2));
        QVERIFY(f.players.buzzer().openButtons());
        // Both phones must have seen the buttons open before either presses, or a press could be
        // taken for a false start.
        QVERIFY(hog.statusIs(QStringLiteral("Жмите!")));
        QVERIFY(owl.statusIs(QStringLiteral("Жмите!")));
        hog.press();
        // Fires while the wait below runs the event loop. A precise timer keeps to the
        // millisecond, which matters with a gap of 5.
        QTimer::singleShot(5, Qt::PreciseTimer, &owl, [&owl] { owl.press(); });
        QVERIFY(owl.statusIs(QStringLiteral("Отвечает: Ежи")));
        QTRY_COMPARE(f.players.buzzer().order().size(), 2);
        // Teams are numbered in the game's order from 0: Совы 0, Ежи 1, Лисы 2.
        QCOMPARE(f.players.buzzer().order()[0].team, 1);
        // In microseconds: the 5 ms gap should come out near 5,000, and one millisecond is allowed
        // for jitter.
        QVERIFY(f.players.buzzer().order()[1].after >= 4'000);
        QVERIFY(f.players.buzzer().judge(true));
        QCOMPARE(f.game.scores(), (QList<qint64>{0, 300, 0}));
        QVERIFY(owl.statusIs(QStringLiteral("Кнопки закрыты")));
        QVERIFY(hog.statusIs(QStringLiteral("Кнопки закрыты")));
    }

    // The owl's phone is 60 ms away each way, the hedgehog's next to the
    // server. The owl presses first, the hedgehog 30 ms later: the hedgehog's
    // press arrives first, the owl's is counted as made 60 ms before it
    // arrived, and the owl answers.
    void delayCompensation()
    {
        PlayersFixture f;
        DelayProxy slow(f.port, 60);
        // Only the owl goes through the proxy; the hedgehog connects straight to the server's
        // port.
        PhoneClient &owl = f.phone(slow.serverPort());
        QVERIFY(!owl.join(PlayersFixture::code, QStringLiteral("Совы")).isEmpty());
        PhoneClient &hog = f.joined(QStringLiteral("Ежи"));
        QTRY_COMPARE(f.players.server().phones().size(), 2);
        // The owl's join has finished before the hedgehog's starts, so the owl is the first in the
        // list.
        const int owlId = f.players.server().phones()[0].id;
        // Pings every quarter second: the median settles on the owl's delay.
        QTRY_VERIFY_WITH_TIMEOUT(f.players.buzzer().compensation(owlId) >= 55'000, 10'000);
        // Microseconds again: 60 ms each way makes a round trip of 120 ms, and half of that is
        // 60,000, inside the 55,000 to 75,000 accepted here.
        QVERIFY(f.players.buzzer().compensation(owlId) <= 75'000);
        QVERIFY(f.open());
        QVERIFY(f.players.buzzer().openButtons());
        QVERIFY(hog.statusIs(QStringLiteral("Жмите!")));
        QVERIFY(owl.statusIs(QStringLiteral("Жмите!")));
        owl.press();
        // Counting from the owl's press: it arrives at about 60 ms and is dated back to about 0,
        // while the hedgehog's is made and arrives at about 30. Even with the lowest compensation
        // accepted, 55 ms, the owl's counts as made at 5 and still wins. The server therefore
        // cannot settle on the hedgehog the moment its press arrives.
        QTimer::singleShot(30, Qt::PreciseTimer, &hog, [&hog] { hog.press(); });
        QVERIFY(owl.statusIs(QStringLiteral("Вы первые!")));
        QVERIFY(hog.statusIs(QStringLiteral("Отвечает: Совы")));
        QCOMPARE(f.players.buzzer().order()[0].team, 0);
    }

    // A wrong verdict takes the question's value from the team, shuts its buttons and opens them
    // again for the others, with a new order.
    void aWrongAnswerReopensForTheOthers()
    {
        PlayersFixture f;
        PhoneClient &owl = f.joined(QStringLiteral("Совы"));
        PhoneClient &hog = f.joined(QStringLiteral("Ежи"));
        QVERIFY(f.open(1));
        QVERIFY(f.players.buzzer().openButtons());
        QVERIFY(owl.statusIs(QStringLiteral("Жмите!")));
        owl.press();
        QVERIFY(owl.statusIs(QStringLiteral("Вы первые!")));
        QVERIFY(f.players.buzzer().judge(false));
        QVERIFY(owl.statusIs(QStringLiteral("Кнопки закрыты")));
        QVERIFY(hog.statusIs(QStringLiteral("Жмите!")));
        // The owl presses first again, but its buttons are closed, so the press must not show up
        // in the order.
        owl.press();
        hog.press();
        QVERIFY(hog.statusIs(QStringLiteral("Вы первые!")));
        QVERIFY(owl.statusIs(QStringLiteral("Отвечает: Ежи")));
        QCOMPARE(f.players.buzzer().orderText(), QStringLiteral("1. Ежи"));
        // Undo takes the verdict back with its score.
        QCOMPARE(f.game.scores(), (QList<qint64>{-200, 0, 0}));
        // The undo is made on the game, yet the buzzer must follow: the owl is back as the one
        // answering, although the hedgehog has pressed since.
        f.game.undo();
        QCOMPARE(f.game.scores(), (QList<qint64>{0, 0, 0}));
        QVERIFY(owl.statusIs(QStringLiteral("Вы первые!")));
    }

    // The same phone, its connection lost, or the program started again.
    void reconnectionKeepsTheTeam()
    {
        PlayersFixture f;
        PhoneClient &first = f.phone();
        const QString token = first.join(PlayersFixture::code, QStringLiteral("Лисы"));
        QVERIFY(!token.isEmpty());
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        const int id = f.players.server().phones()[0].id;
        QVERIFY(f.open());
        first.press();  // a false start: the lock stays with the phone
        QTRY_VERIFY(f.players.buzzer().lockLeft(id) > 0);
        // Drops the connection with no closing handshake, as a lost network would.
        first.socket.abort();

        PhoneClient &again = f.phone();
        QVERIFY(again.open());
        // Token and team go with the code. The server must give back the same token and the same
        // id; the lock is looked up by id, so a new id would let a phone shed its lock by
        // reconnecting.
        again.hello(PlayersFixture::code, token, QStringLiteral("Лисы"));
        const QJsonObject welcome = again.last("welcome");
        QCOMPARE(welcome.value("team").toString(), QStringLiteral("Лисы"));
        QCOMPARE(welcome.value("token").toString(), token);
        // One phone, not two: the new connection takes over the old entry.
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        QCOMPARE(f.players.server().phones()[0].id, id);
        QVERIFY(f.players.buzzer().lockLeft(id) > 0);
        QVERIFY(again.last("status").value("lock").toInt() > 0);

        // A new program on the same code: the phone's token and team bring it back.
        f.players.stop();
        QVERIFY(again.waitClosed());
        // Set up before the start so that the signal cannot be missed.
        QSignalSpy listening(&f.players.server(), &PlayersServer::listening);
        f.players.start(PlayersFixture::code, f.port);
        QVERIFY(listening.wait(5000));
        // A server that finds its port taken moves to a higher one, see theNextFreePort. Phones
        // would look for it at the old address, so a restart has to get the same port back.
        QCOMPARE(f.players.server().port(), f.port);
        PhoneClient &restarted = f.phone();
        QVERIFY(restarted.open());
        restarted.hello(PlayersFixture::code, token, QStringLiteral("Лисы"));
        QCOMPARE(restarted.last("welcome").value("team").toString(), QStringLiteral("Лисы"));
        QVERIFY(restarted.statusIs(QStringLiteral("Ждите вопроса")));
    }

    // Three reasons for closing, told apart by code: dropped by the host 4001, the room's code
    // changed 4002, a wrong code 4003.
    void newCodeAndDisconnectDropPhones()
    {
        PlayersFixture f;
        PhoneClient &owl = f.joined(QStringLiteral("Совы"));
        PhoneClient &hog = f.joined(QStringLiteral("Ежи"));
        QTRY_COMPARE(f.players.server().phones().size(), 2);
        // The owl joined first, so it is the first in the list; the closing awaited on its own
        // socket confirms it.
        f.players.server().drop(f.players.server().phones()[0].id);
        QVERIFY(owl.waitClosed());
        QCOMPARE(owl.closeCode, 4001);
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        f.players.setCode(QStringLiteral("7777"));
        QVERIFY(hog.waitClosed());
        QCOMPARE(hog.closeCode, 4002);
        // The old code does not stop the connection from opening; the refusal comes with the
        // hello.
        PhoneClient &old = f.phone();
        QVERIFY(old.open());
        old.hello(PlayersFixture::code);
        QVERIFY(old.waitClosed());
        QCOMPARE(old.closeCode, 4003);
        PhoneClient &fresh = f.phone();
        QVERIFY(!fresh.join(QStringLiteral("7777"), QStringLiteral("Ежи")).isEmpty());
    }

    void sixtyFourPhonesAndNoMore()
    {
        PlayersFixture f;
        for (int i = 0; i < 64; ++i) {
            PhoneClient &p = f.phone();
            QVERIFY(p.open());
            // Spreads the phones over the three teams as 22, 21 and 21. Phone 10 has 10 % 3 = 1
            // and so is in Ежи. The welcomes are awaited in a second loop, so the joins overlap.
            p.hello(PlayersFixture::code, QString(), f.game.names()[i % 3]);
        }
        for (auto &p : f.phones)
            QVERIFY(!p->last("welcome").isEmpty());
        QTRY_COMPARE(f.players.server().phones().size(), 64);
        PhoneClient &extra = f.phone();
        QVERIFY(extra.open());
        // Closed without having sent a hello: the room being full is decided before the code is
        // asked.
        QVERIFY(extra.waitClosed());
        QCOMPARE(extra.closeCode, 4004);
        QVERIFY(f.open());
        QVERIFY(f.players.buzzer().openButtons());
        f.phones[10]->press();  // of Ежи
        // The extra phone is in the fixture's list too and has to be skipped. The whole team of
        // the phone that pressed is told it is first, not just that phone.
        for (auto &p : f.phones)
            if (p.get() != &extra)
                QVERIFY(p->statusIs(p->last("welcome").value("team").toString() == QStringLiteral("Ежи")
                                        ? QStringLiteral("Вы первые!")
                                        : QStringLiteral("Отвечает: Ежи")));
        QCOMPARE(f.players.server().phones().size(), 64);
    }

    // A phone that stops reading answers no ping: it is let go, the others play on.
    void aPhoneThatStopsReading()
    {
        // Shortened so that the test need not sit out the usual time.
        RoomLimits limits;
        limits.silentMs = 800;
        PlayersFixture f(limits);
        PhoneClient &good = f.joined(QStringLiteral("Совы"));
        // A bare TCP socket, because QWebSocket answers pings by itself and could not play a phone
        // gone silent.
        QTcpSocket mute;
        mute.connectToHost(QHostAddress::LocalHost, f.port);
        QVERIFY(mute.waitForConnected(5000));
        mute.write("GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QVERIFY(mute.waitForReadyRead(5000));
        QVERIFY(mute.readAll().startsWith("HTTP/1.1 101"));
        // The hello, masked as a client's frames are; then it reads no more.
        const QByteArray hello = QStringLiteral("{\"t\":\"hello\",\"code\":\"%1\",\"team\":\"Ежи\"}")
                                     .arg(PlayersFixture::code).toUtf8();
        // 0x81 is a whole text message in one frame. The next byte is the mask flag 0x80 with the
        // length, which holds up to 125 bytes; a longer hello would need the extended length
        // field.
        QByteArray frame("\x81");
        frame.append(char(0x80 | hello.size()));
        const QByteArray mask("\x01\x02\x03\x04", 4);
        frame.append(mask);
        // The mask repeats over four bytes: byte 5, for example, is combined with mask[1].
        for (int i = 0; i < hello.size(); ++i)
            frame.append(char(hello[i] ^ mask[i % 4]));
        mute.write(frame);
        QTRY_COMPARE(f.players.server().phones().size(), 2);
        QSignalSpy left(&f.players.server(), &PlayersServer::phoneLeft);
        QVERIFY(left.wait(5000));
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        // Leaving the list is not enough: the server must also have closed the TCP connection.
        QTRY_COMPARE(mute.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(f.open());
        QVERIFY(f.players.buzzer().openButtons());
        good.press();
        QVERIFY(good.statusIs(QStringLiteral("Вы первые!")));
    }

    // A request not finished in time, or a socket that never gives the code,
    // is closed; a joined phone stays past that time.
    void unfinishedRequestsAreClosed()
    {
        RoomLimits limits;
        limits.requestMs = 600;
        PlayersFixture f(limits);
        // Joined before the two others connect, so by the time they are closed for passing the
        // limit this phone has been connected for longer than that.
        PhoneClient &good = f.joined(QStringLiteral("Совы"));
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, f.port);
        QVERIFY(slow.waitForConnected(5000));
        // The blank line that ends the headers is held back, so the server goes on waiting for the
        // rest.
        slow.write("GET / HTTP/1.1\r\nHost: x\r\n");
        // This one completes the WebSocket handshake but sends no hello; the same limit applies to
        // it.
        PhoneClient &silent = f.phone();
        QVERIFY(silent.open());
        QSignalSpy gone(&slow, &QTcpSocket::disconnected);
        QVERIFY(gone.wait(5000));
        QVERIFY(silent.waitClosed());
        QVERIFY(!good.closed);
        QVERIFY(f.open());
        QVERIFY(good.statusIs(QStringLiteral("Ждите вопроса")));
        QCOMPARE(f.players.server().phones().size(), 1);
    }

    void theNextFreePort()
    {
        PlayersFixture first;
        QVERIFY(first.port);
        Game game;
        PlayersServer second;
        QSignalSpy listening(&second, &PlayersServer::listening);
        // Asks for the very port the first server is holding.
        second.start(PlayersFixture::code, {}, first.port);
        QVERIFY(listening.wait(5000));
        QVERIFY(second.port() > first.port);
        // The port asked for counts as the first try, so the highest one possible is first.port +
        // PortsTried - 1.
        QVERIFY(second.port() < first.port + PlayersServer::PortsTried);
    }

    // No port free: said, and the room stopped from within that word, as the host's window does.
    void noFreePort()
    {
        QTcpServer taken;
        // The last port, or whoever holds it already: the room tries no other.
        QVERIFY(taken.listen(QHostAddress::Any, 65535) || taken.serverError() == QAbstractSocket::AddressInUseError);
        PlayersServer server;
        QSignalSpy failed(&server, &PlayersServer::failed);
        // Connected after the spy, so the spy records the signal first. The server has to bear
        // being stopped by a receiver of its own signal.
        connect(&server, &PlayersServer::failed, &server, [&server] { server.stop(); });
        server.start(PlayersFixture::code, {}, 65535);
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.takeFirst().at(0).toString(), QStringLiteral("Нет свободного порта"));
        QVERIFY(!server.isRunning());
        QCOMPARE(server.port(), quint16(0));
    }

    // What a phone may type: a private IPv4 network's address first, the loopback last.
    void addressesLikeliestFirst()
    {
        QStringList sorted;
        for (const QHostAddress &a : hostAddresses::likeliestFirst(
                 {QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("172.17.0.1")),
                  QHostAddress(QStringLiteral("2001:db8::5")), QHostAddress(QStringLiteral("192.168.1.20")),
                  QHostAddress(QStringLiteral("8.8.4.4"))}))
            sorted << a.toString();
        QCOMPARE(sorted, (QStringList{"192.168.1.20", "172.17.0.1", "8.8.4.4", "2001:db8::5", "127.0.0.1"}));
    }
};

// Needs an event loop for the sockets but no widgets, so it also runs where there is no display.
QTEST_GUILESS_MAIN(TestPlayers)
#include "tst_players.moc"
