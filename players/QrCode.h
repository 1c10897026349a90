#pragma once

#include <QByteArray>
#include <QString>

// A QR code as values: `size` modules a side, row by row, true for dark.
// Made by libqrencode in the players' module (players/QrEncoder) at the
// medium error correction, so a screen seen from the back of a room, partly
// hidden, still scans.
struct QrCode
{
    int size = 0;
    QByteArray dark;  // size * size, 1 for a dark module

    bool isDark(int x, int y) const { return dark.at(y * size + x) != 0; }
    bool isNull() const { return size == 0; }

    // Through the players' module; empty when the text does not fit a code
    // or the module cannot be loaded.
    static QrCode encode(const QString &text);
};
