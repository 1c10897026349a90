/*
 * Builds the exceptions of the question base, with the whole message composed at construction.
 * Errors about a data object go through named(), which puts the object's name in front, while the
 * opening and integer errors carry no object name. cannotOpen() refines the failure code by
 * looking at the file on disk, and falls back to the engine's text when it finds no reason of its
 * own.
 */
#include "base/DataError.h"

#include <QDir>
#include <QFileInfo>

// m_message must stay declared before m_utf8: members are initialised in declaration order, and
// the UTF-8 copy is made from the text already moved in. what() points into that copy, so the
// pointer lives as long as the exception.
DataError::DataError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

DataError DataError::named(const QString &object, const QString &text)
{
    return DataError(QStringLiteral("%1: %2").arg(object, text));
}

DataError DataError::cannotOpen(const QString &path, OpenFailure failure, const QString &engineText)
{
    const QFileInfo file(path);
    const QString full = QDir::toNativeSeparators(file.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QString sample = QStringLiteral("образец базы делает команда tarvella-make-base");
    QString reason;
    switch (failure) {
    case OpenFailure::CannotOpen:
        if (file.isDir()) {
            reason = QStringLiteral("это папка, а не файл. Положите на её место файл базы вопросов (%1)")
                         .arg(sample);
        } else if (!file.exists()) {
            reason = QStringLiteral("файла нет. Положите файл %1 в папку %2 (%3); "
                                    "перезапускать игру не нужно")
                         .arg(file.fileName(), folder, sample);
        } else if (!file.isReadable()) {
            reason = QStringLiteral("нет прав на чтение файла. Дайте их (chmod u+rw %1) "
                                    "и повторите команду")
                         .arg(full);
        }
        // A file that exists and is readable leaves the reason empty, so the engine's text is used
        // below.
        break;
    case OpenFailure::NotABase:
        reason = QStringLiteral("это не база SQLite. Положите на место этого файла базу вопросов (%1)")
                     .arg(sample);
        break;
    case OpenFailure::Busy:
        reason = QStringLiteral("база занята другой программой. Дождитесь, пока та закончит запись, "
                                "или закройте её, и повторите команду");
        break;
    case OpenFailure::ReadOnly:
        reason = QStringLiteral("файл или папка %1 закрыты для записи. Разрешите запись "
                                "и повторите команду")
                     .arg(folder);
        break;
    case OpenFailure::Other:
        break;
    }
    // Where the engine's words say more than ours, they stay, at the end.
    if (reason.isEmpty())
        reason = engineText;
    // Both arguments go in with one arg() call, so a "%1" inside a path or an engine text is not
    // substituted again.
    return DataError(QStringLiteral("Не удалось открыть базу вопросов %1: %2").arg(full, reason));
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

// Walks back from the end: "disk I/O error. \n" shrinks from 17 characters to 14, while full stops
// inside the text stay. A text of nothing else becomes empty.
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
