/*
 * Serves the page and keeps one Phone entry for each open WebSocket, in m_phones. accept() adds
 * the entry, received() takes the phone through hello to team and press, and gone() removes it,
 * whether the phone left or close() was called. tick() sends pings whose answers, in pong(),
 * measure the delay and show that the phone is still there. The state has no locks: calls must
 * come on the room's own thread, and results leave as signals.
 */
#include "players/Room.h"
#include "players/Listener.h"
#include "players/PageServer.h"

#include "game/Buzzer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtEndian>

#include <memory>

namespace {
// Counts pings still awaiting an answer, for each phone. At the default 250 ms between pings, 8 of
// them cover about two seconds; a later answer finds no stamp to match and refreshes nothing.
constexpr int PongsKept = 8;

QString newToken()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes, which become the 32 hex digits isToken() asks for.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

bool isToken(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}
}

Room::Room(const RoomLimits &limits, QObject *parent) : QObject(parent), m_limits(limits) {}

Room::~Room()
{
    // Sockets closing now must not call back into a half-destroyed room.
    for (QWebSocket *socket : m_phones.keys())
        socket->disconnect(this);
}

void Room::listen(quint16 firstPort, int tries)
{
    // Made here, on the room's thread: the HTTP server's parts are not all its children, and would not move.
    if (!m_server) {
        m_server = new PageServer(this);
        connect(m_server, &PageServer::newWebSocketConnection, this, &Room::accept);
        auto *ticker = new QTimer(this);
        ticker->setTimerType(Qt::PreciseTimer);
        connect(ticker, &QTimer::timeout, this, &Room::tick);
        ticker->start(m_limits.pingMs);
    }
    // Room for every phone and some requests of their pages besides.
    const int sockets = m_limits.maxPhones + 64;
    // At least one port is tried, even when `tries` is zero or negative.
    for (int i = 0; i < std::max(tries, 1); ++i) {
        auto listener = std::make_unique<Listener>(sockets, m_limits.requestMs,
                                                   [this](const QTcpSocket *s) { return isPhone(s); });
        const quint16 port = firstPort == 0 ? 0 : quint16(firstPort + i);
        if (listener->listen(QHostAddress::Any, port)) {
            // With port 0 the system picks the port, so the real number is read back before the
            // listener is handed over.
            const quint16 bound = listener->serverPort();
            m_server->bind(listener.release());
            emit listening(bound);
            return;
        }
        // The sum is an int and does not wrap: from 65530 with 20 tries the last port tried is
        // 65535. Port 0 gets one try, since another would ask for the same thing.
        if (firstPort == 0 || firstPort + i >= 65535)
            break;
    }
    emit failed(QStringLiteral("Нет свободного порта"));
}

void Room::accept()
{
    while (m_server->hasPendingWebSocketConnections()) {
        QWebSocket *socket = m_server->nextPendingWebSocketConnection().release();
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(quint64(m_limits.maxMessageBytes));
        socket->setMaxAllowedIncomingMessageSize(quint64(m_limits.maxMessageBytes));
        // Sockets that have not yet said hello count too; tick() frees their places after
        // requestMs.
        if (m_phones.size() >= m_limits.maxPhones) {
            socket->close(QWebSocketProtocol::CloseCode(Full));
            socket->deleteLater();
            continue;
        }
        Phone phone;
        // Both start at now: left at zero, they would make the next tick() take the new socket for
        // a late one.
        phone.since = phone.lastHeard = Buzzer::steadyMicros();
        m_phones.insert(socket, phone);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { received(socket, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket] { close(socket, QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        connect(socket, &QWebSocket::pong, this,
                [this, socket](quint64, const QByteArray &payload) { pong(socket, payload); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { gone(socket); });
    }
}

bool Room::isPhone(const QTcpSocket *socket) const
{
    // A WebSocket does not show the TCP socket it took over: known by its peer.
    for (auto it = m_phones.cbegin(); it != m_phones.cend(); ++it)
        if (it.key()->peerPort() == socket->peerPort() && it.key()->peerAddress() == socket->peerAddress())
            return true;
    return false;
}

void Room::received(QWebSocket *socket, const QString &text)
{
    // Taken before any parsing, so the work below does not add to the time of a press.
    const qint64 arrival = Buzzer::steadyMicros();
    auto it = m_phones.find(socket);
    if (it == m_phones.end())
        return;
    Phone &phone = *it;
    phone.recent.push_back(arrival);
    // Never empties the queue: the stamp just added is newer than the bound. By default the 21st
    // message within one second closes the phone.
    while (phone.recent.front() <= arrival - 1'000'000)
        phone.recent.pop_front();
    if (int(phone.recent.size()) > m_limits.maxPerSecond || text.size() > m_limits.maxMessageBytes) {
        close(socket, QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        close(socket, QWebSocketProtocol::CloseCodeWrongDatatype);
        return;
    }
    const QJsonObject message = document.object();
    const QString type = message.value(QLatin1StringView("t")).toString();
    if (phone.id == 0) {
        if (type == QLatin1StringView("hello"))
            hello(socket, phone, message);
        else
            close(socket, QWebSocketProtocol::CloseCodePolicyViolated);
    } else if (type == QLatin1StringView("team")) {
        chooseTeam(socket, phone, message.value(QLatin1StringView("team")).toString());
    } else if (type == QLatin1StringView("press")) {
        // Looked up at each press, because a team's index can change while its name stays. A phone
        // with no listed team gives -1 and its press is dropped.
        const int team = int(m_teams.indexOf(phone.team));
        if (team >= 0)
            emit pressed(phone.id, team, arrival);
    }
    // Anything else is a newer page's: let it be.
}

void Room::hello(QWebSocket *socket, Phone &phone, const QJsonObject &message)
{
    // An empty m_code is refused first; otherwise a hello with no code in it would match before a
    // code is set.
    if (m_code.isEmpty() || message.value(QLatin1StringView("code")).toString() != m_code) {
        close(socket, WrongCode);
        return;
    }
    QString token = message.value(QLatin1StringView("token")).toString();
    if (!isToken(token))
        token = newToken();
    // A token not seen before is inserted with 0, which marks it as new, and the reference writes
    // its number back. The first phone gets 1, the next 2, and the first one's token later gives 1
    // again.
    int &id = m_idOfToken[token];
    if (id == 0)
        id = m_nextId++;
    // Set before the old connection is closed below: gone() looks for this number among the
    // remaining phones, and would report the phone as left if it were not there yet.
    phone.id = id;
    phone.token = token;
    const QString team = message.value(QLatin1StringView("team")).toString();
    phone.team = m_teams.contains(team) ? team : QString();
    QJsonObject welcome = teamsMessage("welcome", phone);
    welcome.insert(QStringLiteral("token"), token);
    send(socket, welcome);
    // The same phone again, its old connection not yet seen gone: the old one goes.
    QList<QWebSocket *> old;
    for (auto other = m_phones.cbegin(); other != m_phones.cend(); ++other)
        if (other.key() != socket && other->token == token)
            old << other.key();
    // Gathered first because close() erases from m_phones. Erasing can also move the hash's
    // entries, so `phone` must not be used from here on.
    for (QWebSocket *s : old)
        close(s, QWebSocketProtocol::CloseCodeNormal);
    tellPhones();
}

void Room::chooseTeam(QWebSocket *socket, Phone &phone, const QString &team)
{
    // An unknown name changes nothing and gets no reply; the phone keeps the team it had.
    if (!m_teams.contains(team))
        return;
    phone.team = team;
    send(socket, teamsMessage("teams", phone));
    tellPhones();
}

QJsonObject Room::teamsMessage(const char *type, const Phone &phone) const
{
    return QJsonObject{{QStringLiteral("t"), QLatin1StringView(type)},
                       {QStringLiteral("teams"), QJsonArray::fromStringList(m_teams)},
                       {QStringLiteral("team"), phone.team}};
}

void Room::pong(QWebSocket *socket, const QByteArray &payload)
{
    auto it = m_phones.find(socket);
    if (it == m_phones.end() || payload.size() != 8)
        return;
    // The payload is the stamp tick() put in, in the same byte order, so the round trip is now
    // minus that stamp.
    const qint64 sent = qFromBigEndian<qint64>(payload.constData());
    // Only a ping of ours counts: a phone cannot make its delay up.
    if (!it->pings.removeOne(sent))
        return;
    const qint64 now = Buzzer::steadyMicros();
    it->lastHeard = now;
    it->trips.add(now - sent);
    const qint64 compensation = it->trips.compensation();
    // Told only after a change of at least a millisecond: with 20000 said, 20999 stays quiet and
    // 21000 is told. Before hello nothing is marked as said, so an answer after joining can still
    // report it.
    if (it->id != 0 && std::abs(compensation - it->compensationSaid) >= 1000) {
        it->compensationSaid = compensation;
        emit compensationChanged(it->id, compensation);
    }
}

void Room::tick()
{
    const qint64 now = Buzzer::steadyMicros();
    QList<QWebSocket *> late;
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it) {
        // Limits are in milliseconds, the clock in microseconds. The widening comes before the
        // multiplication, so a large limit does not overflow an int.
        if (it->id == 0 && now - it->since > qint64(m_limits.requestMs) * 1000) {
            late << it.key();
            continue;
        }
        if (now - it->lastHeard > qint64(m_limits.silentMs) * 1000) {
            late << it.key();
            continue;
        }
        QByteArray payload(8, Qt::Uninitialized);
        qToBigEndian(now, payload.data());
        // Recorded before the ping goes out, so that its answer finds it. The oldest stamp makes
        // way beyond PongsKept.
        it->pings.append(now);
        if (it->pings.size() > PongsKept)
            it->pings.removeFirst();
        it.key()->ping(payload);
    }
    // Closed after the loop, since close() erases from the hash being walked.
    for (QWebSocket *socket : late)
        close(socket, QWebSocketProtocol::CloseCodeGoingAway);
}

void Room::close(QWebSocket *socket, int code, const QString &reason)
{
    // The entry goes at once, so the room stops listening to the socket before the queued close
    // runs. The socket is the call's context: if it is deleted first, the call is dropped.
    gone(socket);
    // Not inside the socket's own handling of a frame, where later frames of the same read would follow it.
    QMetaObject::invokeMethod(
        socket, [socket, code, reason] { socket->close(QWebSocketProtocol::CloseCode(code), reason); },
        Qt::QueuedConnection);
}

void Room::gone(QWebSocket *socket)
{
    // A second call for the same socket finds nothing and returns, so a departure is told once.
    const auto it = m_phones.find(socket);
    if (it == m_phones.end())
        return;
    const int id = it->id;
    m_phones.erase(it);
    // Must come before the connection below is made for the deletion; that one has the socket
    // itself as receiver.
    socket->disconnect(this);
    // The closing frame goes out first; a peer that does not answer it is not waited for.
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(1000, socket, &QObject::deleteLater);
    const bool again = std::any_of(m_phones.cbegin(), m_phones.cend(), [id](const Phone &p) { return p.id == id; });
    if (id != 0) {
        // A phone that came back on a new connection has not left.
        if (!again)
            emit phoneLeft(id);
        tellPhones();
    }
}

void Room::send(QWebSocket *socket, const QJsonObject &message)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void Room::setCode(const QString &code)
{
    if (code == m_code)
        return;
    const bool had = !m_code.isEmpty();
    m_code = code;
    // The first code closes nobody: sockets that came before it may still say hello.
    if (!had)
        return;
    // Old tokens lose their numbers, but m_nextId goes on: after phones 1 to 3, the next to join
    // is 4, so no number passes to another phone.
    m_idOfToken.clear();
    for (QWebSocket *socket : m_phones.keys())
        close(socket, NewCode);
}

void Room::setTeams(const QStringList &names)
{
    if (names == m_teams)
        return;
    m_teams = names;
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it) {
        if (it->id == 0)
            continue;
        // The team is kept by name: when A, B becomes B, C, a phone of B stays although its index
        // goes from 1 to 0, and a phone of A must choose again.
        if (!m_teams.contains(it->team))
            it->team.clear();
        send(it.key(), teamsMessage("teams", *it));
    }
    tellPhones();
}

void Room::setStatuses(const QHash<int, PhoneStatus> &statuses)
{
    m_statuses = statuses;
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it) {
        const auto status = m_statuses.constFind(it->id);
        if (it->id == 0 || it->team.isEmpty() || status == m_statuses.cend())
            continue;
        const QJsonObject message{{QStringLiteral("t"), QStringLiteral("status")},
                                  {QStringLiteral("text"), status->text},
                                  {QStringLiteral("lock"), status->lockMs}};
        // The text is compared whole with the last one sent on this connection. A new connection
        // starts with none, so it gets its status even if nothing changed.
        const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
        // A lock goes again, so that the phone counts it from now.
        if (json == it->statusSent && status->lockMs == 0)
            continue;
        it->statusSent = json;
        it.key()->sendTextMessage(QString::fromUtf8(json));
    }
}

void Room::drop(int phone)
{
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it) {
        if (it->id == phone) {
            // With its token forgotten, the phone gets a new number if it joins again.
            m_idOfToken.remove(it->token);
            close(it.key(), Dropped);
            // The iterator is no longer valid after close(), so the walk ends here.
            return;
        }
    }
}

void Room::tellPhones()
{
    QList<PhoneInfo> phones;
    for (auto it = m_phones.cbegin(); it != m_phones.cend(); ++it)
        if (it->id != 0)
            phones.append(PhoneInfo{it->id, it->team, it.key()->peerAddress().toString()});
    // The hash has no fixed order; sorting by number keeps the host's list steady.
    std::sort(phones.begin(), phones.end(), [](const PhoneInfo &a, const PhoneInfo &b) { return a.id < b.id; });
    emit phonesChanged(phones);
}
