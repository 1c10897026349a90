#include "base/engine/PgSession.h"
#include "base/DataError.h"

#include <QElapsedTimer>

#include "base/engine/PgLibrary.h"

namespace {

// A slow or gone network holds a window at most this long: connecting, and
// each statement (the server cancels it; the socket gives up as long after).
constexpr int connectTimeoutSeconds = 5;
constexpr int statementTimeoutMs = 10000;

QString oneLine(const char *text)
{
    // libpq's words span lines and pad with blanks: one line, single spaces.
    return cleanEngineText(QString::fromUtf8(text).simplified());
}

// The value of `keyword` in libpq's reading of `uri`, empty when not given.
QString uriOption(PQconninfoOption *options, const char *keyword)
{
    for (PQconninfoOption *o = options; o && o->keyword; ++o) {
        if (qstrcmp(o->keyword, keyword) == 0 && o->val)
            return QString::fromUtf8(o->val);
    }
    return {};
}

// The value of `keyword` the URI itself gives, empty when it gives none.
QString givenOption(const QString &uri, const char *keyword)
{
    char *error = nullptr;
    PQconninfoOption *options = PQ(PQconninfoParse)(uri.toUtf8().constData(), &error);
    PQ(PQfreemem)(error);
    const QString value = uriOption(options, keyword);
    PQ(PQconninfoFree)(options);
    return value;
}

PgSession::BeforeReply &beforeReply()
{
    static PgSession::BeforeReply seam;
    return seam;
}

} // namespace

void PgSession::setBeforeReply(BeforeReply seam)
{
    beforeReply() = std::move(seam);
}

void PgResultDeleter::operator()(pg_result *result) const
{
    PQ(PQclear)(result);
}

PgSession::PgSession(BaseLocation base) : m_base(std::move(base)), m_where(whereOf(m_base)) {}

PgSession::~PgSession()
{
    disconnect();
}

QString PgSession::whereOf(const BaseLocation &base)
{
    const Address a = addressOf(base.connectText());
    // A URI libpq cannot read is shown as it was given, but for its password.
    if (a.host.isEmpty())
        return base.typed();
    const QString server = QStringLiteral("%1:%2").arg(a.host, a.port);
    return a.database.isEmpty() ? server : QStringLiteral("%1, база %2").arg(server, a.database);
}

PgSession::Address PgSession::addressOf(const QString &uri)
{
    char *error = nullptr;
    PQconninfoOption *options = PQ(PQconninfoParse)(uri.toUtf8().constData(), &error);
    PQ(PQfreemem)(error);
    if (!options)
        return {};
    // What the URI leaves out libpq takes from the environment (PGHOST,
    // PGPORT, PGDATABASE, PGUSER) or its own defaults: what it will use.
    PQconninfoOption *defaults = PQ(PQconndefaults)();
    const auto value = [&](const char *keyword) {
        const QString given = uriOption(options, keyword);
        return given.isEmpty() ? uriOption(defaults, keyword) : given;
    };
    QString host = value("host");
    if (host.isEmpty())
        host = value("hostaddr");
    if (host.isEmpty())
        host = QStringLiteral("/var/run/postgresql");  // Debian's libpq's socket folder
    QString port = value("port");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    QString database = value("dbname");
    if (database.isEmpty())
        database = value("user");  // libpq's database when none is named
    PQ(PQconninfoFree)(defaults);
    PQ(PQconninfoFree)(options);
    return {host, port, database};
}

void PgSession::connect()
{
    if (m_conn)
        return;
    // The windows opening one after another, each with its box, ask again
    // soon: they are told the same, rather than each waiting out the timeout.
    if (m_lastFailure.isValid() && m_lastFailure.elapsed() < connectTimeoutSeconds * 1000) {
        m_lastFailure.start();
        throw DataError(m_failure);
    }
    // Ours first: what the URI says overrides them. Its "options" would replace
    // our timeouts whole, so they go after ours (a later -c wins) and after the URI.
    QString serverOptions = QStringLiteral("-c statement_timeout=%1 -c lock_timeout=%2")
                                .arg(statementTimeoutMs).arg(statementTimeoutMs / 2);
    const QString given = givenOption(m_base.connectText(), "options");
    if (!given.isEmpty())
        serverOptions += u' ' + given;
    const QByteArray options = serverOptions.toUtf8();
    const QByteArray timeout = QByteArray::number(connectTimeoutSeconds);
    const QByteArray userTimeout = QByteArray::number(statementTimeoutMs);
    const QByteArray uri = m_base.connectText().toUtf8();
    const char *keywords[] = {"connect_timeout", "client_encoding", "fallback_application_name", "keepalives",
                              "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                              "dbname", "options", nullptr};
    const char *values[] = {timeout.constData(), "UTF8", "tarvella", "1", "5", "2", "2",
                            userTimeout.constData(), uri.constData(), options.constData(), nullptr};
    pg_conn *conn = PQ(PQconnectdbParams)(keywords, values, 1);
    if (PQ(PQstatus)(conn) != CONNECTION_OK) {
        QString text = oneLine(PQ(PQerrorMessage)(conn));
        PQ(PQfinish)(conn);
        // libpq quotes a part of the URI it cannot read, a password's too.
        for (const QString &secret : m_base.passwords())
            text.replace(secret, QStringLiteral("***"));
        m_failure = QStringLiteral("Не удалось открыть базу вопросов на сервере %1: %2").arg(m_where, text);
        m_lastFailure.start();
        throw DataError(m_failure);
    }
    m_conn = conn;
    m_broken = m_pipeline = false;
    m_queued = 0;
    m_copy.clear();
    ++m_generation;
    m_released.clear();
    m_inTransaction = m_transactionLost = false;
    m_readOnly = serverReadOnly();
}

void PgSession::disconnect()
{
    m_pipeline = false;
    m_copy.clear();
    PQ(PQfinish)(m_conn);
    m_conn = nullptr;
}

void PgSession::failConnection(const char *why, bool replyLost)
{
    const QString text = oneLine(why ? why : PQ(PQerrorMessage)(m_conn));
    DataError error(QStringLiteral("Нет связи с сервером базы вопросов %1: %2. Проверьте сервер и сеть: "
                                   "следующее действие подключится снова")
                        .arg(m_where, text.isEmpty() ? QStringLiteral("соединение разорвано") : text));
    if (replyLost)
        error.markReplyLost();
    throw error;
}

void PgSession::ensureConnected()
{
    if (!m_conn)
        throw DataError(QStringLiteral("База вопросов на сервере %1 закрыта").arg(m_where));
    if (PQ(PQstatus)(m_conn) == CONNECTION_OK && !m_broken)
        return;
    PQ(PQreset)(m_conn);
    if (PQ(PQstatus)(m_conn) != CONNECTION_OK)
        failConnection();
    // A new server session: nothing prepared or sent, and an open transaction is gone.
    m_broken = m_pipeline = false;
    m_queued = 0;
    m_copy.clear();
    ++m_generation;
    m_released.clear();
    if (m_inTransaction)
        m_transactionLost = true;
    m_readOnly = serverReadOnly();
}

bool PgSession::serverReadOnly()
{
    // A server of version 14 or later says both as the session starts: no round trip.
    const char *standby = PQ(PQparameterStatus)(m_conn, "in_hot_standby");
    const char *readOnly = PQ(PQparameterStatus)(m_conn, "default_transaction_read_only");
    if (standby && readOnly)
        return qstrcmp(standby, "on") == 0 || qstrcmp(readOnly, "on") == 0;
    PgResult mode = checked(PQ(PQexec)(m_conn, "select pg_is_in_recovery() or current_setting('transaction_read_only') = 'on'"));
    return PQ(PQgetvalue)(mode.get(), 0, 0)[0] == 't';
}

PgResult PgSession::checked(pg_result *raw, bool sent)
{
    PgResult result(raw);
    const ExecStatusType status = result ? PQ(PQresultStatus)(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        const QByteArray command(PQ(PQcmdStatus)(result.get()));
        if (command.startsWith("INSERT") || command.startsWith("UPDATE") || command.startsWith("DELETE"))
            changes = QByteArray(PQ(PQcmdTuples)(result.get())).toInt();
        return result;
    }
    // The connection is gone when libpq says so, when it made the error itself
    // (the server's own errors carry a code), or when the server says it is
    // going away.
    const QByteArray code(result ? PQ(PQresultErrorField)(result.get(), PG_DIAG_SQLSTATE) : nullptr);
    if (PQ(PQstatus)(m_conn) != CONNECTION_OK || code.isEmpty() || code.startsWith("08") || code.startsWith("57P")) {
        m_broken = true;
        // Within a transaction the server undoes it all when the connection goes.
        failConnection(code.isEmpty() ? nullptr : PQ(PQresultErrorField)(result.get(), PG_DIAG_MESSAGE_PRIMARY),
                       sent && !m_inTransaction);
    }
    const char *primary = result ? PQ(PQresultErrorField)(result.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    throw DataError(oneLine(primary ? primary : PQ(PQerrorMessage)(m_conn))).markServerCode(code);
}

namespace {
struct Marshalled
{
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit Marshalled(const std::vector<PgParameter> &parameters)
    {
        for (const PgParameter &p : parameters) {
            values.push_back(p.null ? nullptr : p.bytes.constData());
            lengths.push_back(int(p.bytes.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
    }
};
}

PgResult PgSession::run(const QByteArray &sql, const std::vector<PgParameter> &parameters)
{
    sync();
    ensureConnected();
    if (m_transactionLost)
        throw DataError(QStringLiteral("Связь с сервером %1 прервалась посреди записи: сервер её не сохранил")
                            .arg(m_where));
    const Marshalled m(parameters);
    if (PQ(PQsendQueryParams)(m_conn, sql.constData(), int(parameters.size()), nullptr, m.values.data(),
                              m.lengths.data(), m.formats.data(), 0) != 1) {
        m_broken = true;
        failConnection();
    }
    return reply(sql);
}

PgResult PgSession::reply(const QByteArray &sql)
{
    if (beforeReply() && !m_inTransaction)
        beforeReply()(sql, PQ(PQsocket)(m_conn), PQ(PQbackendPID)(m_conn));
    // One statement: one result, or an error (the first one, as PQexec keeps).
    PgResult result;
    while (PgResult next{PQ(PQgetResult)(m_conn)}) {
        if (!result || (PQ(PQresultStatus)(next.get()) == PGRES_FATAL_ERROR &&
                        PQ(PQresultStatus)(result.get()) != PGRES_FATAL_ERROR))
            result = std::move(next);
    }
    return checked(result.release(), true);
}

PgResult PgSession::runPrepared(const QByteArray &name, const QByteArray &sql, quint64 &prepared,
                                const std::vector<PgParameter> &parameters)
{
    sync();
    ensureConnected();
    if (m_transactionLost)
        return run(sql, parameters);  // raises
    prepare(name, sql, prepared, int(parameters.size()));
    const Marshalled m(parameters);
    if (PQ(PQsendQueryPrepared)(m_conn, name.constData(), int(parameters.size()), m.values.data(),
                                m.lengths.data(), m.formats.data(), 0) != 1) {
        m_broken = true;
        failConnection();
    }
    return reply(sql);
}

void PgSession::prepare(const QByteArray &name, const QByteArray &sql, quint64 &prepared, int parameters)
{
    sync();
    ensureConnected();
    if (prepared == m_generation)
        return;
    checked(PQ(PQprepare)(m_conn, name.constData(), sql.constData(), parameters, nullptr));
    prepared = m_generation;
}

void PgSession::queue(const QByteArray &name, const QByteArray &sql, quint64 &prepared,
                      const std::vector<PgParameter> &parameters)
{
    endCopy(true);
    if (!m_pipeline) {
        ensureConnected();
        if (m_transactionLost || prepared != m_generation || PQ(PQenterPipelineMode)(m_conn) != 1) {
            runPrepared(name, sql, prepared, parameters);  // waits, as without a transaction
            return;
        }
        m_pipeline = true;
    }
    const Marshalled m(parameters);
    if (PQ(PQsendQueryPrepared)(m_conn, name.constData(), int(parameters.size()), m.values.data(), m.lengths.data(),
                            m.formats.data(), 0) != 1) {
        sync();
        m_broken = true;
        failConnection();
    }
    // Results read every so often: the server's answers never fill the socket
    // while this side is still sending.
    if (++m_queued >= 256)
        sync();
}

void PgSession::copyRow(const QByteArray &copy, const QByteArray &line)
{
    if (copy != m_copy) {
        sync();
        ensureConnected();
        if (m_transactionLost)
            run(copy, {});  // raises
        PgResult started(PQ(PQexec)(m_conn, copy.constData()));
        if (PQ(PQresultStatus)(started.get()) != PGRES_COPY_IN)
            checked(started.release());  // raises
        m_copy = copy;
    }
    if (PQ(PQputCopyData)(m_conn, line.constData(), int(line.size())) != 1) {
        m_copy.clear();
        m_broken = true;
        failConnection();
    }
}

void PgSession::endCopy(bool raise)
{
    if (m_copy.isEmpty())
        return;
    m_copy.clear();
    if (PQ(PQputCopyEnd)(m_conn, raise ? nullptr : "abandoned") != 1) {
        m_broken = true;
        if (raise)
            failConnection();
        return;
    }
    PgResult failure;
    while (PgResult result{PQ(PQgetResult)(m_conn)}) {
        if (PQ(PQresultStatus)(result.get()) != PGRES_COMMAND_OK && !failure)
            failure = std::move(result);
    }
    if (raise && failure)
        checked(failure.release());  // raises
}

void PgSession::sync(bool raise)
{
    endCopy(raise);
    if (!m_pipeline)
        return;
    m_pipeline = false;
    m_queued = 0;
    PgResult failure;
    bool lost = PQ(PQpipelineSync)(m_conn) != 1;
    while (!lost) {
        PgResult result(PQ(PQgetResult)(m_conn));
        if (!result) {
            lost = PQ(PQstatus)(m_conn) != CONNECTION_OK;
            continue;
        }
        const ExecStatusType status = PQ(PQresultStatus)(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (status == PGRES_FATAL_ERROR && !failure) {
            failure = std::move(result);
        } else if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            changes = QByteArray(PQ(PQcmdTuples)(result.get())).toInt();
            if (PQ(PQntuples)(result.get()) > 0 && QByteArray(PQ(PQcmdStatus)(result.get())).startsWith("INSERT"))
                lastInsertId = QByteArray(PQ(PQgetvalue)(result.get(), 0, 0)).toLongLong();
        }
    }
    if (!lost)
        PQ(PQexitPipelineMode)(m_conn);
    if (!raise)
        return;
    if (lost) {
        m_broken = true;
        failConnection();
    }
    if (failure)
        checked(failure.release());  // raises
}

void PgSession::command(const QByteArray &sql)
{
    sync();
    ensureConnected();
    checked(PQ(PQexec)(m_conn, sql.constData()));
}

QByteArray PgSession::newName()
{
    return "tarvella_" + QByteArray::number(++m_names);
}

void PgSession::release(const QByteArray &name, quint64 prepared)
{
    if (!m_conn || prepared != m_generation || PQ(PQstatus)(m_conn) != CONNECTION_OK)
        return;
    m_released << QString::fromLatin1(name);
    // Released in batches: one round trip for many.
    if (m_released.size() < 32 || m_inTransaction)
        return;
    const QString all = QStringLiteral("deallocate ") + m_released.join(QStringLiteral("; deallocate "));
    m_released.clear();
    try {
        command(all.toLatin1());
    } catch (const DataError &) {
        // A server that went away took them with it.
    }
}

void PgSession::setInTransaction(bool inTransaction)
{
    m_inTransaction = inTransaction;
    if (!inTransaction)
        m_transactionLost = false;
}
