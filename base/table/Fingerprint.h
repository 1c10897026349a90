#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

// A stored value's fingerprint, for checking that a row still holds what was
// read without keeping (or sending back) the value itself: its storage class,
// its length in bytes and a 64-bit hash of its bytes exactly as stored. The
// engine computes the same in the base (Connection::fingerprint), so a write
// can compare in its WHERE clause what the base holds now with what was read.
// A NULL value has a null fingerprint.
struct Fingerprint
{
    QByteArray bytes;  // null for NULL

    // The storage classes, numbered as SQLite numbers them (every engine
    // computes prints with these numbers, so that they compare).
    enum StorageClass { Integer = 1, Real = 2, Text = 3, Blob = 4 };

    // `type`: the value's storage class; for numbers `bytes` is their text as
    // the engine writes it.
    static Fingerprint of(int type, QByteArrayView bytes);
    static Fingerprint ofText(QByteArrayView utf8) { return of(Text, utf8); }
};
Q_DECLARE_METATYPE(Fingerprint)
