/*
 * Turns JPEG and PNG bytes held in memory into pixmaps, sizes, a verdict or a smaller encoded
 * copy. Each public function builds its own Reader over the bytes and goes by the format found in
 * them. Most of the decoding goes through Reader::read(), given the size wanted, and the result is
 * then scaled to what was asked; firstLook() sets its own reduced size instead. Reader::size() and
 * the sizes given to read() are as shown, after turning, while QImageReader itself works in stored
 * orientation. Failures come back as null or empty values, and inspect() adds a reason.
 */
#include "ui/Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <memory>

namespace pictures {

namespace {
bool isKnownFormat(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg" || format == "png";
}

// Below this a JPEG decodes at any size about as fast as at an eighth.
constexpr qsizetype firstLookBytes = 1024 * 1024;

// Qt decodes a PNG only whole; this much memory is allowed for one.
constexpr qint64 largestWholeDecodeMb = 1024;

// A reader over `bytes` that turns the picture as its camera said.
struct Reader
{
    // Declared before the reader, which keeps a pointer to it, so that it is destroyed after the
    // reader.
    QBuffer buffer;
    QImageReader reader;

    explicit Reader(const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        // Turns the image in read() only; the reader's size and scaled size stay as stored.
        reader.setAutoTransform(true);
    }

    // The flag is part of each quarter-turn transformation, 270 degrees and the mirrored ones
    // included. Half turns and plain mirroring lack it, as they do not swap the sides.
    bool turned() { return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90); }

    // The size as shown.
    QSize size()
    {
        QSize s = reader.size();
        if (s.isValid() && turned())
            s.transpose();
        return s;
    }

    // Decodes at most at `target` (as shown); JPEGs are decoded at that size,
    // PNGs whole, with the memory that needs.
    QImage read(const QSize &stored, const QSize &target)
    {
        // Both sizes are as shown, so they compare directly. A target no smaller than the picture
        // sets nothing, and the caller enlarges the result.
        if (stored.isValid() && (target.width() < stored.width() || target.height() < stored.height())) {
            // The scaled size applies before turning: a target of 600 × 800 for a quarter-turned
            // picture is asked for as 800 × 600.
            QSize decoded = target.expandedTo(QSize(1, 1));
            if (turned())
                decoded.transpose();
            reader.setScaledSize(decoded);
        }
        // The limit is the program's own; it is raised for this PNG alone, in
        // the one thread that decodes pictures, and put back at once.
        const int limit = QImageReader::allocationLimit();
        // A limit of 0 means none in Qt, so there is nothing to raise.
        if (reader.format() == "png" && stored.isValid() && limit > 0) {
            // Eight bytes a pixel is what 16-bit RGBA takes, and the added one rounds up: 8000 ×
            // 6000 gives 366 + 1 = 367 MB.
            const qint64 mb = qint64(stored.width()) * stored.height() * 8 / (1024 * 1024) + 1;
            if (mb > limit)
                QImageReader::setAllocationLimit(int(std::min(mb, largestWholeDecodeMb)));
        }
        QImage image = reader.read();
        // The limit is shared by the whole process, so it is restored whether or not the read
        // succeeded.
        QImageReader::setAllocationLimit(limit);
        return image;
    }
};

QString formatName(const QByteArray &format)
{
    return format.isEmpty() ? QString() : QString::fromLatin1(format).toUpper();
}
}

QPixmap fitted(const QByteArray &bytes, const QSize &box)
{
    if (bytes.isEmpty() || box.isEmpty())
        return {};
    Reader r(bytes);
    if (!isKnownFormat(r.reader.format()))
        return {};
    const QSize size = r.size();
    const QSize target = size.isValid() && (size.width() > box.width() || size.height() > box.height())
        ? size.scaled(box, Qt::KeepAspectRatio)
        : size;
    QImage image = r.read(size, target);
    if (image.isNull())
        return {};
    // Still needed when the header gave no size: the target was then invalid and the picture was
    // decoded whole.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

QSize shownSize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    Reader r(bytes);
    if (!isKnownFormat(r.reader.format()))
        return {};
    const QSize size = r.size();
    // A size with a zero side becomes invalid too, so callers need test only isValid().
    return size.isEmpty() ? QSize() : size;
}

QPixmap scaledTo(const QByteArray &bytes, const QSize &size)
{
    if (bytes.isEmpty() || size.isEmpty())
        return {};
    Reader r(bytes);
    if (!isKnownFormat(r.reader.format()))
        return {};
    QImage image = r.read(r.size(), size);
    if (image.isNull())
        return {};
    // Stretches to the exact size, which covers enlarging, since read() then decodes at the
    // picture's own size.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

QPixmap firstLook(const QByteArray &bytes, const QSize &size)
{
    if (bytes.size() < firstLookBytes || size.isEmpty())
        return {};
    Reader r(bytes);
    QImageReader &reader = r.reader;
    if (reader.format() != "jpeg" && reader.format() != "jpg")
        return {};
    // The reader decodes at an eighth when asked for at most that.
    const QSize own = reader.size();
    // In stored orientation, so the wanted size is transposed to match before they are compared.
    const QSize eighth(own.width() / 8, own.height() / 8);
    QSize shown = size;
    if (r.turned())
        shown.transpose();
    // For an 8000 × 6000 JPEG the eighth is 1000 × 750: shown at 1200 × 900 it gets a first look,
    // at 800 × 600 none. An unreadable size of -1 divides to 0 and also ends here.
    if (eighth.isEmpty() || (shown.width() <= eighth.width() && shown.height() <= eighth.height()))
        return {};
    reader.setScaledSize(eighth);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // Not smoothed: it is on the screen for a frame or two.
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}


// Checks from the cheapest to the dearest: format, header size, memory for a PNG, then a real
// decoding. The first failure sets the problem and returns with isPicture still false. Empty bytes
// have no format and get the first message.
Inspection inspect(const QByteArray &bytes, const QSize &box)
{
    Inspection result;
    Reader r(bytes);
    const QByteArray format = r.reader.format();
    if (!isKnownFormat(format)) {
        result.problem = format.isEmpty()
            ? QStringLiteral("её содержимое не похоже ни на одну картинку")
            : QStringLiteral("это картинка %1, а нужна JPEG или PNG").arg(formatName(format));
        return result;
    }
    const QString kind = format == "png" ? QStringLiteral("PNG") : QStringLiteral("JPEG");
    const QSize size = r.size();
    if (!size.isValid()) {
        result.problem = QStringLiteral("начало файла %1 повреждено: размер картинки не прочитать").arg(kind);
        return result;
    }
    // The same estimate as in Reader::read(), so a PNG over the cap gets its own message instead
    // of being called damaged: 12000 × 12000 needs 1099 MB, above 1024.
    if (format == "png" && qint64(size.width()) * size.height() * 8 / (1024 * 1024) + 1 > largestWholeDecodeMb) {
        result.problem = QStringLiteral("картинка PNG в %1 × %2 точек слишком велика, чтобы её показать")
                             .arg(size.width())
                             .arg(size.height());
        return result;
    }
    // An empty box is raised to one pixel, so there is still a size to decode at.
    const QSize shown = size.width() > box.width() || size.height() > box.height()
        ? size.scaled(box.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio)
        : size;
    // A readable header says nothing of the data after it, so the picture is decoded and thrown
    // away.
    if (r.read(size, shown).isNull()) {
        result.problem = QStringLiteral("данные картинки %1 повреждены: её не прочитать").arg(kind);
        return result;
    }
    result.isPicture = true;
    result.size = size;
    return result;
}

QByteArray reduced(const QByteArray &bytes, int longSide)
{
    Reader r(bytes);
    const QByteArray format = r.reader.format();
    if (!isKnownFormat(format))
        return {};
    const QSize size = r.size();
    // With a long side of 3840, 8000 × 6000 becomes 3840 × 2880. A smaller picture keeps its size
    // but is still encoded anew.
    const QSize target = size.isValid() && std::max(size.width(), size.height()) > longSide
        ? size.scaled(QSize(longSide, longSide), Qt::KeepAspectRatio)
        : size;
    QImage image = r.read(size, target);
    if (image.isNull())
        return {};
    if (std::max(image.width(), image.height()) > longSide)
        image = image.scaled(QSize(longSide, longSide), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The pixels are already turned by the reader, so the copy needs no orientation mark.
    QImageWriter writer(&buffer, format == "png" ? "png" : "jpeg");
    if (format != "png")
        writer.setQuality(90);
    // Whatever was written before a failure is dropped, so the caller never gets part of a file.
    if (!writer.write(image))
        return {};
    return out;
}

} // namespace pictures
