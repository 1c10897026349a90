#pragma once

#include <QFont>
#include <QFontInfo>
#include <QStringList>

// The windows' faces as their forms name them, the faces of like metrics
// after the one a Windows machine has.
inline const QStringList msSansSerifFamilies{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                             QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
inline const QStringList arialFamilies{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                       QStringLiteral("DejaVu Sans")};

// The face this machine draws a font asking for `families` with.
inline QString faceOf(const QStringList &families)
{
    QFont font;
    font.setFamilies(families);
    return QFontInfo(font).family();
}
