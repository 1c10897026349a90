#pragma once

#include "players/Phone.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>

class Room;

// The players' server as the host's side sees it: runs while started, on a
// thread of its own (Room), and is spoken to only through queued calls and
// signals, so that nothing here ever waits for the network.
class PlayersServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 8080;
    static constexpr int PortsTried = 20;

    explicit PlayersServer(QObject *parent = nullptr);
    ~PlayersServer() override;

    // Listens on `firstPort` or the next free one (0: any free port); says
    // listening() or failed(). The code and teams given before or after.
    void start(const QString &code, const QStringList &teams, quint16 firstPort = DefaultPort,
               const RoomLimits &limits = {});
    void stop();
    bool isRunning() const { return m_room != nullptr; }
    // The port listened on; 0 until listening() and after stop().
    quint16 port() const { return m_port; }

    void setCode(const QString &code);
    void setTeams(const QStringList &names);
    void setStatuses(const QHash<int, PhoneStatus> &statuses);
    void drop(int phone);
    const QList<PhoneInfo> &phones() const { return m_phones; }

signals:
    void listening(quint16 port);
    void failed(const QString &why);
    void phonesChanged();
    void pressed(int phone, int team, qint64 arrival);
    void compensationChanged(int phone, qint64 micros);
    void phoneLeft(int phone);

private:
    template<typename F> void inRoom(F &&call);

    QThread m_thread;
    Room *m_room = nullptr;
    quint16 m_port = 0;
    QList<PhoneInfo> m_phones;
};
