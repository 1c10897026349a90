#include "base/FileError.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QHash>

#include <cerrno>

namespace {
// The file device keeps only the text of an error, made from errno by
// qt_error_string() or written by Qt itself: the same texts, made here
// in the same way, find the cause again.
const std::initializer_list<std::pair<int, const char *>> &codes()
{
    static const std::initializer_list<std::pair<int, const char *>> known{
        {ENOENT, "нет такого файла или папки"},
        {EACCES, "нет прав доступа"},
        {EPERM, "нет прав доступа"},
        {EISDIR, "это папка, а не файл"},
        {ENOTDIR, "часть пути — не папка"},
        {ENOSPC, "на диске нет места"},
        {EDQUOT, "превышена дисковая квота"},
        {EROFS, "диск доступен только для чтения"},
        {EFBIG, "файл слишком велик"},
        {ENAMETOOLONG, "слишком длинное имя файла"},
        {ELOOP, "слишком много символических ссылок"},
        {EMFILE, "открыто слишком много файлов"},
        {ENFILE, "открыто слишком много файлов"},
        {EIO, "ошибка ввода-вывода"},
        {EBUSY, "файл занят"},
        {ETXTBSY, "файл занят"},
    };
    return known;
}

QHash<QString, QString> makeReasons()
{
    QHash<QString, QString> reasons;
    for (const auto &[code, text] : codes())
        reasons.insert(qt_error_string(code), QString::fromUtf8(text));
    // Qt's own texts, as written and as a loaded translation may give them.
    const std::initializer_list<std::tuple<const char *, const char *, const char *>> own{
        {"QIODevice", "file to open is a directory", "это папка, а не файл"},
        {"QSaveFile", "Filename refers to a directory", "это папка, а не файл"},
        {"QFileDevice", "Unknown error", "неизвестная ошибка"},
        {"QIODevice", "Unknown error", "неизвестная ошибка"},
    };
    for (const auto &[context, text, russian] : own) {
        reasons.insert(QString::fromLatin1(text), QString::fromUtf8(russian));
        reasons.insert(QCoreApplication::translate(context, text), QString::fromUtf8(russian));
    }
    return reasons;
}
}

QString fileErrorReason(const QString &systemText)
{
    // Made for each failure, not once: the system's texts follow the locale,
    // which may change while the program runs (a server's library loaded).
    return makeReasons().value(systemText.trimmed(), systemText);
}

QString fileErrorReason(int systemCode)
{
    for (const auto &[code, text] : codes())
        if (code == systemCode)
            return QString::fromUtf8(text);
    return fileErrorReason(qt_error_string(systemCode));
}

QString fileErrorReason(const QFileDevice &file)
{
    return fileErrorReason(file.errorString());
}
