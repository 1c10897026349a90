#include "ui/board/Look.h"

#include <QStringList>

namespace look {

namespace {
QFont make(const QStringList &families, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
}

QFont msSansSerif(int pixelSize, bool bold)
{
    // Faces missing on Linux fall back to ones of like metrics.
    return make({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                 QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                pixelSize, bold);
}

QFont arial(int pixelSize, bool bold)
{
    return make({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                pixelSize, bold);
}

} // namespace look
