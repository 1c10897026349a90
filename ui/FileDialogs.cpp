/*
 * Asks the user for a file name, through Qt's dialogs or through a handler put in their place. The
 * public functions pack a kind, a caption and, for saving, a suggested name into a request, and
 * they all go through ask, which gives an installed handler the first say and otherwise picks the
 * dialog and filter by kind. The filter strings are built once, top to bottom, and some are
 * composed from constants above them, so their order in the file matters.
 */
#include "ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace fileDialogs {

namespace {
Handler &installed()
{
    // Made on the first call and shared by ask and setHandler; it starts empty, which means the
    // real dialogs.
    static Handler handler;
    return handler;
}

const QString csvFilter = QStringLiteral("Файлы CSV (*.csv)");
const QString packFilter = QStringLiteral("Пакеты вопросов (*.siq)");
const QString openFilter = QStringLiteral("Вопросы: CSV и пакеты (*.csv *.siq);;%1;;%2;;Все файлы (*)").arg(csvFilter, packFilter);
const QString saveFilter = QStringLiteral("%1;;%2;;Все файлы (*)").arg(csvFilter, packFilter);
const QString baseFilter = QStringLiteral("Базы вопросов (*.mdb *.db *.sqlite);;Все файлы (*)");
const QString pictureFilter =
    QStringLiteral("Картинки JPEG и PNG (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG);;Все файлы (*)");

// Each ending in both cases, as the picture filter has them: the dialog matches case.
QString patterns(const QStringList &endings)
{
    // The lower-case patterns come first, then the upper-case ones: "mp3" and "ogg" give "*.mp3
    // *.ogg *.MP3 *.OGG". A mixed form such as "Mp3" is not among them.
    QStringList all;
    for (const QString &ending : endings)
        all << QStringLiteral("*.") + ending;
    for (const QString &ending : endings)
        all << QStringLiteral("*.") + ending.toUpper();
    return all.join(u' ');
}

const QStringList soundEndings{QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("oga"),
                               QStringLiteral("wav"), QStringLiteral("flac"), QStringLiteral("m4a")};
const QStringList videoEndings{QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("webm"),
                               QStringLiteral("mkv"), QStringLiteral("ogv"), QStringLiteral("avi")};
// Must stay below the two lists of endings, which have to be filled before patterns reads them.
const QString mediaFilter = QStringLiteral("Звук и видео (%1);;Звук (%2);;Видео (%3);;Все файлы (*)")
                                .arg(patterns(soundEndings + videoEndings), patterns(soundEndings), patterns(videoEndings));

QString ask(const Request &request)
{
    // A handler answers for every kind, and what it returns goes back as it is: no ending is added
    // to it.
    if (installed())
        return installed()(request);
    QWidget *parent = QApplication::activeWindow();
    // No folder given: pictures, sounds and videos are looked for where the last file dialog was left.
    if (request.kind == Kind::Picture)
        return QFileDialog::getOpenFileName(parent, request.caption, QString(), pictureFilter);
    if (request.kind == Kind::Media)
        return QFileDialog::getOpenFileName(parent, request.caption, QString(), mediaFilter);
    if (request.kind == Kind::Base)
        return QFileDialog::getOpenFileName(parent, request.caption, QDir::currentPath(), baseFilter);
    if (request.kind == Kind::Open)
        return QFileDialog::getOpenFileName(parent, request.caption, QDir::currentPath(), openFilter);
    // Receives the filter selected in the dialog, which decides the ending below: "round" becomes
    // "round.siq" under the pack filter and "round.csv" under the CSV one, but stays "round" under
    // the filter for all files.
    QString chosen;
    QString path = QFileDialog::getSaveFileName(parent, request.caption, QDir::current().filePath(request.suggested),
                                                saveFilter, &chosen);
    // A name typed without its ending takes the kind picked in the dialog.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && (chosen == csvFilter || chosen == packFilter))
        path += chosen == packFilter ? QStringLiteral(".siq") : QStringLiteral(".csv");
    return path;
}
}

Handler setHandler(Handler handler)
{
    // Moving from a std::function leaves its content unspecified, so the assignment that follows
    // is needed even when the new handler is empty.
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

QString openCsv(const QString &caption)
{
    return ask({Kind::Open, caption, QString()});
}

QString openBase(const QString &caption)
{
    return ask({Kind::Base, caption, QString()});
}

QString saveCsv(const QString &caption, const QString &suggested)
{
    return ask({Kind::Save, caption, suggested});
}

QString openPicture(const QString &caption)
{
    return ask({Kind::Picture, caption, QString()});
}

QString openMedia(const QString &caption)
{
    return ask({Kind::Media, caption, QString()});
}

} // namespace fileDialogs
