#include "picturefile.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>

namespace norv::paint {

bool savePicture(const QImage& image, const QString& fileName)
{
    const bool bmp = QFileInfo(fileName).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
    return savePicture(image, fileName, bmp ? "BMP" : "JPG");
}

bool savePicture(const QImage& image, const QString& fileName, const char* format)
{
    if (image.isNull() || fileName.isEmpty())
        return false;
    // Written beside the target and renamed over it once complete, so a failure leaves nothing.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool copyToClipboard(const QImage& image)
{
    if (image.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(image);
    return true;
}

QString programTempDir()
{
    // One private folder per process: fixed file names in a shared folder could be planted.
    static QTemporaryDir dir(QDir::tempPath() + QLatin1String("/norv-XXXXXX"));
    return dir.isValid() ? dir.path() : QString();
}

} // namespace norv::paint
