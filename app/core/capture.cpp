/*
 * Takes pictures of the screen or of a widget and hands them to a bitmap file or, when no file
 * name is given, to the clipboard. The conversion to JPEG works separately, from one file to
 * another.
 */
#include "app/core/capture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <stdexcept>

namespace norv::app {

namespace {
void deliver(const QImage& image, const QString& fileName)
{
    if (!fileName.isEmpty())
        image.save(fileName, "BMP");
    else if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image);
}
} // namespace

void CaptureScreenRect(const QRect& rect, const QString& fileName)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    // This black picture is what gets delivered when there is no primary screen.
    image.fill(Qt::black);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        image = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    deliver(image, fileName);
}

QImage PaintBoxPicture(QWidget* paintBox)
{
    if (!paintBox)
        return {};
    // The fixed 32-bit format is what allows the loop below to read each line as QRgb values.
    QImage image = paintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!image.isNull()) {
        // The top left pixel defines the background. Every pixel of exactly that colour turns
        // white, including those inside the drawing.
        const QRgb background = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == background)
                    line[x] = qRgb(255, 255, 255);
        }
    }
    return image;
}

void CapturePaintBox(QWidget* paintBox, const QString& fileName)
{
    if (paintBox)
        deliver(PaintBoxPicture(paintBox), fileName);
}

bool BmpToJpeg(const QString& bitmapFile, const QString& jpegFile)
{
    QImage image;
    // Failure is reported by an exception with a French message, not by the result, so callers
    // must be ready to catch it.
    if (!image.load(bitmapFile))
        throw std::runtime_error(QString("Impossible de lire %1").arg(bitmapFile).toStdString());
    if (!image.save(jpegFile, "JPG"))
        throw std::runtime_error(QString("Impossible d'écrire %1").arg(jpegFile).toStdString());
    return true;
}

} // namespace norv::app
