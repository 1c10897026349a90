#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

class QSqlError;

// The one exception type of the question base. Its message is final: errors of a
// named data object already start with "<name>: ", errors of the engine carry the
// engine's own text, cleaned of trailing blanks, line breaks and full stops.
class DataError : public std::exception
{
public:
    explicit DataError(QString message);

    // "<object>: <text>"
    static DataError named(const QString &object, const QString &text);
    static DataError engine(const QSqlError &error);
    // The base file `path` could not be opened: the file's full name, what went
    // wrong in the host's words and what to do, then the engine's words where
    // they say more. `engineCode` is SQLite's result code.
    static DataError cannotOpen(const QString &path, int engineCode, const QString &engineText);

    static DataError fieldNotFound(const QString &object, const QString &field);
    static DataError typeMismatch(const QString &object, const QString &field,
                                  const QString &expected, const QString &actual);
    static DataError notAnInteger(const QString &text, const QString &field);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Trailing blanks, line breaks and full stops removed.
QString cleanEngineText(QString text);
