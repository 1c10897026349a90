#pragma once

#include <QtGlobal>

#include <array>

// A phone's recent round trips to the server, and what its press is
// credited with for them: half the median of the last few, so that one slow
// ping does not count, and never more than MaxCompensation, so that a phone
// cannot buy itself an advantage by answering pings late.
class RoundTrips
{
public:
    static constexpr int Kept = 9;
    static constexpr qint64 MaxCompensation = 100'000;  // microseconds

    // One round trip in microseconds (negative ones are not kept).
    void add(qint64 micros);
    int count() const { return m_count; }
    // Half the median of the kept round trips, at most MaxCompensation; 0 before the first.
    qint64 compensation() const;

private:
    std::array<qint64, Kept> m_kept{};
    int m_count = 0;
    int m_next = 0;
};
