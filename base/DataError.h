#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The one exception type of the question base. Its message is final: errors of a
// named data object already start with "<name>: ", errors of the engine carry the
// engine's own text, cleaned of trailing blanks, line breaks and full stops.
class DataError : public std::exception
{
public:
    explicit DataError(QString message);

    // "<object>: <text>"
    static DataError named(const QString &object, const QString &text);

    // Why a base file could not be opened, as far as the engine tells.
    enum class OpenFailure {
        CannotOpen,  // the file could not be opened at all (missing, a folder, unreadable)
        NotABase,    // the file is no base of the engine
        Busy,        // another program holds it locked
        ReadOnly,    // it had to be written and could not be
        Other,       // anything else: the engine's words say it
    };
    // The base file `path` could not be opened: the file's full name, what went
    // wrong in the host's words and what to do, or the engine's words where
    // they say more.
    static DataError cannotOpen(const QString &path, OpenFailure failure, const QString &engineText);

    static DataError fieldNotFound(const QString &object, const QString &field);
    static DataError typeMismatch(const QString &object, const QString &field,
                                  const QString &expected, const QString &actual);
    static DataError notAnInteger(const QString &text, const QString &field);

    // The connection to the server was lost after a statement that writes
    // was sent and before its reply came: whether the server did it is not
    // known (the server may have committed it). Always false on a file base.
    bool replyLost() const noexcept { return m_replyLost; }
    DataError &markReplyLost()
    {
        m_replyLost = true;
        return *this;
    }

    // The code (SQLSTATE) of an error a server raised about a statement, the
    // connection kept: it refused what was asked, the data or the write.
    // Empty for any other error, and on a file base.
    const QByteArray &serverCode() const noexcept { return m_serverCode; }
    DataError &markServerCode(const QByteArray &code)
    {
        m_serverCode = code;
        return *this;
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    bool m_replyLost = false;
    QByteArray m_serverCode;
};

// Trailing blanks, line breaks and full stops removed.
QString cleanEngineText(QString text);
