#pragma once
// Pictures of the screen and of drawing areas, to a file or to the clipboard; bitmap to JPEG.
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace norv::app {

// Copies the screen rectangle; saves it as a bitmap file when a name is given, else puts it on the
// clipboard.
void CaptureScreenRect(const QRect& rect, const QString& fileName);
// A drawing area's picture with its background colour (the colour of its top-left pixel) turned
// white.
QImage PaintBoxPicture(QWidget* paintBox);
// Copies a drawing area with its background colour (the colour of its top-left pixel) turned white;
// saves or puts on the clipboard as above.
void CapturePaintBox(QWidget* paintBox, const QString& fileName);
// Loads a bitmap file and saves it as JPEG with the encoder's default quality; throws
// std::runtime_error when either fails.
bool BmpToJpeg(const QString& bitmapFile, const QString& jpegFile);

} // namespace norv::app
