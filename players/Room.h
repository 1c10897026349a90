#pragma once

#include "game/RoundTrips.h"
#include "players/Phone.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>

class PageServer;
class QTcpSocket;
class QWebSocket;

// The players' server itself, on a thread of its own so that neither a
// phone nor the network ever waits for the host's window, and presses are
// stamped when they arrive, not when the window gets to them. A socket first
// says the room code ("hello"), then its team; its presses and round trips
// go out as signals. Phones keep their number across reconnections through
// the token they are given, and their team through its name.
//
// Protocol, JSON text messages:
//   phone:  {"t":"hello","code":"1234","token":"…","team":"…"}  {"t":"team","team":"…"}  {"t":"press"}
//   server: {"t":"welcome","token":"…","teams":[…],"team":"…"}  {"t":"teams","teams":[…],"team":"…"}
//           {"t":"status","text":"…","lock":ms}
// Closings the page acts on: 4001 disconnected by the host, 4002 a new code,
// 4003 a wrong code, 4004 no room for another phone.
class Room : public QObject
{
    Q_OBJECT
public:
    enum Close { Dropped = 4001, NewCode = 4002, WrongCode = 4003, Full = 4004 };

    explicit Room(const RoomLimits &limits, QObject *parent = nullptr);
    ~Room() override;

    // Listens on every address (the first call, on the room's thread, makes the server), on `firstPort` or the next free of `tries`
    // ports (0: any); says listening() or failed().
    void listen(quint16 firstPort, int tries);
    // A different code drops every phone.
    void setCode(const QString &code);
    void setTeams(const QStringList &names);
    void setStatuses(const QHash<int, PhoneStatus> &statuses);
    void drop(int phone);

signals:
    void listening(quint16 port);
    void failed(const QString &why);
    void phonesChanged(const QList<PhoneInfo> &phones);
    // A phone of `team` (an index into the names) pressed; `arrival` in Buzzer's clock.
    void pressed(int phone, int team, qint64 arrival);
    void compensationChanged(int phone, qint64 micros);
    void phoneLeft(int phone);

private:
    struct Phone
    {
        int id = 0;  // 0 until it gave the code
        QString token;
        QString team;
        qint64 since = 0;
        qint64 lastHeard = 0;
        RoundTrips trips;
        qint64 compensationSaid = -1;
        std::deque<qint64> recent;  // arrivals of the last second
        QList<qint64> pings;        // stamps of pings not yet answered
        QByteArray statusSent;
    };

    void accept();
    bool isPhone(const QTcpSocket *socket) const;
    void received(QWebSocket *socket, const QString &text);
    void hello(QWebSocket *socket, Phone &phone, const QJsonObject &message);
    void chooseTeam(QWebSocket *socket, Phone &phone, const QString &team);
    void pong(QWebSocket *socket, const QByteArray &payload);
    void tick();
    void close(QWebSocket *socket, int code, const QString &reason = QString());
    void gone(QWebSocket *socket);
    void send(QWebSocket *socket, const QJsonObject &message);
    QJsonObject teamsMessage(const char *type, const Phone &phone) const;
    void tellPhones();

    RoomLimits m_limits;
    PageServer *m_server = nullptr;
    QString m_code;
    QStringList m_teams;
    QHash<QWebSocket *, Phone> m_phones;
    QHash<QString, int> m_idOfToken;  // for this run, so that a phone keeps its number
    int m_nextId = 1;
    QHash<int, PhoneStatus> m_statuses;
};
