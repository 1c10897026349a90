/*
 * Turns stored values into text, integers and briefs, and counts and cuts text by characters over
 * QString's UTF-16 units. briefOf() and valueInt() fall back on valueText() for types they don't
 * take directly. Counting and cutting rest on pairAt(), so an unpaired surrogate counts as one
 * character.
 */
#include "base/Values.h"
#include "base/DataError.h"

#include <algorithm>
#include <cmath>

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double: {
        // A whole number kept as a real (a NUMBER column) still shows as digits.
        const double d = value.toDouble();
        // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing: 1e15 shows
        // all its digits, where the 'g' format would give 1e+15.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

ValueBrief briefOf(const QVariant &value, qsizetype headBytes)
{
    if (value.isNull())
        return {};
    const QByteArray bytes =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : valueText(value).toUtf8();
    // first() needs a length within the array; a negative headBytes gives an empty head.
    return {false, bytes.size(), bytes.first(std::clamp<qsizetype>(headBytes, 0, bytes.size()))};
}

qint64 valueInt(const QVariant &value, const QString &field)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        break;
    }
    // A real 3.0 passes as "3"; 2.5 and empty text throw.
    const QString text = valueText(value);
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw DataError::notAnInteger(text, field);
    return number;
}

namespace {

bool pairAt(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

// The units that the first `count` characters from `from` take.
qsizetype unitsForward(QStringView text, qsizetype from, qsizetype count)
{
    qsizetype i = from;
    for (; count > 0 && i < text.size(); --count)
        i += pairAt(text, i) ? 2 : 1;
    return i;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count)
        i += pairAt(text, i) ? 2 : 1;
    return count;
}

QString cutToSize(QString text, int size)
{
    // Characters never outnumber units, so text this short fits without counting.
    if (size <= 0 || text.size() <= size)
        return text;
    text.truncate(unitsForward(text, 0, size));
    return text;
}

std::pair<qsizetype, qsizetype> excessBefore(QStringView text, int size, qsizetype cursor)
{
    cursor = std::clamp<qsizetype>(cursor, 0, text.size());
    const qsizetype excess = size > 0 ? characterCount(text) - size : 0;
    if (excess <= 0)
        return {cursor, cursor};
    // A cursor between two halves moves past the pair, so the pair is dropped whole.
    if (cursor > 0 && pairAt(text, cursor - 1))
        ++cursor;
    qsizetype start = cursor;
    qsizetype dropped = 0;
    for (; dropped < excess && start > 0; ++dropped)
        start -= start > 1 && pairAt(text, start - 2) ? 2 : 1;
    // "abcd" with size 3 and cursor 2 gives {1, 2}, dropping "b". With size 2 and cursor 1 only
    // one of two excess characters lies before the cursor, so the tail {2, 4} goes.
    if (dropped == excess)
        return {start, cursor};
    return {unitsForward(text, 0, size), text.size()};
}
