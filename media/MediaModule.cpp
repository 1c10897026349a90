/*
 * Looks up the media module's factory by name on each call to make() and hands the new player to
 * the caller, who owns it.
 */
#include "media/MediaModule.h"

#include "modules/ProgramModule.h"

namespace mediaModule {

namespace {
const QString name = QStringLiteral("media");
}

void setPath(const QString &path)
{
    programModule::setPath(name, path);
}

std::unique_ptr<MediaPlayback> make(MediaPlayback::Listener *listener, QString *error)
{
    QString reason;
    // The symbol comes back as a generic function pointer, so it must be cast to the factory's
    // exact signature before the call.
    const auto factory = reinterpret_cast<MakeMediaPlayback>(
        programModule::resolve(name, TARVELLA_MEDIA_FACTORY, &reason));
    if (!factory) {
        if (error)
            *error = QStringLiteral("не загружен модуль звука и видео %1: %2").arg(programModule::path(name), reason);
        return nullptr;
    }
    return std::unique_ptr<MediaPlayback>(factory(listener));
}

} // namespace mediaModule
