#pragma once

#include <QString>

#include <functional>

// The one seam through which the program asks for a file name. The program
// shows the platform's file dialog; a test installs a handler that answers
// with a path (or "" for a cancelled dialog).
namespace fileDialogs {

// Open and Save: a CSV file or a question pack (.siq); Picture: a JPEG or PNG file to open;
// Media: a sound or video file to open; Base: a base file to open.
enum class Kind { Open, Save, Picture, Media, Base };

struct Request
{
    Kind kind;
    QString caption;
    QString suggested; // the name offered for a new file
};

using Handler = std::function<QString(const Request &)>;

// Installs `handler` (an empty one restores the real dialogs); returns the previous one.
Handler setHandler(Handler handler);

// The chosen CSV file or question pack, or "" when the dialog was cancelled.
QString openCsv(const QString &caption);
QString saveCsv(const QString &caption, const QString &suggested);
// The chosen picture file, or "" when the dialog was cancelled.
QString openPicture(const QString &caption);
// The chosen sound or video file, or "" when the dialog was cancelled.
QString openMedia(const QString &caption);
// The chosen base file (SQLite) to open, or "" when the dialog was cancelled.
QString openBase(const QString &caption);

} // namespace fileDialogs
