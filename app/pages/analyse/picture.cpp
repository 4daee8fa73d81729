/*
 * Draws a loaded measurement's image, saves pictures, and works out the sizes, crops and names
 * that go with them. SlotPicture has the library draw at the size PictureSize picks; for a slot
 * that is not loaded it gives a null image, which SavePicture turns into an error text. RealSize
 * and RealSizeCrop are plain arithmetic, and ChooseDocsFile borrows the data module's save dialog.
 */
#include "app/pages/analyse/picture.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/reports/reportformat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace norv::app {

QSize PictureSize(char kind, int plateType)
{
    if (kind == 'T')
        return {1200, 400};
    if (plateType == 13)
        return {800, 400};
    return {500, 500};
}

QImage SlotPicture(const TMesures& m, int slot, int foot)
{
    if (!m.IsLoaded(slot))
        return {};
    const auto s = size_t(slot);
    const QSize size = PictureSize(m.Slots[s].TypeMes, Library().GetPlateMeasure());
    return Library().Picture(m.Slots[s].Handle, m.Slots[s].CurImage, foot != 0 ? foot : m.Slots[s].FootSide, m.Slots[s].ViewMode,
                             size.width(), size.height());
}

bool SavePicture(const QImage& picture, const QString& fileName, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (picture.isNull())
        return fail("L'image n'a pas pu être dessinée.");
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // The suffix is what follows the last dot, so a name without one also ends as JPEG.
    const QByteArray format = ext == "png" ? "PNG" : ext == "bmp" ? "BMP" : "JPEG";
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, format);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    // The target is replaced here and not before; until then a file already under that name keeps
    // its content.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QSize RealSize(int plateWidthMm, int plateType)
{
    // A width of 0 counts as 1 mm, which rounds to 4 pixels, so neither side comes out 0. A plate
    // of 100 mm gives 378 x 126 on type 12.
    const int mm = plateWidthMm == 0 ? 1 : plateWidthMm;
    const int w = int(RoundHalfEven(mm * 3.78));
    const int h = plateType == 12 ? w / 3 : plateType == 13 ? w / 2 : w;
    return {w, h};
}

QRect RealSizeCrop(const QRect& selection, const QSize& drawing, const QSize& picture)
{
    if (drawing.isEmpty() || picture.isEmpty())
        return {};
    const double sx = double(picture.width()) / drawing.width();
    const double sy = double(picture.height()) / drawing.height();
    const auto px = [](double v) { return int(RoundHalfEven(v)); };
    // A picture of 800 x 600 on a drawing of 400 x 200 has the ratios 2 and 3: a selection at (10,
    // 10) of 50 x 40 becomes (20, 30) of 100 x 120.
    const QRect wanted(px(selection.left() * sx), px(selection.top() * sy), px(selection.width() * sx),
                       px(selection.height() * sy));
    return wanted.intersected(QRect(QPoint(0, 0), picture));
}

QString TimeStamp()
{
    QString stamp = QDateTime::currentDateTime().toString(ShortDateFormat + " hh:mm:ss");
    return stamp.remove('/').remove(':').remove(' ');
}

QString ChooseDocsFile(const QString& extension, int filterMessage)
{
    if (!F_Data)
        return {};
    TFileDial& dial = F_Data->SaveDial;
    // The dialog belongs to the data module and keeps its settings, so they are set afresh before
    // it is shown.
    dial.DefaultExt = extension;
    dial.Filter = Msg(filterMessage);
    dial.FileName.clear();
    dial.InitialDir = DocsDir;
    return dial.Execute();
}

} // namespace norv::app
