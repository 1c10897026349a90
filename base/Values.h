#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <utility>

// How the program reads a stored value, and counts and cuts text as the base
// counts it.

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
