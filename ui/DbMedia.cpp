#include "ui/DbMedia.h"

#include "base/DataError.h"
#include "exchange/MediaKind.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace {
// The kinds as their users know them, by the ending mediaKind gives.
QString kindName(const QString &extension)
{
    // Most are the ending in capitals (MP3, WAV, MP4…); these are not.
    static const QHash<QString, QString> names{{QStringLiteral("ogg"), QStringLiteral("Ogg")},
                                               {QStringLiteral("ogv"), QStringLiteral("Ogg")},
                                               {QStringLiteral("webm"), QStringLiteral("WebM")}};
    return names.value(extension, extension.toUpper());
}

QString sizeText(qint64 bytes)
{
    // Kilobytes rounded up, so a small file is never "0 КБ"; from 1024 of them, megabytes.
    const qint64 kilobytes = (bytes + 1023) / 1024;
    if (kilobytes < 1024)
        return QStringLiteral("%1 КБ").arg(kilobytes);
    return QStringLiteral("%1 МБ").arg(QLocale(QLocale::Russian).toString(bytes / 1048576.0, 'f', 1));
}

bool known(const mediaKind::Found &found)
{
    return found.extension != QLatin1String("bin");
}
}

DbMedia::DbMedia(QWidget *parent)
    : DbFileLabel(parent, QStringLiteral("Нет вопроса, которому можно дать звук или видео"))
{
    showField();
}

DbMedia::~DbMedia() = default;

QString DbMedia::describe(QByteArrayView bytes)
{
    return describe(bytes, bytes.size());
}

QString DbMedia::describe(QByteArrayView head, qint64 size)
{
    const mediaKind::Found found = mediaKind::media(head);
    if (!known(found))
        return QStringLiteral("Не звук и не видео");
    const QString kind = found.type == MediaType::Video ? QStringLiteral("Видео") : QStringLiteral("Звук");
    return QStringLiteral("%1 %2, %3").arg(kind, kindName(found.extension), sizeText(size));
}

void DbMedia::showValue(const QVariant &value)
{
    showText(value.isNull() ? QStringLiteral("Нет звука и видео") : describe(value.toByteArray()));
}

bool DbMedia::showRecord(const Table &table, int field)
{
    const ValueBrief brief = table.valueBrief(field, mediaKind::lookedAt);
    if (brief.isNull)
        showValue(QVariant());
    else
        showText(describe(brief.head, brief.size));
    return !brief.isNull;
}

void DbMedia::showText(const QString &text)
{
    setText(text);
    // Its name says what it is; a screen reader hears what it holds here.
    setAccessibleDescription(text);
}

void DbMedia::loadFile(const QString &path)
{
    // Said so, not in the system's words for a file it cannot open.
    if (!QFileInfo::exists(path))
        throw DataError(QStringLiteral("Файл «%1» не найден").arg(shownName(path)));
    const QByteArray bytes = readFile(path, maxFileBytes,
                                      QStringLiteral("Файл «%1» больше 100 МБ: такой звук или видео вопроса взять нельзя"));
    if (bytes.isEmpty())
        throw DataError(QStringLiteral("Файл «%1» пуст: в нём нет звука или видео").arg(shownName(path)));
    if (!known(mediaKind::media(bytes)))
        throw DataError(QStringLiteral("Файл «%1» не звук и не видео: взять можно MP3, Ogg, Opus, WAV, FLAC, M4A, "
                                       "MP4, WebM, MKV или AVI")
                            .arg(shownName(path)));
    store(bytes);
}
