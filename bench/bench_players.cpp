// The players' buttons: 16 phones (real WebSocket clients on a thread of
// their own, as phones are other machines) press within 10 ms; timed from the
// first press sent to the host's row painting "Отвечает: …".
//
//   bench_players [ROUNDS]

#include "game/Game.h"
#include "players/PlayersGame.h"
#include "ui/Application.h"
#include "ui/PlayersPanel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int Pressing = 16;
const QString code = QStringLiteral("4821");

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

    void join(quint16 port, int count, int teams)
    {
        for (int i = 0; i < count; ++i) {
            auto *s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            QEventLoop loop;
            QObject::connect(s, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
            QObject::connect(s, &QWebSocket::connected, s, [s, i, teams] {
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
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    Game game;
    QStringList teams;
    for (int i = 1; i <= 8; ++i)
        teams << QStringLiteral("Команда %1").arg(i);
    game.setTeams(teams);
    PlayersGame players(game);
    bool listening = false;
    QObject::connect(&players.server(), &PlayersServer::listening, [&] { listening = true; });
    players.start(code, 0);
    waitFor([&] { return listening; });

    PlayersPanel panel(players.buzzer());
    panel.resize(800, PlayersPanel::LayoutHeight);
    panel.show();
    while (!panel.windowHandle() || !panel.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PaintStamp stamp;
    stamp.label = panel.answeringLabel();
    stamp.label->installEventFilter(&stamp);

    QThread thread;
    thread.start();
    auto *phones = new Phones;
    phones->moveToThread(&thread);
    QMetaObject::invokeMethod(phones, [&] { phones->join(players.server().port(), Pressing, 8); },
                              Qt::BlockingQueuedConnection);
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
        QMetaObject::invokeMethod(phones, [phones] { phones->press(); });
        waitFor([&] { return stamp.at != 0; });
        if (stamp.at)
            answered.push_back(double(stamp.at - phones->firstSent) / 1000.0);
        // Every press in before the next round.
        waitFor([&] { return players.buzzer().order().size() == 8; }, 200);
        game.closeQuestion();
        waitFor([&] { return round.elapsed() >= 100; }, 100);
    }
    print("press_to_painted", answered);

    QMetaObject::invokeMethod(phones, [phones] { delete phones; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    players.stop();
    return 0;
}
