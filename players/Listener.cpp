/*
 * Accepts sockets up to a limit, counting each from acceptance until it disconnects, and gives
 * each one a deadline to become a phone's.
 */
#include "players/Listener.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

Listener::Listener(int maxSockets, int requestMs, std::function<bool(const QTcpSocket *)> isPhone, QObject *parent)
    : QTcpServer(parent), m_isPhone(std::move(isPhone)), m_maxSockets(maxSockets), m_requestMs(requestMs)
{
}

void Listener::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Checked only once the socket owns the descriptor, so that abort() closes the connection; a
    // refused socket never enters m_open.
    if (m_open >= m_maxSockets) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    connect(socket, &QAbstractSocket::disconnected, this, [this] { --m_open; }, Qt::SingleShotConnection);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The socket may be deleted before the timer fires; the pointer is null by then.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(m_requestMs, this, [this, guarded] {
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState && !m_isPhone(guarded))
            guarded->abort();
    });
    addPendingConnection(socket);
}
