#include "game/RoundTrips.h"

#include <algorithm>

void RoundTrips::add(qint64 micros)
{
    if (micros < 0)
        return;
    m_kept[m_next] = micros;
    m_next = (m_next + 1) % Kept;
    m_count = std::min(m_count + 1, Kept);
}

qint64 RoundTrips::compensation() const
{
    if (m_count == 0)
        return 0;
    std::array<qint64, Kept> sorted = m_kept;
    std::sort(sorted.begin(), sorted.begin() + m_count);
    // Of an even count, the lower of the two middle ones.
    const qint64 median = sorted[(m_count - 1) / 2];
    return std::min(median / 2, MaxCompensation);
}
