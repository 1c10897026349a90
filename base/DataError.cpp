#include "base/DataError.h"

#include <QSqlError>

DataError::DataError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

DataError DataError::named(const QString &object, const QString &text)
{
    return DataError(QStringLiteral("%1: %2").arg(object, text));
}

DataError DataError::engine(const QSqlError &error)
{
    // The engine's own words come first; the driver's are a fallback when the
    // engine said nothing (a driver that failed before reaching it).
    QString text = error.databaseText();
    if (text.trimmed().isEmpty())
        text = error.driverText();
    return DataError(cleanEngineText(text));
}

DataError DataError::fieldNotFound(const QString &object, const QString &field)
{
    return named(object, QStringLiteral("Field '%1' not found").arg(field));
}

DataError DataError::typeMismatch(const QString &object, const QString &field,
                                  const QString &expected, const QString &actual)
{
    return named(object, QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                             .arg(field, expected, actual));
}

DataError DataError::notAnInteger(const QString &text, const QString &field)
{
    return DataError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field));
}

QString cleanEngineText(QString text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c == u'.' || c == u'\n' || c == u'\r' || c.isSpace())
            --end;
        else
            break;
    }
    text.truncate(end);
    return text;
}
