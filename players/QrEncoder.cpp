#include "players/QrEncoder.h"

#include <qrencode.h>

#include <memory>

QrCode encodeQr(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> made(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode code;
    if (!made)
        return code;
    code.size = made->width;
    code.dark.resize(qsizetype(made->width) * made->width);
    // The lowest bit of each byte is the module's colour; the others are libqrencode's own.
    for (qsizetype i = 0; i < code.dark.size(); ++i)
        code.dark[i] = char(made->data[i] & 1);
    return code;
}
