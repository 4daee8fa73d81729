#pragma once
// Pictures leaving the program: files, the clipboard, and the program's own temporary folder.
#include <QString>

class QImage;

namespace norv::paint {

// A Windows bitmap (24 bits per pixel) when the name ends in ".bmp" in any case, a JPEG file with
// the encoder's defaults otherwise. False when the file cannot be written; nothing is left behind
// then, and an existing file keeps its content.
bool savePicture(const QImage& image, const QString& fileName);
// The same in a format chosen by the caller ("BMP" or "JPG"), whatever the name says.
bool savePicture(const QImage& image, const QString& fileName, const char* format);

// Puts the picture on the clipboard; false without a clipboard.
bool copyToClipboard(const QImage& image);

// A folder of this process, readable by its user only, removed when the process ends; empty when
// it cannot be made.
QString programTempDir();

} // namespace norv::paint
