/*
 * Turns typed text into team names and scores, refusing bad input rather than repairing it.
 * parse() gives either names or an error for the host, not both, and stops at the first faulty
 * line; parseScore() gives no value on failure.
 */
#include "game/Teams.h"

#include <QHash>

#include <algorithm>

namespace teams {

int nameLength(const QString &name)
{
    int length = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A surrogate pair is one character.
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        ++length;
    }
    return length;
}

Parsed parse(const QString &text)
{
    Parsed parsed;
    QHash<QString, int> lineOf;  // case-folded name -> its line
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = lines[i].trimmed();
        if (name.isEmpty())
            continue;
        const int line = i + 1;
        if (nameLength(name) > MaxNameLength) {
            return {{}, QStringLiteral("Строка %1: название длиннее %2 знаков.").arg(line).arg(MaxNameLength)};
        }
        // Folding makes names differing only in case duplicates, while the list keeps them as
        // typed.
        const QString key = name.toCaseFolded();
        if (const auto it = lineOf.constFind(key); it != lineOf.constEnd()) {
            return {{}, QStringLiteral("Строка %1: команда «%2» уже есть в строке %3.")
                            .arg(QString::number(line), name, QString::number(*it))};
        }
        lineOf.insert(key, line);
        parsed.names << name;
    }
    // Checked after the loop so that the message can give the full number named.
    if (parsed.names.size() > MaxTeams) {
        parsed.error = QStringLiteral("Команд может быть не больше %1, а названо %2.")
                           .arg(MaxTeams).arg(parsed.names.size());
        parsed.names.clear();
    }
    return parsed;
}

std::optional<qint64> parseScore(const QString &text)
{
    QString digits = text.trimmed();
    bool negative = false;
    // Accepts the typographic minus as well as the hyphen. One sign is removed, so "+-5" leaves
    // "-5" and fails the digit test.
    if (digits.startsWith(u'-') || digits.startsWith(QChar(0x2212))) {
        negative = true;
        digits.remove(0, 1);
    } else if (digits.startsWith(u'+')) {
        digits.remove(0, 1);
    }
    // Digits only: no blanks inside, no second sign, no letters.
    if (digits.isEmpty() || digits.size() > 10
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Ten digits at most always fit in a qint64, so the conversion cannot overflow before the
    // range is checked.
    const qint64 value = digits.toLongLong() * (negative ? -1 : 1);
    if (value > MaxScore || value < -MaxScore)
        return std::nullopt;
    return value;
}

qint64 clamped(qint64 score)
{
    return std::clamp(score, -MaxScore, MaxScore);
}

} // namespace teams
