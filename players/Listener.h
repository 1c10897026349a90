#pragma once

#include <QTcpServer>

#include <functional>

// The server's TCP side: every socket without Nagle's delay (a press must
// not wait), at most `maxSockets` at once, and each closed after
// `requestMs` unless it has become a phone's WebSocket by then: a request
// not finished in time takes nothing from anyone.
class Listener : public QTcpServer
{
    Q_OBJECT
public:
    // `isPhone` tells a socket a WebSocket took over, which the room keeps to its own limits.
    Listener(int maxSockets, int requestMs, std::function<bool(const QTcpSocket *)> isPhone, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    std::function<bool(const QTcpSocket *)> m_isPhone;
    int m_maxSockets;
    int m_requestMs;
    int m_open = 0;
};
