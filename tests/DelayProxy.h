/*
 * Listens on a local port, pairs each accepted connection with its own socket to the target port,
 * and relays both directions through one timer per chunk read.
 */
#pragma once

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A slow network between one phone and the server: every byte either way
// arrives `delayMs` late, in order.
class DelayProxy : public QTcpServer
{
public:
    DelayProxy(quint16 target, int delayMs) : m_target(target), m_delay(delayMs)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *phone = nextPendingConnection()) {
                phone->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                // Child of the phone's socket, so it is destroyed with it.
                auto *server = new QTcpSocket(phone);
                server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                server->connectToHost(QHostAddress::LocalHost, m_target);
                forward(phone, server);
                forward(server, phone);
            }
        });
        // With no port given, the system picks a free one; serverPort() tells it.
        listen(QHostAddress::LocalHost);
    }

private:
    void forward(QTcpSocket *from, QTcpSocket *to)
    {
        // Either socket may be deleted while bytes still wait; the pointer is then null and they
        // are dropped.
        QPointer<QTcpSocket> target(to);
        connect(from, &QTcpSocket::readyRead, this, [this, from, target] {
            const QByteArray data = from->readAll();
            QTimer::singleShot(m_delay, Qt::PreciseTimer, this, [target, data] {
                if (target)
                    target->write(data);
            });
        });
    }

    quint16 m_target;
    int m_delay;
};
