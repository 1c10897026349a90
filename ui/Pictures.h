#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures a host brings: JPEG or PNG files stored as their bytes in q_img.
namespace pictures {

// The largest picture file taken into the base.
constexpr qint64 maxFileBytes = 10 * 1024 * 1024;
// A file larger than this is offered to be stored as a reduced copy, whose
// long side is at most reducedLongSide pixels: a host's base stays small.
constexpr qint64 reduceAboveBytes = 2 * 1024 * 1024;
constexpr int reducedLongSide = 3840;

// `bytes` decoded and scaled down into `box` with its proportions kept (never
// up); a null pixmap when the bytes are no picture. JPEGs are decoded at a
// reduced size straight away, so a 48-megapixel photograph costs little more
// than the small portrait and stays far below Qt's allocation limit.
QPixmap fitted(const QByteArray &bytes, const QSize &box);

// The size `bytes` show at, turned as the picture's orientation says, read
// from its header alone; invalid when they are no JPEG or PNG picture.
QSize shownSize(const QByteArray &bytes);

// `bytes` decoded at `size` exactly, larger or smaller than their own (pass a
// size of their proportions): a JPEG is decoded at a reduced size straight
// away, never at its full size when that is larger. A null pixmap when they
// do not decode.
QPixmap scaledTo(const QByteArray &bytes, const QSize &size);

// A first look at a large JPEG at `size`: decoded at an eighth of its own
// size, which costs least, and scaled to `size`, so it shows as soon as a
// small picture would; scaledTo() then gives the sharp one. Null when that
// would be no quicker than scaledTo() (a small file, not a JPEG, or shown
// at an eighth or less) or when the bytes do not decode.
QPixmap firstLook(const QByteArray &bytes, const QSize &size);


// What a look at a file's bytes found: a picture of `size` pixels (as shown,
// turned as its camera says), or the reason, in Russian, why it is none.
struct Inspection
{
    bool isPicture = false;
    QSize size;
    QString problem;
};

// Decodes `bytes` at the size they are shown in `box`, to see whether they
// are a whole JPEG or PNG picture.
Inspection inspect(const QByteArray &bytes, const QSize &box);

// A copy of the picture in `bytes` whose long side is at most `longSide`, in
// its own format (a JPEG at quality 90), turned as its camera said; empty
// when the bytes cannot be decoded.
QByteArray reduced(const QByteArray &bytes, int longSide = reducedLongSide);

} // namespace pictures
