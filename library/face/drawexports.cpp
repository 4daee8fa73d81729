// The exported functions of the colour table and the drawings: thin wrappers that keep every
// error inside the library.
#include "norvbox.h"
#include "library/base/exportboundary.h"

#include "library/engine/draw/colourslegend.h"
#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawcommands.h"
#include "library/engine/draw/footrotation.h"
#include "library/engine/draw/isolevels.h"
#include "library/engine/draw/palette.h"
#include "library/engine/mesure/mesureform.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/picturefile.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <exception>

using namespace norv;
using namespace norv::engine;

namespace {

// Null and empty both become an empty string, so a caller for whom they differ must test the
// pointer itself.
QString text(const char* s) { return QString::fromUtf8(s ? s : ""); }

// The edits of the library's windows that take colour 115 as their background.
void SetEditBackground(TColorRef colour)
{
    // The measuring tool and the parameter dialog exist independently of each other, so the tool
    // is coloured before the missing dialog ends the function.
    if (gToolMes)
        gToolMes->SetFieldColour(ToQRgb(colour));
    if (!lib::gParamPos)
        return;
    for (QLineEdit* edit : {lib::gParamPos->EditDuree, lib::gParamPos->EditScan}) {
        if (!edit)
            continue;
        // A widget hands out its palette as read-only, so a copy is changed and set back; the
        // other colour roles stay as they were.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor::fromRgb(ToQRgb(colour)));
        edit->setPalette(palette);
    }
}

void ColorSample(paint::Canvas canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t kind)
{
    // A canvas that yields no painter draws nothing, and the host is not told.
    if (QPainter* p = canvas.painter())
        DrawColorSample(*p, left, top, right, bottom, kind);
}

} // namespace

extern "C" {

int32_t NBInitColors(void)
{
    return norv::lib::Guarded(
        [] {
            // Answers 0 with or without a palette, so the result does not show whether the scale
            // was reset.
            if (gPalette)
                gPalette->SetDefaultScale();
            return 0;
        },
        0);
}

int32_t NBSetColor(uint8_t index, int32_t colour)
{
    return norv::lib::Guarded(
        [&]() -> int32_t {
            // The palette exists from LibraryLoad until LibraryUnload; the bound protects the
            // Colors array, since a uint8_t index can exceed it.
            if (!gPalette || index >= kPaletteSize)
                return -1;
            gPalette->Colors[index] = TColorRef(colour);
            // The windows hold this colour in their own widget palettes, so changing the table
            // alone would not reach those already created.
            if (index == kColEditBack)
                SetEditBackground(TColorRef(colour));
            return index;
        },
        -1);
}

int32_t NBGetColor(int32_t index)
{
    // Only the low 8 bits select the colour: 256 reads entry 0, and -1 becomes 255, which must
    // still pass the bound.
    const int i = index & 0xFF;
    if (!gPalette || i >= kPaletteSize)
        return -1;
    return int32_t(gPalette->Colors[std::size_t(i)]);
}

void NBColorSample(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t, uint8_t,
                   uint8_t kind)
{
    // The two unnamed parameters are accepted to keep the exported signature and have no effect.
    norv::lib::GuardedVoid([&] { ColorSample(paint::Canvas::ofWindow(window), left, top, right, bottom, kind); });
}

void NBColorSampleDC(int32_t dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t, uint8_t,
                     uint8_t kind)
{
    norv::lib::GuardedVoid([&] { ColorSample(paint::Canvas::ofContext(dc), left, top, right, bottom, kind); });
}

void NBColorSampleToFile(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t, uint8_t, uint8_t kind,
                         const char* fileName)
{
    norv::lib::GuardedVoid([&] {
        if (!PictureSizeAllowed(right, bottom))
            return;
        // The picture reaches from the origin to right and bottom, so left and top become white
        // margins: left 10 and right 110 make a picture 110 pixels wide with the sample starting
        // at 10.
        QImage picture(right, bottom, QImage::Format_RGB32);
        // QImage is null when its memory could not be had, and a painter cannot work on it.
        if (picture.isNull())
            return;
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is saved, so the drawing is
            // complete by then.
            QPainter p(&picture);
            DrawColorSample(p, left, top, right, bottom, kind);
        }
        paint::savePicture(picture, text(fileName), "BMP");
    });
}

void NBInitDraw(int32_t handle, uint16_t top, uint16_t left, uint16_t bottom, uint16_t right)
{
    // Mind the order top, left, bottom, right: the NBRect functions below pass left, top, right,
    // bottom.
    norv::lib::GuardedVoid([&] { InitDraw(handle, top, left, bottom, right); });
}

int32_t NBDraw(int32_t id, uint16_t image, uint8_t foot, uint8_t view)
{
    return norv::lib::Guarded([&] { return Draw(id, image, foot, view); }, -1);
}

int32_t NBDrawMulti(int32_t id, uint16_t first, uint16_t last)
{
    return norv::lib::Guarded([&] { return DrawMulti(id, first, last); }, -1);
}

int32_t NBDrawMultiSave(int32_t id, uint16_t first, uint16_t last, uint16_t height, uint16_t width,
                        const char* fileName)
{
    return norv::lib::Guarded(
        [&] {
            // A null file name goes on as a null pointer, not as an empty string, so DrawMultiSave
            // can tell the two apart. The string lives until that call returns.
            const QString name = text(fileName);
            return DrawMultiSave(id, first, last, height, width, fileName ? &name : nullptr);
        },
        0);
}

int32_t NBDrawStepDyn(uint8_t mode, int32_t step)
{
    // The error value is -3 here, unlike the -1 of NBDraw and NBDrawMulti.
    return norv::lib::Guarded([&] { return DrawStepDyn(mode, step); }, -3);
}

void NBSetOutilsDraw(int32_t mask, float value, const char* leftPicture, const char* rightPicture)
{
    norv::lib::GuardedVoid([&] {
        // Both strings are locals whose addresses are passed on, valid only during SetOutilsDraw.
        // A null picture name stays null.
        const QString left = text(leftPicture);
        const QString right = text(rightPicture);
        SetOutilsDraw(mask, value, leftPicture ? &left : nullptr, rightPicture ? &right : nullptr);
    });
}

NBBool NBSaveToFile(int32_t id, uint16_t image, uint8_t foot, uint8_t view, NBRect rect, const char* fileName,
                    uint8_t stretch)
{
    return norv::lib::Guarded(
        [&]() -> NBBool {
            // Without a file name nothing is drawn and the answer is 0, the same as for a failed
            // save.
            if (!fileName)
                return 0;
            return SaveToFile(id, image, foot, view, {rect.left, rect.top, rect.right, rect.bottom}, text(fileName),
                              stretch != 0)
                       ? 1
                       : 0;
        },
        NBBool(0));
}

NBBool NBCopyToClipBoard(int32_t id, uint16_t image, uint8_t foot, uint8_t view, NBRect rect)
{
    return norv::lib::Guarded(
        [&]() -> NBBool {
            return CopyToClipBoard(id, image, foot, view, {rect.left, rect.top, rect.right, rect.bottom}) ? 1 : 0;
        },
        NBBool(0));
}

NBBool NBSaveToDC(int32_t id, uint16_t image, uint8_t foot, uint8_t view, NBRect rect, int32_t dc)
{
    return norv::lib::Guarded(
        [&]() -> NBBool {
            // Takes the same image, foot, view and rectangle as NBSaveToFile and
            // NBCopyToClipBoard; only the destination differs.
            return SaveToContext(id, image, foot, view, {rect.left, rect.top, rect.right, rect.bottom}, dc) ? 1 : 0;
        },
        NBBool(0));
}

void NBIsoSetPc(uint8_t pc1, uint8_t pc2, uint8_t pc3)
{
    IsoSetPc(pc1, pc2, pc3);
}

uint8_t NBIsoGetPc(uint8_t* pc1, uint8_t* pc2, uint8_t* pc3)
{
    IsoGetPc(pc1, pc2, pc3);
    std::uint8_t third = 0;
    // The host may pass null for pc3, so the third level is read again into a local to be returned
    // in any case.
    IsoGetPc(nullptr, nullptr, &third);
    return third;
}

int32_t NBRotateFoot(int32_t id, int32_t angleLeft, int32_t angleRight, uint8_t whole)
{
    // An error caught here is reported as kRotateNotStored rather than -1.
    return norv::lib::Guarded([&] { return RotateFoot(id, angleLeft, angleRight, whole != 0); }, kRotateNotStored);
}

} // extern "C"
