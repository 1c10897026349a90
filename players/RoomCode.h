#pragma once

#include <QString>

// The room code the phones give: four digits.
namespace roomCode {
// A new code from the system's random source, never `other`.
QString make(const QString &other = QString());
bool isValid(const QString &code);
}
