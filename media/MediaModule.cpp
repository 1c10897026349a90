#include "media/MediaModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace mediaModule {

namespace {
QString &chosenPath()
{
    static QString path;
    return path;
}
}

QString defaultPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../lib/games/tarvella/libtarvella_media.so"));
}

void setPath(const QString &path)
{
    chosenPath() = path;
}

std::unique_ptr<MediaPlayback> make(MediaPlayback::Listener *listener, QString *error)
{
    const QString path = chosenPath().isEmpty() ? defaultPath() : chosenPath();
    // Never unloaded: the multimedia libraries keep threads of their own.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto factory = reinterpret_cast<MakeMediaPlayback>(library.resolve(TARVELLA_MEDIA_FACTORY));
    if (!factory) {
        if (error)
            *error = QStringLiteral("не загружен модуль звука и видео %1: %2").arg(path, library.errorString());
        return nullptr;
    }
    return std::unique_ptr<MediaPlayback>(factory(listener));
}

} // namespace mediaModule
