// The players' buttons, with phones as real WebSocket clients on a thread of
// their own (phones are other machines).
//
//   bench_players [ROUNDS]
//     16 phones press within 10 ms; timed from the first press sent to the
//     host's row painting "Отвечает: …".
//   bench_players board on|off [BUILDS [PHONES]]
//     bench_board's builds of a full board on the main window, with the
//     players' buttons on and PHONES phones (64) joined, answering the
//     server's pings, or with the buttons off. Run it where bench_board runs.

#include "BoardBuilds.h"

#include "game/Game.h"
#include "players/PlayersGame.h"
#include "ui/Application.h"
#include "ui/PlayersHost.h"
#include "ui/PlayersPanel.h"
#include "ui/PlayersWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int Pressing = 16;
constexpr int Pinging = 64;
const QString pressingCode = QStringLiteral("4821");

void print(const char *name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%s: %zu rounds, median %.3f ms, longest %.3f ms\n", name, ms.size(), ms[ms.size() / 2], ms.back());
    std::printf("%s_median_ms=%.4f\n%s_max_ms=%.4f\n", name, ms[ms.size() / 2], name, ms.back());
}

// Phones on the thread they live on: joined to the teams in turn, pressing on request.
class Phones : public QObject
{
public:
    std::atomic<qint64> firstSent{0};
    // Writes by the phones' sockets: while they press nothing, their answers to pings.
    std::atomic<long> writes{0};

    void join(quint16 port, const QString &code, int count, int teams)
    {
        for (int i = 0; i < count; ++i) {
            auto *s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            QObject::connect(s, &QWebSocket::bytesWritten, s, [this] { ++writes; });
            QEventLoop loop;
            QObject::connect(s, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
            QObject::connect(s, &QWebSocket::connected, s, [s, i, teams, code] {
                send(s, {{"t", "hello"}, {"code", code}});
                send(s, {{"t", "team"}, {"team", QStringLiteral("Команда %1").arg(i % teams + 1)}});
            });
            s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            m_sockets.push_back(s);
        }
    }
    // Every phone presses, spread over 10 ms.
    void press()
    {
        const qint64 start = Buzzer::steadyMicros();
        firstSent = start;
        for (int i = 0; i < int(m_sockets.size()); ++i) {
            while (Buzzer::steadyMicros() < start + i * 10'000 / int(m_sockets.size()))
                ;
            send(m_sockets[i], {{"t", "press"}});
        }
    }

private:
    static void send(QWebSocket *s, const QJsonObject &m)
    {
        s->sendTextMessage(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
        s->flush();
    }
    std::vector<QWebSocket *> m_sockets;
};

class PaintStamp : public QObject
{
public:
    qint64 at = 0;
    QLabel *label = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && label->text().startsWith(QStringLiteral("Отвечает")) && !at)
            at = Buzzer::steadyMicros();
        return QObject::eventFilter(watched, event);
    }
};

BoardRows oneQuestion()
{
    BoardRow row{QStringLiteral("Звери"), 1, {}};
    row.questions.push_back(BoardQuestion{1, QStringLiteral("100")});
    return {row};
}

void waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

QStringList eightTeams()
{
    QStringList teams;
    for (int i = 1; i <= 8; ++i)
        teams << QStringLiteral("Команда %1").arg(i);
    return teams;
}

// The phones' thread, and the phones on it while it lives.
class PhoneThread
{
public:
    PhoneThread()
    {
        m_thread.start();
        m_phones->moveToThread(&m_thread);
    }
    ~PhoneThread()
    {
        QMetaObject::invokeMethod(m_phones, [p = m_phones] { delete p; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    Phones *get() const { return m_phones; }
    Phones *operator->() const { return m_phones; }
    // Returns once every phone has been welcomed (or waited for five seconds).
    void join(quint16 port, const QString &code, int count)
    {
        QMetaObject::invokeMethod(m_phones, [=, this] { m_phones->join(port, code, count, 8); },
                                  Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    Phones *m_phones = new Phones;
};

int pressToPaint(int argc, char *argv[])
{
    Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    Game game;
    game.setTeams(eightTeams());
    PlayersGame players(game);
    bool listening = false;
    QObject::connect(&players.server(), &PlayersServer::listening, [&] { listening = true; });
    players.start(pressingCode, 0);
    waitFor([&] { return listening; });

    PlayersPanel panel(players.buzzer());
    panel.resize(800, PlayersPanel::LayoutHeight);
    panel.show();
    while (!panel.windowHandle() || !panel.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PaintStamp stamp;
    stamp.label = panel.answeringLabel();
    stamp.label->installEventFilter(&stamp);

    PhoneThread phones;
    phones.join(players.server().port(), pressingCode, Pressing);
    waitFor([&] { return players.server().phones().size() == Pressing; });

    std::vector<double> answered;
    for (int i = 0; i < rounds; ++i) {
        // A phone sending over 20 messages a second is closed: a round takes 100 ms at least.
        QElapsedTimer round;
        round.start();
        game.start(3, QStringLiteral("Звери"), oneQuestion());
        game.open(0, 0, QStringLiteral("Звери"), QStringLiteral("Q"), QStringLiteral("A"), 100);
        players.buzzer().openButtons();
        QCoreApplication::processEvents();
        stamp.at = 0;
        QMetaObject::invokeMethod(phones.get(), [p = phones.get()] { p->press(); });
        waitFor([&] { return stamp.at != 0; });
        if (stamp.at)
            answered.push_back(double(stamp.at - phones->firstSent) / 1000.0);
        // Every press in before the next round.
        waitFor([&] { return players.buzzer().order().size() == 8; }, 200);
        game.closeQuestion();
        waitFor([&] { return round.elapsed() >= 100; }, 100);
    }
    print("press_to_painted", answered);
    players.stop();
    return 0;
}

int withTeams(const PlayersServer &server)
{
    return int(std::count_if(server.phones().cbegin(), server.phones().cend(),
                             [](const PhoneInfo &p) { return !p.team.isEmpty(); }));
}

// The board's builds with the players' buttons on, turned on as the host's
// window does, and the phones joined and pinged; or with the buttons off.
int boardWithPhones(int argc, char *argv[])
{
    const bool on = argc > 2 && std::strcmp(argv[2], "on") == 0;
    if (!on && (argc < 3 || std::strcmp(argv[2], "off") != 0)) {
        std::fprintf(stderr, "usage: bench_players board on|off [BUILDS [PHONES]]\n");
        return 2;
    }
    const int joining = argc > 4 ? std::clamp(atoi(argv[4]), 0, Pinging) : Pinging;
    // The room code and the kept games in folders of the run's own.
    QTemporaryDir homes;
    qputenv("XDG_CONFIG_HOME", (homes.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_STATE_HOME", (homes.path() + QStringLiteral("/state")).toUtf8());
    const bool &boxShown = boxesNoted("bench_players");
    Application app(argc, argv);
    const int count = buildCount(argc, argv, 1000);

    MainWindow window(benchBase());
    window.game().setTeams(eightTeams());
    window.show();
    waitForExposure(window);
    PlayersServer &server = window.players().players().server();
    std::optional<PhoneThread> phones;
    if (on) {
        bool listening = false;
        QObject::connect(&server, &PlayersServer::listening, [&] { listening = true; });
        window.players().window()->setOn(true);
        waitFor([&] { return listening; });
        phones.emplace();
        phones->join(server.port(), window.players().code(), joining);
        waitFor([&] { return withTeams(server) == joining; });
        if (withTeams(server) != joining) {
            std::fprintf(stderr, "bench_players: %d of %d phones joined a team\n", withTeams(server), joining);
            return 2;
        }
    }
    // A few rounds of pings before the builds, the same wait with the buttons off.
    QEventLoop settle;
    QTimer::singleShot(4 * RoomLimits().pingMs, &settle, &QEventLoop::quit);
    settle.exec();
    if (boxShown || !warmFullBoard(window, "bench_players") || boxShown)
        return 2;

    BuildTimes times(count);
    PaintCounter counter;
    const long writes = phones ? (*phones)->writes.load() : 0;
    QElapsedTimer all;
    all.start();
    timedBuilds(window, times, count);
    const qint64 allMs = all.elapsed();
    times.print("bench_players", counter.paints);
    if (on) {
        const long answers = (*phones)->writes - writes;
        const qint64 due = allMs / RoomLimits().pingMs * joining;
        std::printf("bench_players: %d phones in teams after %lld ms of builds; their sockets wrote %ld times "
                    "(%lld pings due at one each %d ms)\n",
                    withTeams(server), allMs, answers, due, RoomLimits().pingMs);
        std::printf("phone_writes=%ld\npings_due=%lld\nbuilds_ms=%lld\n", answers, due, allMs);
        if (withTeams(server) != joining)
            return 2;
    }
    return boxShown ? 2 : 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "board") == 0)
        return boardWithPhones(argc, argv);
    return pressToPaint(argc, argv);
}
