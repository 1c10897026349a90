#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The rules for the teams a host names and the scores they keep.
namespace teams {

constexpr int MaxTeams = 8;
constexpr int MaxNameLength = 30;          // in characters (code points), not UTF-16 units
constexpr qint64 MaxScore = 2'000'000'000; // a score stays within ±MaxScore

struct Parsed
{
    QStringList names;  // in the order typed, trimmed, blanks left out
    QString error;      // empty when the list is valid; then names holds it
};

// One name per line; blank lines ignored, each name trimmed. At most
// MaxTeams names of at most MaxNameLength characters, no two alike when
// letters' case is set aside. An empty list is valid: no teams.
Parsed parse(const QString &text);

// Characters as a host counts them: a letter outside the basic plane is one.
int nameLength(const QString &name);

// A score typed by the host: a whole number within ±MaxScore ("-" or "−"
// before it, blanks around it); nothing for anything else.
std::optional<qint64> parseScore(const QString &text);

// A sum kept within ±MaxScore.
qint64 clamped(qint64 score);

} // namespace teams
