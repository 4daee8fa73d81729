#pragma once
// QR codes as pictures.
#include <QByteArray>
#include <QImage>

namespace norv::app {

// The text as a QR code, black modules on white with a four-module margin, `scale` pixels per
// module; a null image when it cannot be encoded (or the program was built without the encoder).
QImage QrCodeImage(const QByteArray& text, int scale = 4);

} // namespace norv::app
