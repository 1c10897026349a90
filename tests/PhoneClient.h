#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

// A phone as the tests play it: a real WebSocket client speaking the page's
// protocol, keeping every message the server sent and how it was closed.
class PhoneClient : public QObject
{
public:
    explicit PhoneClient(quint16 port, QObject *parent = nullptr) : QObject(parent), m_port(port)
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        connect(&socket, &QWebSocket::disconnected, this, [this] {
            closed = true;
            closeCode = int(socket.closeCode());
        });
    }

    bool open()
    {
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_port)));
        return connected.wait(5000);
    }
    void send(const QJsonObject &message)
    {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        socket.flush();
    }
    void hello(const QString &code, const QString &token = QString(), const QString &team = QString())
    {
        send({{"t", "hello"}, {"code", code}, {"token", token}, {"team", team}});
    }
    void choose(const QString &team) { send({{"t", "team"}, {"team", team}}); }
    void press() { send({{"t", "press"}}); }

    // The last message of `type`, waited for up to `ms`; empty when none came.
    QJsonObject last(const QString &type, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            for (qsizetype i = messages.size() - 1; i >= 0; --i)
                if (messages[i].value("t").toString() == type)
                    return messages[i];
            if (deadline.hasExpired() || closed || !nextMessage(deadline))
                return {};
        }
    }
    // Waits until the last status says `text`.
    bool statusIs(const QString &text, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (last(QStringLiteral("status"), 0).value("text").toString() == text)
                return true;
            if (!nextMessage(deadline))
                break;
        }
        return last(QStringLiteral("status"), 0).value("text").toString() == text;
    }
    QString status() { return last(QStringLiteral("status"), 0).value("text").toString(); }
    bool waitClosed(int ms = 5000)
    {
        if (!closed) {
            QSignalSpy gone(&socket, &QWebSocket::disconnected);
            gone.wait(ms);
        }
        return closed;
    }
    // Joins with the code and the team; its token, or empty on failure.
    QString join(const QString &code, const QString &team)
    {
        if (!open())
            return {};
        hello(code);
        const QString token = last(QStringLiteral("welcome")).value("token").toString();
        choose(team);
        if (last(QStringLiteral("teams")).value("team").toString() != team)
            return {};
        return token;
    }

    QWebSocket socket;
    QList<QJsonObject> messages;
    bool closed = false;
    int closeCode = 0;

private:
    // Another message, or the socket closed, before the deadline.
    bool nextMessage(const QDeadlineTimer &deadline)
    {
        QSignalSpy message(&socket, &QWebSocket::textMessageReceived);
        QSignalSpy gone(&socket, &QWebSocket::disconnected);
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        message.wait(int(left));
        return !message.isEmpty() || !gone.isEmpty();
    }

    quint16 m_port;
};
