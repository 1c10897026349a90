#pragma once

#include <QString>
#include <QStringList>

// Where a question base is: a file, or a database on a PostgreSQL server named
// by a connection URI ("postgresql://user@host:port/dbname?..."). Read once
// from what the host wrote (the command line, the base dialog) and handed to
// the connection. A password in a URI is kept for connecting only: nothing
// shown or kept holds it.
class BaseLocation
{
public:
    enum class Kind { File, Server };

    // base.mdb, relative to the current folder: the game's base when nothing else is said.
    BaseLocation();
    // `text` as written: a URI when it starts "postgresql://" or "postgres://",
    // else a file path (relative to the current folder).
    explicit BaseLocation(const QString &text);

    Kind kind() const { return m_kind; }
    bool isServer() const { return m_kind == Kind::Server; }
    // Whether this is base.mdb of the current folder, as without a choice.
    bool isDefault() const;
    // As written, a password too: for connecting, never to show.
    const QString &connectText() const { return m_text; }
    // As written, a password left out: what a window or a line of output repeats.
    QString typed() const;
    // What the next start is to find: a file by its absolute path (whatever
    // folder it starts in), a URI without its password.
    QString kept() const;
    // What messages call the base: the file's full name, or "DB на сервере
    // HOST:PORT" (no user, no password) as libpq reads the URI, its defaults
    // and environment included.
    QString shown() const;
    // The passwords a URI holds (its user part, "password=" parameters), so
    // that a text from the server can be cleaned of them. None for a file.
    QStringList passwords() const;

    bool operator==(const BaseLocation &other) const { return m_text == other.m_text; }

private:
    Kind m_kind;
    QString m_text;
};
