// The view dispatcher: composes a view off-screen and hands it to its target.
#include "drawview.h"

#include "library/engine/recording/acqui.h"
#include "bitmaputils.h"
#include "drawbuffers.h"
#include "drawlater.h"
#include "palette.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/base/config.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/picturefile.h"
#include "platform/ui/msgbox.h"
#include "library/engine/draw/viewstate.h"

#include <QFile>
#include <optional>

namespace norv::engine {

namespace {

QImage* Offscreen(TAcqui& a, std::int64_t width, std::int64_t height)
{
    if (!PictureSizeAllowed(width, height))
        return nullptr;
    const int w = int(width);
    const int h = int(height);
    QImage& off = BuffersOf(a).offscreen;
    if (off.width() != w || off.height() != h || off.format() != QImage::Format_RGB32)
        off = QImage(w, h, QImage::Format_RGB32);
    return off.isNull() ? nullptr : &off;
}

// Switch 18 stays as it is only for the images of a dynamic recording, not for its maximum images.
void ForceUnderlaySwitch(const TAcqui& a, int index)
{
    if (!(a.TypeAcq == kAcqDynamic && index <= a.NbImages - 1))
        lib::gMaxUnderlay = 0;
}

// The thumbnail preset of view 0.
void ThumbnailPreset(const TAcqui& a)
{
    using namespace lib;
    gDrawQuality = 0;
    for (std::uint8_t* on : {&gCellRectangles, &gCellFullSize, &gCoPIconWhole, &gCoPTracePlate})
        *on = 1;
    for (std::uint8_t* off : {&gCoPIconLeft, &gCoPIconRight, &gMaxIcon, &gCoPTraceFoot1, &gCoPTraceFoot2, &gMaxPath,
                              &gMeasureMarks, &gHeelLines, &gPositionGuide, &gLoadShares, &gCoPTicks})
        *off = 0;
    if (a.TypeAcq == kAcqStatic) {
        gCoPTracePlate = 0;
        gCoPIconWhole = gCoPIconLeft = gCoPIconRight = 1;
    } else if (a.TypeAcq == kAcqCoupled) {
        gCoPTracePlate = 0;
        gCoPTraceFoot1 = gCoPTraceFoot2 = 1;
    }
}

// False when the view had nothing to draw.
bool Dispatch(TAcqui& a, QImage& off, int index, int view, int labelStyle, const TDrawRect& rect,
              const TMesures* marks)
{
    // Whatever a view forces is put back when it returns or throws.
    DrawSwitchesScope switches;
    ScopedValue<std::uint8_t> stepStream(gStepStream, 0);
    bool drawn = false;
    switch (view) {
    case 0:
        ThumbnailPreset(a);
        ForceUnderlaySwitch(a, index);
        drawn = DrawPressure(a, off, index, labelStyle, rect, marks);
        break;
    case 1:
        ForceUnderlaySwitch(a, index);
        drawn = DrawPressure(a, off, index, labelStyle, rect, marks);
        break;
    case 2:
        drawn = DrawIso(a, off, index, labelStyle, rect, marks);
        break;
    case 3:
        lib::gIsoLabels = 0;
        gIsoFill = 0;
        drawn = DrawIso(a, off, index, labelStyle, rect, marks);
        break;
    case 4:
        drawn = DrawValues(a, off, index, labelStyle, rect, marks);
        break;
    case 5:
    case 6:
        if (a.TypeAcq != kAcqStatic) {
            const int mode = view == 5 ? 2 : 1;
            drawn = DrawContactMap(a, off, rect, mode, BuildContactMaps(a, mode));
        }
        break;
    case 7:
        ForceUnderlaySwitch(a, index);
        drawn = DrawZones(a, off, index, rect, labelStyle, marks);
        break;
    case 8:
        lib::gMaxIcon = 0;
        drawn = DrawSteps(a, off, index, rect);
        break;
    default:
        break;
    }
    if (a.TypeAcq == kAcqCoupled && ViewOf(a).NormOverlay)
        DrawCGNorm(a, off, rect, 1);
    return drawn;
}

// The written picture printed at the plate's true width; false when the file could not be
// rewritten (it is removed then).
bool Stretch(const TAcqui& a)
{
    const int widthMm = RoundPixel(a.Plate.NbCapX * double(a.Plate.DimCapX));
    if (StretchBitmapFile(gDrawFileName, gDrawFileName, widthMm) == -3) {
        QFile::remove(gDrawFileName);
        return false;
    }
    return true;
}

} // namespace

DrawOutcome DrawView(TAcqui& a, std::int32_t handle, int index, int view, int labelStyle, const TDrawRect& rect,
                     const TMesures* marks)
{
    if (!gPalette)
        return DrawOutcome::Nothing;
    const bool toPicture = gDrawToFile || gDrawToClipboard;
    std::optional<paint::Canvas> canvas;
    if (!toPicture) {
        canvas.emplace(gDrawDirect || gDrawIsDC ? paint::Canvas::ofContext(handle) : paint::Canvas::ofWindow(handle));
        if (!*canvas)
            return DrawOutcome::Nothing;
    }
    // A window or picture of the off-screen format is drawn into straight, without a copy.
    const QPoint at = gDrawDirect ? QPoint(0, 0) : QPoint(rect.Left, rect.Top);
    QImage direct;
    if (canvas && PictureSizeAllowed(rect.Width(), rect.Height()))
        direct = canvas->pixels(QRect(at, QSize(int(rect.Width()), int(rect.Height()))), QImage::Format_RGB32);
    QImage* off = direct.isNull() ? Offscreen(a, rect.Width(), rect.Height()) : &direct;
    if (!off)
        return DrawOutcome::Nothing;
    // The pressure view clears the whole picture before it draws: the others get it cleared here,
    // and so does a pressure view that had nothing to draw.
    const bool clearedByView = view == 0 || view == 1;
    if (!clearedByView)
        off->fill(gPalette->Rgb(kColBackground));
    a.WalkImage = std::uint16_t(std::max(index, 0));

    const bool drawn = Dispatch(a, *off, index, view, labelStyle, rect, marks);
    if (clearedByView && !drawn)
        off->fill(gPalette->Rgb(kColBackground));
    // An empty view leaves a window cleared, and writes no picture.
    if (!drawn && toPicture)
        return DrawOutcome::Empty;

    if (gDrawToFile) {
        if (!paint::savePicture(*off, gDrawFileName))
            return DrawOutcome::OutputFailed;
        return !gDrawStretch || Stretch(a) ? DrawOutcome::Delivered : DrawOutcome::OutputFailed;
    }
    if (gDrawToClipboard)
        return paint::copyToClipboard(*off) ? DrawOutcome::Delivered : DrawOutcome::OutputFailed;
    if (off != &direct)
        canvas->drawImage(at, *off);
    return drawn ? DrawOutcome::Delivered : DrawOutcome::Empty;
}

} // namespace norv::engine
