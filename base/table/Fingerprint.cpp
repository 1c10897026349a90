#include "base/table/Fingerprint.h"

#include <QtEndian>

#include <cstring>

namespace {

// A multiply-xorshift hash over 8-byte words: fast enough that taking the
// fingerprint of a long value costs about what reading it does.
quint64 hashOf(QByteArrayView bytes)
{
    constexpr quint64 multiplier = 0x9E3779B97F4A7C15ULL;
    quint64 h = 0x243F6A8885A308D3ULL ^ (quint64(bytes.size()) * multiplier);
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    const auto mix = [&h](quint64 word) {
        h ^= word * multiplier;
        h = (h << 31 | h >> 33) * 0xC2B2AE3D27D4EB4FULL;
    };
    for (; left >= 8; p += 8, left -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        mix(qFromLittleEndian(word));
    }
    quint64 tail = 0;
    if (left > 0)
        std::memcpy(&tail, p, size_t(left));
    mix(qFromLittleEndian(tail) ^ (quint64(left) << 56));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
}

} // namespace

Fingerprint Fingerprint::of(int type, QByteArrayView bytes)
{
    QByteArray print(17, Qt::Uninitialized);
    print[0] = char(type);
    qToLittleEndian(quint64(bytes.size()), print.data() + 1);
    qToLittleEndian(hashOf(bytes), print.data() + 9);
    return Fingerprint{print};
}
