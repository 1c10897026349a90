#pragma once

#include "players/Phone.h"
#include "players/PlayersRoom.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// The players' server as the host's side sees it: runs while started, on a
// thread of its own (a room of the players' module, loaded when first
// started), and is spoken to only through queued calls and signals, so that
// nothing here ever waits for the network.
class PlayersServer : public QObject, private PlayersRoom::Listener
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 8080;
    static constexpr int PortsTried = 20;

    explicit PlayersServer(QObject *parent = nullptr);
    ~PlayersServer() override;

    // Listens on `firstPort` or the next free one (0: any free port); says
    // listening() or failed(), also when the module cannot be loaded. The
    // code and teams given before or after.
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
    void roomListening(quint16 port) override;
    void roomFailed(const QString &why) override { emit failed(why); }
    void roomPhonesChanged(const QList<PhoneInfo> &phones) override;
    void roomPressed(int phone, int team, qint64 arrival) override { emit pressed(phone, team, arrival); }
    void roomCompensationChanged(int phone, qint64 micros) override { emit compensationChanged(phone, micros); }
    void roomPhoneLeft(int phone) override { emit phoneLeft(phone); }

    std::unique_ptr<PlayersRoom> m_room;
    quint16 m_port = 0;
    QList<PhoneInfo> m_phones;
};
