/*
 * Tells a file's format from the signature at its start, without looking at a name. Both finders
 * try the signatures in turn and return at the first match; with none, they still return their
 * type, with the ending "bin".
 */
#include "exchange/MediaKind.h"

namespace mediaKind {

namespace {
// The size is tested first, so bytes too short for the magic give false and sliced() stays in
// range.
bool at(QByteArrayView bytes, qsizetype offset, QByteArrayView magic)
{
    return bytes.size() >= offset + magic.size() && bytes.sliced(offset, magic.size()) == magic;
}

// Whether `word` occurs in the first bytes, where containers name their streams.
bool early(QByteArrayView bytes, QByteArrayView word)
{
    return bytes.first(qMin(bytes.size(), lookedAt)).indexOf(word) >= 0;
}
}

Found picture(QByteArrayView bytes)
{
    if (at(bytes, 0, "\xFF\xD8\xFF"))
        return {MediaType::Image, QStringLiteral("jpg")};
    if (at(bytes, 0, "\x89PNG"))
        return {MediaType::Image, QStringLiteral("png")};
    if (at(bytes, 0, "GIF8"))
        return {MediaType::Image, QStringLiteral("gif")};
    if (at(bytes, 0, "BM"))
        return {MediaType::Image, QStringLiteral("bmp")};
    // A RIFF file keeps its length in bytes 4 to 7, so the kind of content stands at 8.
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "WEBP"))
        return {MediaType::Image, QStringLiteral("webp")};
    return {MediaType::Image, QStringLiteral("bin")};
}

Found media(QByteArrayView bytes)
{
    const auto sound = [](const char *extension) { return Found{MediaType::Audio, QString::fromLatin1(extension)}; };
    const auto video = [](const char *extension) { return Found{MediaType::Video, QString::fromLatin1(extension)}; };
    // Without an ID3 tag an MP3 starts at a frame, whose first eleven bits are set: 0xFF, then for
    // example 0xFB, where 0xFB & 0xE0 is 0xE0. The casts matter where char is signed.
    if (at(bytes, 0, "ID3") || (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && (uchar(bytes[1]) & 0xE0) == 0xE0))
        return sound("mp3");
    if (at(bytes, 0, "OggS"))
        return early(bytes, "theora") ? video("ogv") : sound("ogg");
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "WAVE"))
        return sound("wav");
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "AVI "))
        return video("avi");
    if (at(bytes, 0, "fLaC"))
        return sound("flac");
    if (at(bytes, 4, "ftyp"))
        return at(bytes, 8, "M4A ") || at(bytes, 8, "M4B ") ? sound("m4a") : video("mp4");
    // WebM and Matroska share this signature; only the document type named shortly after it tells
    // them apart.
    if (at(bytes, 0, "\x1A\x45\xDF\xA3"))
        return early(bytes, "webm") ? video("webm") : video("mkv");
    return sound("bin");
}

} // namespace mediaKind
