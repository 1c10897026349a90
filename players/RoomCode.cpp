/*
 * Draws four-digit room codes as text and checks the form of a given one.
 */
#include "players/RoomCode.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace roomCode {

QString make(const QString &other)
{
    QString code;
    // Padded with zeros, so 42 becomes "0042"; an empty `other` never matches.
    do
        code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
    while (code == other);
    return code;
}

bool isValid(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}$"));
    return pattern.match(code).hasMatch();
}

}
