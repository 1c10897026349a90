/*
 * Reads the page and its script into memory once, when the server is made, and answers GET
 * requests from those two copies. handleRequest() either writes the reply itself or returns false,
 * after which the base class calls missingHandler() for the 404. A WebSocket upgrade is the one
 * case where true means accepted with nothing written.
 */
#include "players/PageServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace {
QByteArray resource(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stands outside the one above. It runs
// before the constructor reads the files.
static void initPage()
{
    Q_INIT_RESOURCE(players);
}

PageServer::PageServer(QObject *parent) : QAbstractHttpServer(parent)
{
    initPage();
    m_page = resource(QStringLiteral(":/players/index.html"));
    m_script = resource(QStringLiteral(":/players/buttons.js"));
}

bool PageServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (request.method() != QHttpServerRequest::Method::Get)
        return false;
    // The path leaves out the query, so /?code=1234 still gives "/" and gets the page.
    const QString path = request.url().path();
    // Qt 6.4 upgrades a socket only when this says it handled the request
    // and wrote nothing: the phones' socket is on /ws alone.
    if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) == 0)
        return path == QLatin1StringView("/ws");
    const QByteArray *body = nullptr;
    QByteArray type;
    if (path == QLatin1StringView("/")) {
        body = &m_page;
        type = "text/html; charset=utf-8";
    } else if (path == QLatin1StringView("/buttons.js")) {
        body = &m_script;
        type = "text/javascript; charset=utf-8";
    } else {
        return false;
    }
    // A program updated between two evenings serves its new page at once.
    makeResponder(request, socket).write(*body, {{"Content-Type", type}, {"Cache-Control", "no-store"},
                                                 {"X-Content-Type-Options", "nosniff"}});
    return true;
}

void PageServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QByteArray("Not found"), {{"Content-Type", "text/plain"}},
                                         QHttpServerResponder::StatusCode::NotFound);
}
