#pragma once
// Pictures of a loaded measurement for the picture commands: their size by kind and plate, the file
// format by the name's extension, the real-size picture and its crop, and the time stamp of the
// names of attached pictures.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace norv::app {

class TMesures;

// 1200 x 400 for a walkway, 800 x 400 on plate type 13, else 500 x 500.
QSize PictureSize(char kind, int plateType);
// The slot's current image in its view mode, drawn with the print colours; foot 0 takes the
// slot's own foot.
QImage SlotPicture(const TMesures& mesures, int slot, int foot = 0);
// Writes the picture in the format of the name's extension, whatever its case (".PNG" is PNG,
// ".jpg" and ".jpeg" JPEG, ".bmp" a bitmap; any other extension JPEG). Written beside the name and
// renamed into place, so a failure leaves nothing; false with `error` set.
bool SavePicture(const QImage& picture, const QString& fileName, QString* error = nullptr);
// The width in pixels of a plate drawn at real size: its width in mm at 3.78 pixels per mm,
// halves to even; the height follows the plate type (a third for 12, a half for 13).
QSize RealSize(int plateWidthMm, int plateType);
// The part of a real-size picture under a rectangle chosen on a drawing of `drawing` size: each
// axis scaled by its own ratio, and kept inside the picture.
QRect RealSizeCrop(const QRect& selection, const QSize& drawing, const QSize& picture);
// The current date and time in the program's formats without "/", ":" and blanks.
QString TimeStamp();
// The save dialog of the picture and video commands, in the documents folder: the file chosen for
// `extension` under the catalogue's filter `filterMessage`; empty when cancelled.
QString ChooseDocsFile(const QString& extension, int filterMessage);

} // namespace norv::app
