#pragma once

#include <QString>

// Qt lays out each line of a text box as one paragraph, whole, when any of it
// is shown; and a run with no place to break costs it time that grows with the
// square of the run's length. A line of some megabytes freezes the box for
// minutes. Lines longer than this are therefore given to the box as several
// paragraphs, so that it lays out only those it shows.
constexpr qsizetype longestLine = 10000;

// The text with every line longer than `limit` cut into pieces of at most
// `limit` characters: at the last place where the line could wrap (a blank
// stays at the end of its piece), or where there is none, between two
// characters as the reader sees them (never inside a surrogate pair or before
// a combining mark). Shorter lines are left exactly as they are. Line breaks
// are "\n".
QString cutLongLines(const QString &text, qsizetype limit = longestLine);

// Whether any line of `text` is longer than `limit` characters.
bool hasLongLine(const QString &text, qsizetype limit = longestLine);
