#include "players/PlayersServer.h"
#include "players/Room.h"

PlayersServer::PlayersServer(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<PhoneInfo>();
    qRegisterMetaType<PhoneStatus>();
    qRegisterMetaType<QList<PhoneInfo>>();
    qRegisterMetaType<QHash<int, PhoneStatus>>();
    m_thread.setObjectName(QStringLiteral("players"));
}

PlayersServer::~PlayersServer()
{
    stop();
}

template<typename F> void PlayersServer::inRoom(F &&call)
{
    if (m_room)
        QMetaObject::invokeMethod(m_room, std::forward<F>(call), Qt::QueuedConnection);
}

void PlayersServer::start(const QString &code, const QStringList &teams, quint16 firstPort, const RoomLimits &limits)
{
    if (m_room)
        return;
    m_room = new Room(limits);
    m_room->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_room, &QObject::deleteLater);
    connect(m_room, &Room::listening, this, [this](quint16 port) {
        m_port = port;
        emit listening(port);
    });
    connect(m_room, &Room::failed, this, &PlayersServer::failed);
    connect(m_room, &Room::phonesChanged, this, [this](const QList<PhoneInfo> &phones) {
        m_phones = phones;
        emit phonesChanged();
    });
    connect(m_room, &Room::pressed, this, &PlayersServer::pressed);
    connect(m_room, &Room::compensationChanged, this, &PlayersServer::compensationChanged);
    connect(m_room, &Room::phoneLeft, this, &PlayersServer::phoneLeft);
    m_thread.start();
    Room *room = m_room;
    inRoom([room, code, teams, firstPort] {
        room->setCode(code);
        room->setTeams(teams);
        room->listen(firstPort, firstPort == 0 ? 1 : PortsTried);
    });
}

void PlayersServer::stop()
{
    if (!m_room)
        return;
    m_room->disconnect(this);
    m_room = nullptr;
    // The room closes its sockets as it goes; nothing of it is waited for but the thread's end.
    m_thread.quit();
    m_thread.wait();
    m_port = 0;
    if (!m_phones.isEmpty()) {
        m_phones.clear();
        emit phonesChanged();
    }
}

void PlayersServer::setCode(const QString &code)
{
    Room *room = m_room;
    inRoom([room, code] { room->setCode(code); });
}

void PlayersServer::setTeams(const QStringList &names)
{
    Room *room = m_room;
    inRoom([room, names] { room->setTeams(names); });
}

void PlayersServer::setStatuses(const QHash<int, PhoneStatus> &statuses)
{
    Room *room = m_room;
    inRoom([room, statuses] { room->setStatuses(statuses); });
}

void PlayersServer::drop(int phone)
{
    Room *room = m_room;
    inRoom([room, phone] { room->drop(phone); });
}
