#pragma once

#include "base/BaseLocation.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

// A result of libpq, cleared when dropped.
struct PgResultDeleter
{
    void operator()(pg_result *result) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultDeleter>;

// One bound parameter: NULL, text, or binary data.
struct PgParameter
{
    QByteArray bytes;
    bool null = true;
    bool binary = false;
};

// The one libpq connection of a PostgreSQL base, shared by the engine and its
// statements (which may outlive a close: they fail then). A connection the
// server dropped is made again before the next statement, so the action after
// a failure reconnects; a transaction cut off that way stays failed until it
// is rolled back. Errors raise DataError with the server's words, and name the
// server by host, port and database, never by its password.
class PgSession
{
public:
    explicit PgSession(BaseLocation base);
    ~PgSession();

    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // Connects; raises "Не удалось открыть базу вопросов на сервере ...".
    void connect();
    void disconnect();
    bool isOpen() const { return m_conn != nullptr; }
    // A hot standby, or a server or user whose transactions are read-only.
    bool readOnly() const { return m_readOnly; }
    // Counts connections made: statements prepared in an earlier one are prepared again.
    quint64 generation() const { return m_generation; }

    // "сервер HOST:PORT, база DB" from the URI, without user or password.
    QString where() const { return m_where; }
    static QString whereOf(const BaseLocation &base);
    // The server and database a URI names, with what libpq takes from the
    // environment and its defaults for what it leaves out; all empty when it
    // cannot be read (the database too when libpq knows none).
    struct Address
    {
        QString host, port, database;
    };
    static Address addressOf(const QString &uri);

    // Tests only: called after each statement outside a transaction is sent
    // and before its reply is read, with its text, the connection's socket
    // and its server process's id. Empty: none (the default).
    using BeforeReply = std::function<void(const QByteArray &sql, int socket, int serverPid)>;
    static void setBeforeReply(BeforeReply seam);

    // Runs `sql` ("$n" marks) once, or as the prepared statement `name` when
    // that is given (prepared first in this connection when `prepared` is stale).
    PgResult run(const QByteArray &sql, const std::vector<PgParameter> &parameters);
    PgResult runPrepared(const QByteArray &name, const QByteArray &sql, quint64 &prepared,
                         const std::vector<PgParameter> &parameters);
    // Prepares `sql` as `name` in this connection, unless `prepared` says it is.
    void prepare(const QByteArray &name, const QByteArray &sql, quint64 &prepared, int parameters);
    // Sends a write of a transaction as the prepared statement `name` without
    // waiting for it: many go in one round trip. What they did, and the first
    // error among them, come with the next statement that waits, or sync().
    void queue(const QByteArray &name, const QByteArray &sql, quint64 &prepared,
               const std::vector<PgParameter> &parameters);
    // Waits for the writes queue() sent; raises the first error among them
    // (`raise` false: forgets it, for a rollback).
    void sync(bool raise = true);
    bool inTransaction() const { return m_inTransaction; }
    // Sends `line` (COPY's text form, "\n" at its end) as a row of the COPY
    // FROM STDIN `copy`, begun when it is not the one under way: many rows, no
    // wait. The COPY ends before any other statement, in sync(); its error
    // (a row refused) is raised there.
    void copyRow(const QByteArray &copy, const QByteArray &line);
    // Runs statements without parameters (";" between them), for their effect.
    void command(const QByteArray &sql);
    // A name for a prepared statement, and its release when no longer used.
    QByteArray newName();
    void release(const QByteArray &name, quint64 prepared);

    void setInTransaction(bool inTransaction);

    // What the last statement changed, and the key its insert returned.
    int changes = 0;
    qint64 lastInsertId = 0;

private:
    void ensureConnected();
    // Whether the server just connected to takes no writes (a hot standby, a
    // base read-only by default).
    bool serverReadOnly();
    // `sent`: a statement outside a transaction went to the server, so a
    // connection lost now leaves its outcome unknown (DataError::replyLost).
    PgResult checked(pg_result *result, bool sent = false);
    // The reply to the statement `sql` just sent.
    PgResult reply(const QByteArray &sql);
    // Raises the lost connection's error, in `why`'s words or libpq's.
    [[noreturn]] void failConnection(const char *why = nullptr, bool replyLost = false);
    // Ends a COPY under way; raises its error (`raise` false: abandons it).
    void endCopy(bool raise);

    BaseLocation m_base;
    QString m_failure;             // the last connection's failure, and when it ended
    QElapsedTimer m_lastFailure;
    QString m_where;
    pg_conn *m_conn = nullptr;
    bool m_readOnly = false;
    bool m_broken = false;  // a statement found the connection gone
    bool m_pipeline = false;  // writes sent whose results are not read yet
    int m_queued = 0;
    QByteArray m_copy;  // the COPY under way, empty for none
    bool m_inTransaction = false;
    bool m_transactionLost = false;
    quint64 m_generation = 0;
    quint64 m_names = 0;
    QStringList m_released;
};
