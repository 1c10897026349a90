// The phones' page in a real browser (Debian's chromium, headless): loaded
// from the program's server, it joins with the room code, chooses a team,
// presses, reads its status lines and rejoins by itself.

#include "Chromium.h"
#include "PlayersFixture.h"

#include <QTest>

class TestBrowser : public QObject
{
    Q_OBJECT

    QString pageUrl(const PlayersFixture &f, const QString &query = QString())
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(f.port).arg(query);
    }

    // The browser on the page, joined to `team`, as a player does it.
    static bool joinAs(Chromium &phone, const QString &team)
    {
        return phone.type(QStringLiteral("code"), PlayersFixture::code) && phone.tap(QStringLiteral("#enter"))
               && phone.waitFor(QStringLiteral("document.querySelectorAll('#teams button').length === 3"))
               && phone.tap(QStringLiteral("#teams button:nth-child(%1)").arg(team == QStringLiteral("Ежи") ? 2 : 1))
               && phone.textIs(QStringLiteral("teamName"), team);
    }

private slots:
    void init()
    {
        if (Chromium::program().isEmpty())
            QSKIP("chromium is not installed");
    }

    void joinsChoosesAndPresses()
    {
        PlayersFixture f;
        QVERIFY(f.port);
        f.players.buzzer().setLockLength(600'000);
        Chromium phone;
        QCOMPARE(phone.start(), QString());
        QVERIFY(phone.navigate(pageUrl(f)));
        QVERIFY(phone.isShown(QStringLiteral("codeScreen")));
        // Not four digits, then a code that is not the room's.
        QVERIFY(phone.type(QStringLiteral("code"), QStringLiteral("12")));
        QVERIFY(phone.tap(QStringLiteral("#enter")));
        QVERIFY(phone.textIs(QStringLiteral("message"), QStringLiteral("Четыре цифры")));
        QVERIFY(phone.type(QStringLiteral("code"), QStringLiteral("34")));
        QVERIFY(phone.tap(QStringLiteral("#enter")));
        QVERIFY(phone.textIs(QStringLiteral("message"), QStringLiteral("Неверный код")));
        QVERIFY(phone.isShown(QStringLiteral("codeScreen")));
        QCOMPARE(phone.evaluate(QStringLiteral("document.getElementById('code').value")).toString(), QString());

        QVERIFY(joinAs(phone, QStringLiteral("Ежи")));
        QCOMPARE(phone.evaluate(QStringLiteral("Array.from(document.querySelectorAll('#teams button'), "
                                               "function (b) { return b.textContent; }).join(',')"))
                     .toString(),
                 QStringLiteral("Совы,Ежи,Лисы"));
        QVERIFY(phone.isShown(QStringLiteral("playScreen")));
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Ждите вопроса")));
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        QCOMPARE(f.players.server().phones()[0].team, QStringLiteral("Ежи"));

        // Too early: the lock counts down on the phone, then the line is back.
        QVERIFY(f.open());
        QVERIFY(phone.tap(QStringLiteral("#answer")));
        QVERIFY(phone.waitFor(QStringLiteral("/^Фальстарт 0,\\d с$/.test(document.getElementById('status').innerText)")));
        QCOMPARE(f.players.buzzer().state(), Buzzer::State::Waiting);
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Ждите вопроса")));

        QVERIFY(f.players.buzzer().openButtons());
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Жмите!")));
        QVERIFY(phone.tap(QStringLiteral("#answer")));
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Вы первые!")));
        QCOMPARE(f.players.buzzer().answeringTeam(), 1);

        // Wrong: the others' turn, this team's buttons closed.
        QVERIFY(f.players.buzzer().judge(false));
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Кнопки закрыты")));
    }

    void theAddressCarriesTheCode()
    {
        PlayersFixture f;
        Chromium phone;
        QCOMPARE(phone.start(), QString());
        QVERIFY(phone.navigate(pageUrl(f, QStringLiteral("?code=") + PlayersFixture::code)));
        QVERIFY(phone.waitFor(QStringLiteral("document.querySelectorAll('#teams button').length === 3")));
        QVERIFY(phone.isShown(QStringLiteral("teamScreen")));
        QVERIFY(phone.tap(QStringLiteral("#teams button:nth-child(1)")));
        QVERIFY(phone.textIs(QStringLiteral("teamName"), QStringLiteral("Совы")));
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Ждите вопроса")));
        // The other team's phone reads who answers.
        PhoneClient &other = f.joined(QStringLiteral("Ежи"));
        QVERIFY(f.open());
        QVERIFY(f.players.buzzer().openButtons());
        other.press();
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Отвечает: Ежи")));
    }

    // A reload, and the program restarted: the page is back on its team by itself.
    void rejoinsItsTeam()
    {
        PlayersFixture f;
        Chromium phone;
        QCOMPARE(phone.start(), QString());
        QVERIFY(phone.navigate(pageUrl(f)));
        QVERIFY(joinAs(phone, QStringLiteral("Ежи")));
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        const int id = f.players.server().phones()[0].id;

        QVERIFY(phone.reload());
        QVERIFY(phone.textIs(QStringLiteral("teamName"), QStringLiteral("Ежи")));
        QVERIFY(phone.isShown(QStringLiteral("playScreen")));
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Ждите вопроса")));
        QTRY_COMPARE(f.players.server().phones().size(), 1);
        QCOMPARE(f.players.server().phones()[0].id, id);
        QCOMPARE(f.players.server().phones()[0].team, QStringLiteral("Ежи"));

        f.players.stop();
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Нет связи…")));
        QSignalSpy listening(&f.players.server(), &PlayersServer::listening);
        f.players.start(PlayersFixture::code, f.port);
        QVERIFY(listening.wait(5000));
        QCOMPARE(f.players.server().port(), f.port);
        QTRY_COMPARE_WITH_TIMEOUT(f.players.server().phones().size(), 1, 10'000);
        QCOMPARE(f.players.server().phones()[0].team, QStringLiteral("Ежи"));
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Ждите вопроса")));
    }

    // The page becoming visible while its reconnection timer runs makes one
    // connection, not two that then keep replacing each other.
    void reconnectsOnce()
    {
        PlayersFixture f;
        Chromium phone;
        QCOMPARE(phone.start(), QString());
        phone.call(QStringLiteral("Page.enable"));
        phone.call(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
                   {{"source", "window.sockets = []; (function (Real) {"
                               "  window.WebSocket = function (url) { var s = new Real(url); sockets.push(s); return s; };"
                               "})(window.WebSocket);"}});
        QVERIFY(phone.navigate(pageUrl(f)));
        QVERIFY(joinAs(phone, QStringLiteral("Совы")));
        QCOMPARE(phone.evaluate(QStringLiteral("sockets.length")).toInt(), 1);

        f.players.stop();
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Нет связи…")));
        // Back from the lock screen while the timer is due, the program still away.
        phone.evaluate(QStringLiteral("document.dispatchEvent(new Event('visibilitychange'))"));
        QSignalSpy listening(&f.players.server(), &PlayersServer::listening);
        f.players.start(PlayersFixture::code, f.port);
        QVERIFY(listening.wait(5000));
        QTRY_COMPARE_WITH_TIMEOUT(f.players.server().phones().size(), 1, 10'000);
        QVERIFY(phone.textIs(QStringLiteral("status"), QStringLiteral("Ждите вопроса")));
        // Two reconnections would replace each other's connection again and
        // again, each time a change of the room's phones.
        QSignalSpy changes(&f.players.server(), &PlayersServer::phonesChanged);
        QVERIFY(!changes.wait(3000));
        QCOMPARE(phone.evaluate(QStringLiteral("sockets.filter(function (s) { return s.readyState < 2; }).length"))
                     .toInt(),
                 1);
        QCOMPARE(f.players.server().phones().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBrowser)
#include "tst_browser.moc"
