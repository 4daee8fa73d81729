/*
 * Encodes a byte string with libqrencode and paints the symbol, module by module, into a QImage.
 * Built without the encoder, it returns a null image for any input.
 */
#include "app/reports/qrcode.h"

#ifdef NORV_HAVE_QRENCODE
#include <qrencode.h>

#include <memory>
#endif

namespace norv::app {

QImage QrCodeImage(const QByteArray& text, int scale)
{
#ifdef NORV_HAVE_QRENCODE
    if (text.isEmpty() || scale < 1)
        return {};
    // The pointer releases the symbol through QRcode_free on each return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), QRcode_free);
    if (!code)
        return {};
    constexpr int kMargin = 4;
    // A 21-module symbol at scale 4 gives (21 + 8) * 4 = 116 pixels.
    const int side = (code->width + 2 * kMargin) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    // Bit 0 of a data byte is the module's colour, 1 for black.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        image.setPixel((x + kMargin) * scale + dx, (y + kMargin) * scale + dy, qRgb(0, 0, 0));
    return image;
#else
    (void)text;
    (void)scale;
    return {};
#endif
}

} // namespace norv::app
