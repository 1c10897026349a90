#pragma once

#include "players/QrCode.h"

// `text` as a QR code by libqrencode, in the players' module; empty when it does not fit one.
QrCode encodeQr(const QString &text);
