#pragma once

#include "media/MediaPlayback.h"

#include <QString>

#include <memory>

// Where the media module is and how a player is made from it (a program's
// module: modules/ProgramModule).
namespace mediaModule {

// Another module's file from now on (a test's); empty: the default again.
void setPath(const QString &path);

// A player telling `listener`, from the module loaded on first use and kept
// loaded. Null, with `error` saying why in Russian, when the module cannot be
// loaded.
std::unique_ptr<MediaPlayback> make(MediaPlayback::Listener *listener, QString *error);

} // namespace mediaModule
