#pragma once

#include "players/Phone.h"
#include "players/QrCode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The players' server as the players' module gives it. The module is loaded
// only when the host first turns the buttons on, so the program does not pay
// for Qt Network, HttpServer, WebSockets and libqrencode at start-up. The
// interface is plain C++ across the module's border: no meta-object of the
// program's crosses it.
class PlayersRoom
{
public:
    // What the room tells, always on the thread that made it.
    class Listener
    {
    public:
        virtual void roomListening(quint16 port) = 0;
        // It cannot listen, `why` in Russian; nothing more comes.
        virtual void roomFailed(const QString &why) = 0;
        virtual void roomPhonesChanged(const QList<PhoneInfo> &phones) = 0;
        // A phone of `team` (an index into the names) pressed; `arrival` in Buzzer's clock.
        virtual void roomPressed(int phone, int team, qint64 arrival) = 0;
        virtual void roomCompensationChanged(int phone, qint64 micros) = 0;
        virtual void roomPhoneLeft(int phone) = 0;

    protected:
        ~Listener() = default;
    };

    // Stops the room, its sockets closed and its thread ended; nothing is told after.
    virtual ~PlayersRoom() = default;

    // Listens on every address, on `firstPort` or the next free of `tries`
    // ports (0: any); tells listening or failed.
    virtual void listen(quint16 firstPort, int tries) = 0;
    // A different code drops every phone.
    virtual void setCode(const QString &code) = 0;
    virtual void setTeams(const QStringList &names) = 0;
    virtual void setStatuses(const QHash<int, PhoneStatus> &statuses) = 0;
    virtual void drop(int phone) = 0;
};

// What the module gives, found through its one exported function.
struct PlayersModuleTable
{
    // A room on a thread of its own, telling `listener` (which outlives it). Never null.
    PlayersRoom *(*makeRoom)(PlayersRoom::Listener *listener, const RoomLimits &limits);
    // Empty when the text does not fit a code.
    QrCode (*encodeQr)(const QString &text);
    // The machine's addresses a phone may type, the likeliest first.
    QStringList (*addresses)();
};

extern "C" {
using PlayersModuleEntry = const PlayersModuleTable *(*)();
}
#define TARVELLA_PLAYERS_ENTRY "tarvellaPlayersModule"
