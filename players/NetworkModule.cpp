// The players' module: the room (Room) on a thread of its own, the QR encoder
// and the machine's addresses, on Qt Network, HttpServer, WebSockets and
// libqrencode. Built as a library of its own, loaded when first needed.
#include "players/HostAddresses.h"
#include "players/PlayersRoom.h"
#include "players/QrEncoder.h"
#include "players/Room.h"

#include <QThread>

namespace {

class ThreadRoom final : public PlayersRoom
{
public:
    ThreadRoom(Listener *listener, const RoomLimits &limits) : m_room(new Room(limits))
    {
        qRegisterMetaType<PhoneInfo>();
        qRegisterMetaType<PhoneStatus>();
        qRegisterMetaType<QList<PhoneInfo>>();
        qRegisterMetaType<QHash<int, PhoneStatus>>();
        m_thread.setObjectName(QStringLiteral("players"));
        m_room->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_room, &QObject::deleteLater);
        // Queued to the context, which lives on the thread that made this room.
        QObject::connect(m_room, &Room::listening, &m_context, [listener](quint16 port) { listener->roomListening(port); });
        QObject::connect(m_room, &Room::failed, &m_context, [listener](const QString &why) { listener->roomFailed(why); });
        QObject::connect(m_room, &Room::phonesChanged, &m_context,
                         [listener](const QList<PhoneInfo> &phones) { listener->roomPhonesChanged(phones); });
        QObject::connect(m_room, &Room::pressed, &m_context, [listener](int phone, int team, qint64 arrival) {
            listener->roomPressed(phone, team, arrival);
        });
        QObject::connect(m_room, &Room::compensationChanged, &m_context,
                         [listener](int phone, qint64 micros) { listener->roomCompensationChanged(phone, micros); });
        QObject::connect(m_room, &Room::phoneLeft, &m_context, [listener](int phone) { listener->roomPhoneLeft(phone); });
        m_thread.start();
    }

    ~ThreadRoom() override
    {
        m_room->disconnect(&m_context);
        // The room closes its sockets as it goes (deleted as its thread ends); nothing is waited for but that end.
        m_thread.quit();
        m_thread.wait();
    }

    void listen(quint16 firstPort, int tries) override
    {
        inRoom([room = m_room, firstPort, tries] { room->listen(firstPort, tries); });
    }
    void setCode(const QString &code) override
    {
        inRoom([room = m_room, code] { room->setCode(code); });
    }
    void setTeams(const QStringList &names) override
    {
        inRoom([room = m_room, names] { room->setTeams(names); });
    }
    void setStatuses(const QHash<int, PhoneStatus> &statuses) override
    {
        inRoom([room = m_room, statuses] { room->setStatuses(statuses); });
    }
    void drop(int phone) override
    {
        inRoom([room = m_room, phone] { room->drop(phone); });
    }

private:
    template<typename F> void inRoom(F &&call)
    {
        QMetaObject::invokeMethod(m_room, std::forward<F>(call), Qt::QueuedConnection);
    }

    QObject m_context;
    QThread m_thread;
    Room *m_room;
};

PlayersRoom *makeRoom(PlayersRoom::Listener *listener, const RoomLimits &limits)
{
    return new ThreadRoom(listener, limits);
}

QStringList addresses()
{
    QStringList list;
    for (const QHostAddress &a : hostAddresses::ofThisMachine())
        list << a.toString();
    return list;
}

const PlayersModuleTable table{makeRoom, encodeQr, addresses};

} // namespace

extern "C" Q_DECL_EXPORT const PlayersModuleTable *tarvellaPlayersModule()
{
    return &table;
}
