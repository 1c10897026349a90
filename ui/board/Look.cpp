#include "ui/board/Look.h"

#include <QFontDatabase>
#include <QStringList>

namespace look {

QStringList installedFirst(const QStringList &families)
{
    // styles() of a family not installed is empty; unlike hasFamily(), it
    // neither asks fontconfig for aliases nor loads every family's styles.
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (!QFontDatabase::styles(families.at(i)).isEmpty())
            return families.mid(i);
    }
    return families;
}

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
    static const QStringList families = installedFirst(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
         QStringLiteral("DejaVu Sans")});
    return make(families, pixelSize, bold);
}

QFont arial(int pixelSize, bool bold)
{
    static const QStringList families =
        installedFirst({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    return make(families, pixelSize, bold);
}

} // namespace look
