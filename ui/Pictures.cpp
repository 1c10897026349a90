#include "ui/Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace pictures {

namespace {
bool isKnownFormat(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg" || format == "png";
}

// Below this a JPEG decodes at any size about as fast as at an eighth.
constexpr qsizetype firstLookBytes = 1024 * 1024;
}

QPixmap fitted(const QByteArray &bytes, const QSize &box)
{
    if (bytes.isEmpty() || box.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isKnownFormat(reader.format()))
        return {};
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid()) {
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            size.transpose();
        if (size.width() > box.width() || size.height() > box.height()) {
            const QSize target = size.scaled(box, Qt::KeepAspectRatio);
            QSize decoded = target;
            if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
                decoded.transpose();
            reader.setScaledSize(decoded.expandedTo(QSize(1, 1)));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

QSize shownSize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isKnownFormat(reader.format()))
        return {};
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isEmpty())
        return {};
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

QPixmap scaledTo(const QByteArray &bytes, const QSize &size)
{
    if (bytes.isEmpty() || size.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isKnownFormat(reader.format()))
        return {};
    reader.setAutoTransform(true);
    // The scaled size is the stored picture's, before it is turned.
    QSize decoded = size;
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        decoded.transpose();
    reader.setScaledSize(decoded);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

QPixmap firstLook(const QByteArray &bytes, const QSize &size)
{
    if (bytes.size() < firstLookBytes || size.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() != "jpeg" && reader.format() != "jpg")
        return {};
    reader.setAutoTransform(true);
    // The reader decodes at an eighth when asked for at most that.
    const QSize own = reader.size();
    const QSize eighth(own.width() / 8, own.height() / 8);
    QSize shown = size;
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        shown.transpose();
    if (eighth.isEmpty() || (shown.width() <= eighth.width() && shown.height() <= eighth.height()))
        return {};
    reader.setScaledSize(eighth);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // Not smoothed: it is on the screen for a frame or two.
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

bool decodes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isKnownFormat(reader.format()))
        return false;
    return !reader.read().isNull();
}

} // namespace pictures
