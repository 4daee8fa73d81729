// The overlay of the loaded posturology slotCount and the two drawing exports of the traces.
#include "cgtrace.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/engine/draw/bitmaputils.h"
#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawlater.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/draw/palette.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/run/acqrunview.h"
#include "library/engine/storage/storage.h"
#include "library/forms/libforms.h"
#include "platform/db/table.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/picturefile.h"
#include "posturoslots.h"
#include "resultposturo.h"

#include <QDir>
#include <cmath>

namespace norv::posturo {

namespace {

using engine::ScopedValue;

// The posturology working state of the recording, put back when the overlay ends.
class RecordingScope {
public:
    // Copies the fields before the overlay loop, which sets Frequence and NbImages for each drawn
    // slot and loads that series' parameters into the same TAcqui. QByteArray shares its data
    // until one side is written, so keeping both sample arrays costs little.
    explicit RecordingScope(engine::TAcqui& a)
        : a_(a), post_(a.PostSamples), force_(a.ForceSamples), frequence_(a.Frequence), images_(a.NbImages),
          typePatient_(a.TypePatient), codeType_(a.CodeType), situation_(a.Situation),
          situationDigit_(a.SituationDigit), pointure_(a.Pointure), taille_(a.Taille)
    {
        if (lib::gAcqPosturo)
            posturo_ = {lib::gAcqPosturo->Frequency, lib::gAcqPosturo->Duration};
        if (lib::gAcqCouplage)
            couplage_ = {lib::gAcqCouplage->Frequency, lib::gAcqCouplage->Duration};
    }
    // Puts the state back on each way out of the overlay, an exception included. The threads'
    // Frequency and Duration are restored too, if the threads exist.
    ~RecordingScope()
    {
        a_.PostSamples = post_;
        a_.ForceSamples = force_;
        a_.Frequence = frequence_;
        a_.NbImages = images_;
        a_.TypePatient = typePatient_;
        a_.CodeType = codeType_;
        a_.Situation = situation_;
        a_.SituationDigit = situationDigit_;
        a_.Pointure = pointure_;
        a_.Taille = taille_;
        if (lib::gAcqPosturo)
            std::tie(lib::gAcqPosturo->Frequency, lib::gAcqPosturo->Duration) = posturo_;
        if (lib::gAcqCouplage)
            std::tie(lib::gAcqCouplage->Frequency, lib::gAcqCouplage->Duration) = couplage_;
    }
    // Not copyable, since a second destructor would write the saved state back once more, over
    // later changes.
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

private:
    // A reference, so the recording must outlive the scope.
    engine::TAcqui& a_;
    QByteArray post_, force_;
    std::int32_t frequence_;
    std::uint16_t images_;
    std::uint8_t typePatient_;
    QString codeType_, situation_;
    std::uint8_t situationDigit_;
    std::uint16_t pointure_, taille_;
    std::pair<int, int> posturo_{}, couplage_{};
};

// Mode 1 draws to a file, 2 to the clipboard, 3 to a file that is then stretched; another value
// means the window. The three flags are rewritten each time, so that none stays on from an earlier
// export.
void ApplyOutputMode(int mode)
{
    engine::gDrawToFile = mode == 1 || mode == 3;
    engine::gDrawStretch = mode == 3;
    engine::gDrawToClipboard = mode == 2;
    if (engine::gDrawToFile)
        engine::gDrawFileName = QDir::current().filePath(QStringLiteral("_system.bmp"));
}

// Makes `id` the loaded recording: the Posturo.db series in posturology mode, the Data.DB
// recording otherwise. False when it cannot be loaded.
bool EnsureRecording(engine::TAcqui& a, std::int32_t id)
{
    // A recording that is already loaded and valid is used as it stands, without reading the
    // database again.
    if (a.ID_Acq == id && a.Valid)
        return true;
    if (lib::gPosturoMode)
        return lib::gMain && a.LoadPosturo(id, lib::gMain->TPosturo, 0x80) >= 0;
    return engine::LoadRecording(a, id) >= 0;
}

// Feet placement, shifts, scale and layout of a trace drawing.
void Place(engine::TAcqui& a, int shiftX, int shiftY, float drawScale, int feetLayout)
{
    // PlaceFeet leaves the vertical reference of the feet in YRef. It is kept in FootPos, from
    // which the trace drawing places the horizontal axis and the norm rectangle.
    TResultPosturo r(a);
    r.PlaceFeet(feetLayout);
    a.FootPos = r.YRef;
    engine::TViewState& view = engine::ViewOf(a);
    view.ShiftX = std::uint16_t(shiftX);
    view.ShiftY = std::uint16_t(shiftY);
    // Pixel positions are multiplied by this scale, so zero would collapse the drawing into one
    // point. Zero, negative, infinite and NaN values are replaced by 1.
    view.DrawScale = std::isfinite(drawScale) && drawScale > 0 ? drawScale : 1.0f;
    a.FeetLayout = std::uint8_t(feetLayout);
}

// Hands a finished picture to the window, the file or the clipboard.
bool Deliver(const QImage& picture, std::int32_t handle, const engine::TAcqui& a)
{
    // The file is tested before the clipboard, and the window or device context is the fallback
    // when neither flag is set.
    if (engine::gDrawToFile) {
        if (!paint::savePicture(picture, engine::gDrawFileName, "BMP"))
            return false;
        if (engine::gDrawStretch) {
            // Width of the plate from its columns and their pitch: 48 columns of 8.5 mm give 408
            // mm.
            const int widthMm = int(std::lround(a.Plate.NbCapX * double(a.Plate.DimCapX)));
            // The file is stretched in place, source and destination being the same name. Only -3
            // counts as a failure here.
            return engine::StretchBitmapFile(engine::gDrawFileName, engine::gDrawFileName, widthMm) != -3;
        }
        return true;
    }
    if (engine::gDrawToClipboard)
        return paint::copyToClipboard(picture);
    // The handle is taken as a device context when either drawing flag is set, and as a window
    // otherwise.
    paint::Canvas canvas =
        engine::gDrawIsDC || engine::gDrawDirect ? paint::Canvas::ofContext(handle) : paint::Canvas::ofWindow(handle);
    if (!canvas)
        return false;
    canvas.drawImage(QPoint(0, 0), picture);
    return true;
}

// Returns a null image when the size is refused, which callers must test before drawing. Otherwise
// the picture starts in the palette's background colour, or in black without a palette.
QImage Blank(const engine::TDrawRect& rect)
{
    if (!engine::PictureSizeAllowed(rect.Width(), rect.Height()))
        return {};
    QImage picture(int(rect.Width()), int(rect.Height()), QImage::Format_RGB32);
    picture.fill(engine::gPalette ? engine::gPalette->Rgb(engine::kColBackground) : qRgb(0, 0, 0));
    return picture;
}

} // namespace

// Returns nothing when the table is closed or the key is not found; the caller then draws no norm
// rectangle. The limits are read again at each call, not kept.
std::optional<NormArea> ReadNorm(std::int32_t key)
{
    if (!lib::gMain || !lib::gMain->tNorm.isOpen())
        return std::nullopt;
    db::Table& t = lib::gMain->tNorm;
    t.refresh();
    if (!t.locate("PK_Norme", key))
        return std::nullopt;
    return NormArea{t.asFloat("XMoy_Min"), t.asFloat("XMoy_Max"), t.asFloat("YMoy_Min"), t.asFloat("YMoy_Max")};
}

// Draws the slots one after the other into the same target. For each one the recording is given
// that series' samples, rate and colours, DrawCGTrace is called, and RecordingScope puts the
// recording back at the end.
void DrawCGNorm(engine::TAcqui& a, QImage& target, const engine::TDrawRect& rect, int labelStyle)
{
    engine::TViewState& view = engine::ViewOf(a);
    if (lib::gPosturoMode)
        lib::gCoPTracePlate = lib::gCoPTraceFoot1 = lib::gCoPTraceFoot2 = 0;
    // The series in view, which alone gets the label and the foot pictures: the loaded ID in
    // posturology mode, VP otherwise.
    const std::int32_t current = lib::gPosturoMode ? a.ID_Acq : a.VP;
    view.ToolFlags[kToolGuide] = 0;
    const std::uint8_t pictures = view.ToolFlags[kToolFootPictures];
    RecordingScope keep(a);

    const SlotArrays& s = gSlotArrays;
    // The shortest array sets the count, so the slot index stays valid in each of them. The norms
    // may be shorter or empty and are tested slot by slot.
    const int slotCount = std::min<int>({a.Slots, engine::kPostSlotMax, int(s.images.size()), int(s.colours.size()),
                                     int(s.secondColours.size())});
    for (int k = 0; k < slotCount; ++k) {
        const std::int32_t series = a.PostIds[std::size_t(k)];
        // A slot is hidden by a colour of zero or less, a zero series number or missing raw
        // samples. Skipping it here leaves the grid and axes flags alone, so the first slot really
        // drawn still gets both.
        if (s.colours[std::size_t(k)] <= 0 || series == 0 || !a.PostRaw[std::size_t(k)])
            continue;
        // Kept for each slot, because a slot without a norm clears the flag although a later one
        // may have a norm. It is put back after the drawing.
        const std::uint8_t normFlag = view.ToolFlags[kToolNorm];
        if (std::size_t(k) < s.norms.size() && s.norms[std::size_t(k)] > 0)
            gCurrentNorm = ReadNorm(s.norms[std::size_t(k)]);
        else
            view.ToolFlags[kToolNorm] = 0;
        CopyCutPart(a, k);
        if (lib::gMain)
            a.LoadPosturoParams(series, lib::gMain->TPosturo);
        const int rate = a.PostRates[std::size_t(k)];
        // Counted after the slot has been loaded, since the result depends on the samples and
        // layout then held by the recording.
        const qsizetype samples = SampleLayout{a.PairsPerSample, a.HeaderValues}.SampleCount(a.PostSamples);
        a.NbImages = std::uint16_t(std::min<qsizetype>(samples, 0xFFFF));
        if (!lib::gPosturoMode && rate > 0) {
            a.Frequence = rate;
            // Coupled mode keeps the count on a base of 5 images per second: 400 samples at 40 Hz
            // become 50. MakeFrame reverses this with 50 * 40 * 0.2 = 400.
            a.NbImages = std::uint16_t(std::lround(a.NbImages * 5.0 / rate));
        } else if (rate > 0) {
            a.Frequence = rate;
        }
        if (engine::gPalette) {
            engine::gPalette->Colors[engine::kColTrace] = engine::TColorRef(s.colours[std::size_t(k)]);
            // DrawCGTrace uses entry 117 for the ellipse, the force trace and the foot traces.
            engine::gPalette->Colors[117] = engine::TColorRef(s.secondColours[std::size_t(k)]);
        }
        lib::gImageLabel = series == current;
        if (pictures)
            view.ToolFlags[kToolFootPictures] = series == current;
        // Image numbers start at 1 and DrawCGTrace takes an index from 0, so image 1 becomes 0.
        posturo::DrawCGTrace(a, target, int(s.images[std::size_t(k)]) - 1, rect, labelStyle);
        // Grid and axes are drawn with the first visible slot only; drawn again, they would cover
        // the traces already in the picture.
        view.ToolFlags[kToolGrid] = 0;
        view.ToolFlags[kToolAxes] = 0;
        lib::gFrameDecoration = 0;
        view.ToolFlags[kToolNorm] = normFlag;
    }
}

// Returns 1, or -2 without a window, -1 without a loaded recording, -5 for a refused image number.
// The picture is made here in posturology mode only; in coupled mode the call just sets the
// placement, the output flags and the current sample.
int DrawCG(std::int32_t id, int image, int shiftX, int shiftY, float drawScale, int feetLayout, int outputMode)
{
    if (lib::gDrawWnd < 0)
        return -2;
    if (!engine::gAcqui)
        return -1;
    engine::TAcqui& a = *engine::gAcqui;
    if (!EnsureRecording(a, id)) {
        engine::ClearView(lib::gDrawWnd, engine::gDrawRect);
        return -1;
    }
    int number = image;
    if (!engine::CheckImageNumber(a, number, QStringLiteral("NBDrawCG")))
        return -5;
    Place(a, shiftX, shiftY, drawScale, feetLayout);
    ApplyOutputMode(outputMode);
    if (lib::gPosturoMode) {
        // NbImages has 16 bits, so a longer series is limited to 65535 samples instead of wrapping
        // round.
        a.NbImages = std::uint16_t(std::min<qsizetype>(
            SampleLayout{a.PairsPerSample, a.HeaderValues}.SampleCount(a.PostSamples), 0xFFFF));
        QImage picture = Blank(engine::gDrawRect);
        if (!picture.isNull()) {
            posturo::DrawCGTrace(a, picture, image - 1, engine::gDrawRect, 0);
            paint::Canvas canvas = engine::gDrawIsDC || engine::gDrawDirect ? paint::Canvas::ofContext(lib::gDrawWnd)
                                                                            : paint::Canvas::ofWindow(lib::gDrawWnd);
            if (canvas)
                canvas.drawImage(QPoint(0, 0), picture);
        }
    }
    // Index from 0 of the sample shown; images 0 and 1 both give 0.
    a.PostSample = std::uint16_t(std::max(image - 1, 0));
    return 1;
}

// The image and colour arrays must each hold one entry per slot of the recording, up to
// kPostSlotMax. `norms` may be null, and no slot then has a norm rectangle.
int DrawMultiCG(const std::uint16_t* images, const std::int32_t* colours, const std::int32_t* secondColours,
                const std::int32_t* norms, std::int32_t id, int shiftX, int shiftY, float drawScale, int feetLayout,
                int outputMode)
{
    if (lib::gDrawWnd < 0)
        return -2;
    if (!engine::gAcqui || !images || !colours || !secondColours)
        return -1;
    engine::TAcqui& a = *engine::gAcqui;
    ApplyOutputMode(outputMode);
    if (!EnsureRecording(a, id))
        return -1;
    Place(a, shiftX, shiftY, drawScale, feetLayout);
    // Computed after the recording is loaded, because the number of slots belongs to it and sets
    // how much is read from the caller's arrays.
    const std::size_t slotCount = std::size_t(std::clamp(a.Slots, 0, engine::kPostSlotMax));
    // The values are copied, so the caller's arrays are needed only during this call.
    gSlotArrays.images.assign(images, images + slotCount);
    gSlotArrays.colours.assign(colours, colours + slotCount);
    gSlotArrays.secondColours.assign(secondColours, secondColours + slotCount);
    if (norms)
        gSlotArrays.norms.assign(norms, norms + slotCount);
    else
        gSlotArrays.norms.clear();

    engine::TViewState& view = engine::ViewOf(a);
    // With foot pictures on in coupled mode no picture is made here: the request stays in the view
    // as NormOverlay, and the slot values stay in gSlotArrays.
    if (lib::gPosturoMode || !view.ToolFlags[kToolFootPictures]) {
        QImage picture = Blank(engine::gDrawRect);
        if (!picture.isNull()) {
            posturo::DrawCGNorm(a, picture, engine::gDrawRect, 1);
            Deliver(picture, lib::gDrawWnd, a);
        }
    } else {
        view.NormOverlay = 1;
    }
    return 1;
}

} // namespace norv::posturo
