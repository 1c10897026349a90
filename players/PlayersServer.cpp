#include "players/PlayersServer.h"
#include "players/PlayersModule.h"

#include <QTimer>

PlayersServer::PlayersServer(QObject *parent) : QObject(parent) {}

PlayersServer::~PlayersServer()
{
    stop();
}

void PlayersServer::start(const QString &code, const QStringList &teams, quint16 firstPort, const RoomLimits &limits)
{
    if (m_room)
        return;
    QString error;
    const PlayersModuleTable *module = playersModule::table(&error);
    if (!module) {
        // Said later, as a port that cannot be listened on is: never from within start().
        QTimer::singleShot(0, this, [this, error] { emit failed(error); });
        return;
    }
    m_room.reset(module->makeRoom(this, limits));
    m_room->setCode(code);
    m_room->setTeams(teams);
    m_room->listen(firstPort, firstPort == 0 ? 1 : PortsTried);
}

void PlayersServer::stop()
{
    if (!m_room)
        return;
    // The room closes its sockets as it goes; nothing of it is waited for but its thread's end.
    m_room.reset();
    m_port = 0;
    if (!m_phones.isEmpty()) {
        m_phones.clear();
        emit phonesChanged();
    }
}

void PlayersServer::setCode(const QString &code)
{
    if (m_room)
        m_room->setCode(code);
}

void PlayersServer::setTeams(const QStringList &names)
{
    if (m_room)
        m_room->setTeams(names);
}

void PlayersServer::setStatuses(const QHash<int, PhoneStatus> &statuses)
{
    if (m_room)
        m_room->setStatuses(statuses);
}

void PlayersServer::drop(int phone)
{
    if (m_room)
        m_room->drop(phone);
}

void PlayersServer::roomListening(quint16 port)
{
    m_port = port;
    emit listening(port);
}

void PlayersServer::roomPhonesChanged(const QList<PhoneInfo> &phones)
{
    m_phones = phones;
    emit phonesChanged();
}
