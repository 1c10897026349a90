#pragma once

#include <QAbstractHttpServer>

// The phones' page and its script, from the program's resources; every other
// path is 404, and nothing is listed. A WebSocket upgrade is handed on
// on /ws through newWebSocketConnection(); the room code is checked there.
class PageServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit PageServer(QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QByteArray m_page;
    QByteArray m_script;
};
