#pragma once

#include "exchange/Pack.h"

#include <QByteArray>
#include <QString>

// What a file is, found from its first bytes, for its name in a pack: a
// picture's ending, and whether a sound or video is a sound or a video.
namespace mediaKind {

struct Found
{
    MediaType type = MediaType::None;
    QString extension; // without the dot
};

// How many of a file's first bytes media() looks at: the rest cannot change
// what it finds.
constexpr qsizetype lookedAt = 256;

// JPEG, PNG, GIF, BMP, WebP; anything else "bin", still an image.
Found picture(QByteArrayView bytes);
// MP3, Ogg (Theora: a video), WAV, FLAC, MP4 (M4A: a sound), WebM, Matroska,
// AVI; anything else a sound, "bin".
Found media(QByteArrayView bytes);

} // namespace mediaKind
