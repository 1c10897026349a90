#pragma once

#include <QList>
#include <QStringList>

// The teams best first, one line each: "1. Совы — 1200". Teams with the same
// score share a place and keep the order they were named in; the next place
// counts them all ("1.", "2.", "2.", "4.").
QStringList standings(const QStringList &names, const QList<qint64> &scores);
