#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <utility>

// How the program reads a stored value, and counts and cuts text as the base
// counts it.

// What a stored value is without the whole of it: whether it is NULL, its
// size in bytes, and its first bytes (at most as many as were asked for). Text
// counts by its UTF-8 bytes, numbers by their text.
struct ValueBrief
{
    bool isNull = true;
    qint64 size = 0;   // 0 for NULL
    QByteArray head;   // empty for NULL
};
// The brief of a value held whole: binary data as it is, anything else as the
// UTF-8 of valueText().
ValueBrief briefOf(const QVariant &value, qsizetype headBytes);

// The text of a value as the program shows it: integers as plain decimal digits,
// whole reals as digits too, other reals with up to 15 significant digits,
// binary data as UTF-8; NULL as "".
QString valueText(const QVariant &value);
// The value as an integer: NULL is 0; text that is no whole number raises
// DataError "'<text>' is not a valid integer value for field '<field>'".
qint64 valueInt(const QVariant &value, const QString &field);

// Characters as the base counts them (its length()): code points, so a
// character that takes two UTF-16 units, such as an emoji, counts once.
qsizetype characterCount(QStringView text);
// Text cut to at most `size` characters (0: no limit), never between the two
// halves of a character that takes two.
QString cutToSize(QString text, int size);
// The units [first, second) to drop so that `text` keeps at most `size`
// characters: those just before `cursor`, where typed or pasted text went in,
// else the tail; never half a character. Empty when the text fits.
std::pair<qsizetype, qsizetype> excessBefore(QStringView text, int size, qsizetype cursor);
