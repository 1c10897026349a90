/*
 * Ranks team indexes rather than the lists themselves, so names and scores stay paired.
 */
#include "game/Standings.h"

#include <algorithm>
#include <numeric>
#include <vector>

QStringList standings(const QStringList &names, const QList<qint64> &scores)
{
    // The shorter list sets the count, so no index runs past either.
    std::vector<int> order(std::min(names.size(), scores.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
    QStringList lines;
    int place = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // For 500, 300, 300, 100 the place becomes 1, then 2, stays 2, then jumps to 4.
        if (i == 0 || scores[order[i]] != scores[order[i - 1]])
            place = int(i) + 1;
        // One pass: a name holding "%3" stays as typed.
        lines << QStringLiteral("%1. %2 — %3").arg(QString::number(place), names[order[i]], QString::number(scores[order[i]]));
    }
    return lines;
}
