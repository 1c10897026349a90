/*
 * Turns a value into a 17-byte blob that can be compared for equality, from C++ or inside SQL. The
 * SQL function unpacks its argument and hands it to the same Fingerprint::of() that C++ callers
 * reach, so equal input gives equal bytes on both sides. A handle needs registerFunction() before
 * a statement on it can name the function.
 */
#include "base/Fingerprint.h"
#include "base/DataError.h"

#include <QtEndian>
#include <sqlite3.h>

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
    // An empty blob arrives as a null pointer, which memcpy must not be given.
    if (left > 0)
        std::memcpy(&tail, p, size_t(left));
    // At most seven bytes are left, so the word's top byte is free to hold their count.
    mix(qFromLittleEndian(tail) ^ (quint64(left) << 56));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
}

void fingerprintFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    // Read before sqlite3_value_text(), which may convert a number in place and leave its type
    // undefined.
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pointer first, then the length, as SQLite asks.
    const void *data = type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    const Fingerprint print = Fingerprint::of(type, QByteArrayView(static_cast<const char *>(data), size));
    sqlite3_result_blob(context, print.bytes.constData(), int(print.bytes.size()), SQLITE_TRANSIENT);
}

} // namespace

Fingerprint Fingerprint::of(int type, QByteArrayView bytes)
{
    // Byte 0 is the type, 1 to 8 the length, 9 to 16 the hash, both little-endian: the text "abc"
    // starts 03 03 00.
    QByteArray print(17, Qt::Uninitialized);
    print[0] = char(type);
    qToLittleEndian(quint64(bytes.size()), print.data() + 1);
    qToLittleEndian(hashOf(bytes), print.data() + 9);
    return Fingerprint{print};
}

Fingerprint Fingerprint::ofText(QByteArrayView utf8)
{
    return of(SQLITE_TEXT, utf8);
}

void Fingerprint::registerFunction(sqlite3 *db)
{
    const QByteArray name = sqlFunction().toUtf8();
    if (sqlite3_create_function_v2(db, name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   fingerprintFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw DataError(cleanEngineText(QString::fromUtf8(sqlite3_errmsg(db))));
}
