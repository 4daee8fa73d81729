/*
 * Carries out the drawing requests of a host: each one sets the global drawing state, calls
 * DrawView and turns the outcome into a return code. InitDraw registers the handle and rectangle
 * that Draw, DrawMulti and DrawStepDyn paint into, so it has to come before them. Those three work
 * on the shared recording gAcqui and load another one into it when needed, while the picture
 * functions load a private copy through PictureOut. Palette, switches and rectangle are globals,
 * so changes meant for one call sit behind scope objects that restore them on each return path.
 */
#include "drawcommands.h"

#include "library/engine/recording/acqui.h"
#include "drawbuffers.h"
#include "drawlinks.h"
#include "drawview.h"
#include "library/engine/storage/recordingaccess.h"
#include "palette.h"
#include "library/base/config.h"
#include "library/base/globals.h"
#include "platform/os/paths.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/picturefile.h"
#include "platform/ui/msgbox.h"
#include "platform/winmsg/winmsg.h"
#include "library/engine/draw/viewstate.h"

#include <QFile>
#include <exception>
#include <memory>

namespace norv::engine {

namespace {

bool Load(TAcqui& a, std::int32_t id)
{
    // A link that is not installed counts as a failed load; 0 and above is success.
    return drawlinks::LoadFromTable && drawlinks::LoadFromTable(a, id) >= 0;
}

// A recording already in memory under this id is used as it stands, without going back to the
// table.
bool EnsureLoaded(TAcqui& a, std::int32_t id) { return a.ID_Acq == id || Load(a, id); }

paint::Canvas TargetCanvas()
{
    // The registered handle is either a device context or a window, and gDrawIsDC alone says
    // which, so the two globals have to be changed together.
    return gDrawIsDC ? paint::Canvas::ofContext(lib::gDrawWnd) : paint::Canvas::ofWindow(lib::gDrawWnd);
}

// The registered rectangle cleared to the background.
void ClearTarget()
{
    paint::Canvas canvas = TargetCanvas();
    if (canvas && gPalette)
        canvas.fillRect(QRect(gDrawRect.Left, gDrawRect.Top, gDrawRect.Width(), gDrawRect.Height()),
                        QColor::fromRgb(gPalette->Rgb(kColBackground)));
}

// Dynamic recordings number their images per foot; past the foot's half come its maximum images.
int MapDynamicImage(const TAcqui& a, int n, int foot)
{
    if (a.TypeAcq != kAcqDynamic)
        return n;
    // With 20 images, half is 10: image 3 of foot 2 becomes 13, while image 11 becomes 21 for foot
    // 1 and 22 for foot 2. ViewIndex then takes 1 off to get the zero-based index.
    const int half = a.NbImages / 2;
    if (n > half)
        return foot == 1 ? a.NbImages + 1 : a.NbImages + 2;
    return foot == 2 ? n + half : n;
}

// Index and label style of image n by kind; false for the kinds that have nothing to draw.
bool ViewIndex(const TAcqui& a, int n, bool picture, int* index, int* style)
{
    // A static recording has a single index, 0, whatever n is; the other kinds turn the 1-based
    // number into an index.
    switch (a.TypeAcq) {
    case kAcqStatic: *index = 0; *style = 1; return true;
    case kAcqDynamic: *index = n - 1; *style = 0; return true;
    case kAcqPosturo:
    case kAcqCoupled: *index = n - 1; *style = 1; return true;
    case kAcqWalkway: *index = n - 1; *style = picture ? 0 : 1; return true;
    default: return false;
    }
}

int CeilSqrt(int n)
{
    // Finds the smallest c with c * c >= n in whole numbers, so no floating-point root can land
    // just beside a square: 9 gives 3, 10 gives 4, and 0 or less gives 0.
    int c = 0;
    while (c * c < n)
        ++c;
    return c;
}

// Out to a file, or else to the registered device context `dc` when it is given, or else onto the
// clipboard; always with the print colours.
bool PictureOut(bool toFile, std::int32_t id, int image, int foot, int view, const TDrawRect& rect,
                const QString& fileName, bool stretch, std::int32_t dc = 0)
{
    // The recording goes into an object of its own, so the one on screen in gAcqui is not replaced
    // by a save or copy.
    auto temp = std::make_unique<TAcqui>();
    if (!Load(*temp, id))
        return false;
    int n = image;
    if (!CheckImageNumber(*temp, n, toFile ? QStringLiteral("NBSaveToFile") : QStringLiteral("NBCopyToClip")))
        return false;
    n = MapDynamicImage(*temp, n, foot);
    // The lateral/medial view splits each foot by its own side: without the foot it took every
    // foot for the right one and swapped the left foot's colours.
    if (toFile || view == 5 || view == 6 || view == 7)
        temp->Foot = std::uint8_t(foot);
    int index = 0, style = 1;
    if (!ViewIndex(*temp, n, true, &index, &style) || !gPalette)
        return false;

    // Has to exist before the palette is touched below, because it brings the screen colours back
    // when the function returns.
    PaletteScope colours;
    if (toFile && lib::gGreyPictures)
        gPalette->SetGreyScale();
    gPalette->SetPrintColors();
    ScopedValue<TDrawRect> drawRect(gDrawRect, rect);
    ScopedValue<std::uint8_t> fileSelector(gDrawToFile, toFile ? 1 : 0);
    // The condition reads as (toFile || dc) ? 0 : 1, so the clipboard is chosen only when neither
    // a file nor a context is the destination.
    ScopedValue<std::uint8_t> clipboardSelector(gDrawToClipboard, toFile || dc ? 0 : 1);
    ScopedValue<std::uint8_t> contextSelector(gDrawIsDC, dc ? 1 : gDrawIsDC);
    ScopedValue<std::uint8_t> directSelector(gDrawDirect, dc ? 0 : gDrawDirect);
    ScopedValue<QString> name(gDrawFileName, toFile ? fileName : gDrawFileName);
    ScopedValue<std::uint8_t> stretchSelector(gDrawStretch, toFile && stretch ? 1 : 0);
    // The picture takes over the zoom of the recording on screen, rounded to two decimals; without
    // a current recording the copy keeps its own.
    if (gAcqui)
        ViewOf(*temp).Zoom = float(RoundPixel(double(ViewOf(*gAcqui).Zoom) * 100) * 0.01);
    return DrawView(*temp, dc, index, view, style, rect, nullptr) == DrawOutcome::Delivered;
}

} // namespace

void InitDraw(std::int32_t handle, int top, int left, int bottom, int right)
{
    winmsg::watchQuit();
    // After a quit message nothing is registered, and the previous handle and rectangle stay in
    // force.
    if (winmsg::quitReceived())
        return;
    lib::gDrawWnd = handle;
    // TDrawRect lists left, top, right, bottom, so the parameters change places here.
    gDrawRect = {left, top, right, bottom};
    if (!lib::gPosturoMode && drawlinks::DrawAreaChanged)
        drawlinks::DrawAreaChanged(left, top, right, bottom);
    // While NormOverlay is set, DrawIso leaves out the trace of a coupled recording; a new target
    // starts with it cleared.
    if (gAcqui)
        ViewOf(*gAcqui).NormOverlay = 0;
}

int Draw(std::int32_t id, int image, int foot, int view)
{
    if (lib::gDrawWnd < 0)
        return -2;
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    int n = image;
    // View 8 draws what gAcqui already holds: the id is not loaded, and the image number is
    // neither checked nor mapped to a foot.
    if (view != 8) {
        if (!EnsureLoaded(a, id)) {
            // Wipes the earlier picture, which would otherwise stay on screen as if it belonged to
            // the requested id.
            ClearTarget();
            return -1;
        }
        if (!CheckImageNumber(a, n, QStringLiteral("NBDraw")))
            return -5;
        n = MapDynamicImage(a, n, foot);
    }
    a.Foot = std::uint8_t(foot);
    ViewOf(a).CurrentView = std::uint8_t(view);
    // A walkway accepts one number past NbImages. The test stands outside the block above, so it
    // covers view 8 too.
    if (a.TypeAcq == kAcqWalkway && (n < 1 || n > a.NbImages + 1))
        return -5;
    int index = 0, style = 1;
    // A kind that ViewIndex refuses draws nothing and still returns 1; -3 is kept for a view that
    // DrawView reports as empty.
    if (ViewIndex(a, n, false, &index, &style) &&
        DrawView(a, lib::gDrawWnd, index, view, style, gDrawRect, drawlinks::ToolMarks ? drawlinks::ToolMarks() : nullptr) == DrawOutcome::Empty)
        return -3;
    return 1;
}

int DrawMulti(std::int32_t id, int first, int last)
{
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    if (a.TypeAcq == kAcqStatic)
        return -3;
    if (lib::gDrawWnd < 0)
        return -2;
    if (!EnsureLoaded(a, id))
        return -1;
    // The range needs at least two images and ends at NbImages, so the maximum images of a dynamic
    // recording cannot be part of a grid.
    if (!(first >= 1 && first <= a.NbImages && first < last && last <= a.NbImages))
        return -5;

    DrawSwitchesScope switches;
    ScopedValue<TDrawRect> drawRect(gDrawRect);
    using namespace lib;
    gImageLabel = gFrameDecoration = gCoPTracePlate = 1;
    for (std::uint8_t* off : {&gCoPTicks, &gShowImageCount, &gMeasureMarks, &gCoPIconWhole, &gCoPIconLeft,
                              &gCoPIconRight, &gMaxIcon, &gCoPTraceFoot1, &gCoPTraceFoot2, &gMaxPath})
        *off = 0;
    // gDrawRect is overwritten for each cell below, so the full area is kept here for the layout.
    const TDrawRect whole = gDrawRect;
    {
        // The inner block gives this canvas up before DrawView starts painting on the same target.
        paint::Canvas canvas = TargetCanvas();
        if (!canvas)
            return -4;
        canvas.fillRect(QRect(whole.Left, whole.Top, whole.Width(), whole.Height()),
                        QColor::fromRgb(gPalette ? gPalette->Rgb(kColBackground) : qRgb(0, 0, 0)));
    }

    const int count = last - first + 1;
    int columns = 0, rows = 0;
    if (a.TypeAcq == kAcqWalkway) {
        const int c = CeilSqrt(3 * (last - first) + 1);
        columns = std::max(c / 3, 1); // two images would leave no column
        rows = c;
    } else {
        // Seven images give a 3 x 3 grid; the two cells left over keep the background painted
        // above.
        columns = rows = CeilSqrt(count);
    }
    // Cell sizes stay fractional and each corner is rounded on its own, so the leftover pixels are
    // spread over the grid instead of adding up at its far edge.
    const double cellW = double(whole.Width()) / columns;
    const double cellH = double(whole.Height()) / rows;
    a.Foot = first > a.NbImages / 2 ? 2 : 1;

    int k = 0;
    for (int j = 0; j < rows && k < count; ++j)
        for (int i = 0; i < columns && k < count; ++i, ++k) {
            const double left = whole.Left + RoundPixel(i * cellW);
            const double top = whole.Top + RoundPixel(j * cellH);
            const TDrawRect cell{int(left), int(top), RoundPixel(left + cellW), RoundPixel(top + cellH)};
            // The index runs through the whole recording without MapDynamicImage: with 20 dynamic
            // images, first = 11 starts at index 10, the first image of foot 2.
            const int index = first - 1 + k;
            if (a.TypeAcq == kAcqCoupled) {
                ViewOf(a).ShiftX = ViewOf(a).ShiftY = 0;
                ViewOf(a).DrawScale = 1.0f;
                // PostSample is the sample up to which the trace is drawn. A Frequence of 5 gives
                // one sample per image, so the index serves directly; 50 gives 10, so index 3 ends
                // at sample 29, and index 0 is held at 0.
                const double perImage = a.Frequence * 0.2;
                if (perImage == 1.0) {
                    a.PostSample = std::uint16_t(index);
                } else {
                    const int sample = RoundPixel(index * perImage);
                    a.PostSample = std::uint16_t(sample > 0 ? sample - 1 : 0);
                }
                gCoPTracePlate = 0;
                gCoPTraceFoot1 = gCoPTraceFoot2 = 1;
            }
            // The global and the argument both get the cell, so code that reads either one draws
            // in the same place.
            gDrawRect = cell;
            DrawView(a, gDrawWnd, index, 1, 3, cell, nullptr);
        }
    return 1;
}

int DrawMultiSave(std::int32_t id, int first, int last, int height, int width, const QString* fileName)
{
    ScopedValue<std::uint8_t> underlay(lib::gMaxUnderlay, 0);
    // The handle registered below is a device context, and TargetCanvas would take it for a window
    // without this.
    ScopedValue<std::uint8_t> isDC(gDrawIsDC, 1);
    // The picture's own target replaces the caller's only for this call.
    ScopedValue<winmsg::Handle> handle(lib::gDrawWnd);
    ScopedValue<TDrawRect> drawRect(gDrawRect);
    PaletteScope colours;
    if (gPalette) {
        gPalette->Colors[kColBackground] = RGBColor(255, 255, 255);
        for (int i : {kColText, kColMarks, kColIsoContour})
            gPalette->Colors[i] = RGBColor(0, 0, 0);
    }
    QImage picture;
    int result = -4;
    // Each attempt starts with a new picture, so nothing of a failed grid remains in it. A refused
    // size skips the loop and an allocation that keeps failing uses it up; both end with -4.
    for (int attempt = 0; attempt < 30 && result <= 0 && PictureSizeAllowed(width, height); ++attempt) {
        picture = QImage(width, height, QImage::Format_RGB32);
        if (picture.isNull())
            continue;
        // Declared inside the loop so that the context is gone before the picture is saved or
        // replaced by the next attempt.
        paint::DeviceContext context(&picture);
        InitDraw(context.handle(), 0, 0, height, width);
        result = DrawMulti(id, first, last);
    }
    if (result <= 0)
        return result;
    const bool written = fileName ? paint::savePicture(picture, *fileName, "BMP") : paint::copyToClipboard(picture);
    return written ? 1 : 0;
}

QString StepPictureFile()
{
    const QString dir = paint::programTempDir();
    return dir.isEmpty() ? QString() : os::join(dir, QStringLiteral("_system.bmp"));
}

int DrawStepDyn(int mode, std::int32_t step)
{
    if (lib::gDrawWnd < 0)
        return -2;
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    PaletteScope colours;
    // The step is loaded into the shared recording itself, so gAcqui holds the step after this
    // call.
    if (!drawlinks::EditStep || drawlinks::EditStep(a, 3, step, 0) < 0) {
        ClearTarget();
        return -1;
    }
    // The type can be tested only now, because it comes with the loaded step.
    if (a.TypeAcq != kAcqDynamic)
        return -4;
    ScopedValue<std::uint8_t> overlays(lib::gOverlays, 0);
    ScopedValue<std::uint8_t> underlay(lib::gMaxUnderlay, 0);
    // Given no new value, these scopes just remember the current one; the assignments for mode 2
    // are undone on return.
    ScopedValue<std::uint8_t> toFile(gDrawToFile);
    ScopedValue<std::uint8_t> stretch(gDrawStretch);
    ScopedValue<QString> name(gDrawFileName);
    int view = 1;
    // Mode 2 draws view 1 on white into the step picture file, mode 1 draws view 0 on the target,
    // and any other mode draws view 1 with overlays after refreshing the results they may need.
    if (mode == 2) {
        gDrawToFile = 1;
        gDrawStretch = 0;
        if (gPalette)
            gPalette->Colors[kColBackground] = RGBColor(255, 255, 255);
        gDrawFileName = StepPictureFile();
    } else if (mode == 1) {
        view = 0;
    } else {
        lib::gOverlays = 1;
        if (TAcqui::ResultsHook)
            TAcqui::ResultsHook(a);
    }
    try {
        // NbImages used as a zero-based index is the first image after the numbered ones, the
        // maximum image of foot 1.
        const DrawOutcome outcome = DrawView(a, lib::gDrawWnd, a.NbImages, view, 0, gDrawRect, nullptr);
        // A picture that was asked for and not written is the drawing's failure.
        if (mode == 2 && outcome != DrawOutcome::Delivered)
            return -3;
    } catch (const std::exception&) {
        // Standard exceptions end here as a message and -3 instead of passing into the caller.
        const QString sep = QStringLiteral("\n\r");
        ui::messageBox("Draw Error : " + sep + "Id " + QString::number(a.ID_Acq) + sep + "nb img " +
                           QString::number(a.NbImages) + sep,
                       QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Error);
        return -3;
    }
    return 1;
}

void SetOutilsDraw(int mask, float value, const QString* leftPicture, const QString* rightPicture)
{
    if (!gAcqui)
        return;
    TAcqui& a = *gAcqui;
    // Bit of each flag, in the order of ToolFlags; TraceGuide has none.
    constexpr int kBits[kToolFlagCount] = {0, 1, 2, 3, 6, 4, 5, -1, 7};
    // Bits and flags differ in order from the fifth flag on: a mask of 64 sets flag 4, while bits
    // 4 and 5 go to flags 5 and 6. The entry of -1 leaves its flag unchanged.
    for (int i = 0; i < kToolFlagCount; ++i)
        if (kBits[i] >= 0)
            ViewOf(a).ToolFlags[std::size_t(i)] = (mask >> kBits[i]) & 1;
    ViewOf(a).ToolValue = value;
    // Without a left picture both stored pictures stay as they are, even when a right one is
    // given.
    if (!leftPicture)
        return;
    const QString* files[2] = {leftPicture, rightPicture};
    for (int k = 0; k < 2; ++k) {
        if (!ViewOf(a).FootPicture[std::size_t(k)]) // the pictures exist in posturology mode only
            continue;
        QImage& picture = *ViewOf(a).FootPicture[std::size_t(k)];
        // A missing or unreadable file empties the picture, so an earlier foot picture is not
        // shown in its place.
        if (!files[k] || !QFile::exists(*files[k]) || !picture.load(*files[k]))
            picture = QImage();
    }
}

bool SaveToFile(std::int32_t id, int image, int foot, int view, const TDrawRect& rect, const QString& fileName,
                bool stretch)
{
    return PictureOut(true, id, image, foot, view, rect, fileName, stretch);
}

bool CopyToClipBoard(std::int32_t id, int image, int foot, int view, const TDrawRect& rect)
{
    return PictureOut(false, id, image, foot, view, rect, QString(), false);
}

bool SaveToContext(std::int32_t id, int image, int foot, int view, const TDrawRect& rect, std::int32_t dc)
{
    // PictureOut takes a context of 0 to mean the clipboard, so 0 is refused before it gets there.
    return dc != 0 && PictureOut(false, id, image, foot, view, rect, QString(), false, dc);
}

} // namespace norv::engine
