#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

struct sqlite3;

// A stored value's fingerprint, for checking that a row still holds what was
// read without keeping (or sending back) the value itself: its storage class,
// its length in bytes and a 64-bit hash of its bytes exactly as stored. The
// connection registers the same computation as the SQL function
// `tarvella_fingerprint(x)`, so a write can compare in its WHERE clause what
// the base holds now with what was read. A NULL value has a null fingerprint.
struct Fingerprint
{
    QByteArray bytes;  // null for NULL

    // `type` is SQLite's storage class (SQLITE_TEXT, SQLITE_BLOB, ...); for
    // numbers `bytes` is their text as the engine writes it.
    static Fingerprint of(int type, QByteArrayView bytes);
    static Fingerprint ofText(QByteArrayView utf8);
    // Registers `tarvella_fingerprint` on the handle; raises DataError on failure.
    static void registerFunction(sqlite3 *db);
    static QString sqlFunction() { return QStringLiteral("tarvella_fingerprint"); }
};
Q_DECLARE_METATYPE(Fingerprint)
