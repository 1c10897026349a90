#pragma once

#include <QMetaType>
#include <QString>

// A joined phone as the host's window lists it.
struct PhoneInfo
{
    int id = 0;
    QString team;     // empty until chosen
    QString address;  // where it connects from

    bool operator==(const PhoneInfo &) const = default;
};
Q_DECLARE_METATYPE(PhoneInfo)

// What a phone reads: its status line, and how long its false-start lock lasts.
struct PhoneStatus
{
    QString text;
    int lockMs = 0;

    bool operator==(const PhoneStatus &) const = default;
};
Q_DECLARE_METATYPE(PhoneStatus)

// The server's limits on what a phone may do; a phone over one is closed.
struct RoomLimits
{
    int maxPhones = 64;
    int maxMessageBytes = 1024;
    int maxPerSecond = 20;
    int requestMs = 10'000;  // an HTTP request, or a socket's room code, in time
    int pingMs = 250;
    int silentMs = 10'000;   // no answer to pings for that long: gone
};
