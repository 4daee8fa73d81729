/*
 * Draws a recorded walk as pictures: one step as an upright foot, two steps over each other,
 * contact maps in bands, or the timing of the steps as bars. DrawLUFoot, DrawWalkLU and
 * DisplayLUPhases first bring the wanted walk into gAcquiLU and calculate it, because the drawing
 * functions take step bounds, foot sides and centres of pressure from LuResults. A foot drawing
 * copies the step out of the walkway image into a window of kSide x kSide cells, turns walkway
 * rows into picture columns and paints cell by cell. Rectangle, file name and output flags travel
 * in engine globals, so PictureFor has to run before Deliver.
 */
#include "library/walkway/walkdraw.h"

#include "library/walkway/acquilu.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/engine/draw/bitmaputils.h"
#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/draw/isolevels.h"
#include "library/engine/draw/palette.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/mesure/mesuretool.h"
#include "library/engine/recording/imageutils.h"
#include "library/engine/storage/storage.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/picturefile.h"
#include "platform/ui/msgbox.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace norv::walkway {

namespace {

using engine::gPalette;

constexpr int kSide = kWindowSide;
constexpr int kPictureSide = 400;
constexpr int kNamedSize = 500;
const char* const kSystemFile = "_system.bmp";
const QRgb kGrey = qRgb(192, 192, 192);
const QRgb kOrange = qRgb(255, 149, 2);

// In the default rounding mode halves go to the even number: 12.5 gives 12 and 13.5 gives 14.
// Neighbouring cells round the same product for their common edge, so they agree on its pixel.
int Round(double x) { return int(std::nearbyint(x)); }

// Without a palette every index gives black, so callers need not test gPalette before asking for a
// colour.
QRgb Colour(int index) { return gPalette ? gPalette->Rgb(index) : qRgb(0, 0, 0); }

// Column offset of a step in its window: centred when it fits, never before column 0.
int StepOffset(const TLuResults& r, int step)
{
    const int span = r.StepLastCol[step] - r.StepFirstCol[step] + 1;
    // In a window of 64 columns, a step over columns 50 to 69 has a span of 20 and a margin of 22,
    // so the window starts at column 28. A step wider than the window starts at its own first
    // column and loses its end.
    return std::max(span > kSide ? r.StepFirstCol[step] : r.StepFirstCol[step] - (kSide - span) / 2, 0);
}

// The butterfly lays every step at the place of step 0.
int ButterflyOffset(const TLuResults& r, int step)
{
    const int c = (kSide - (r.StepLastCol[0] - r.StepFirstCol[0] + 1)) / 2;
    // With enough walkway before step 0, each step's first column lands on window column c.
    // Otherwise step 0 keeps its own walkway columns and the others are shifted onto it: with step
    // 0 at column 3 and another at column 40, the offset is 37 and both begin at window column 3.
    const int o = r.StepFirstCol[0] - c > 0 ? r.StepFirstCol[step] - c : r.StepFirstCol[step] - r.StepFirstCol[0];
    return std::max(o, 0);
}

// The step's columns and two more of the picture `source` (one walkway image), from column `offset`
// on, rows as on the walkway; columns past the walkway read as 0.
void AddStepWindow(const TAcquiLU& walk, const std::uint8_t* source, int step, int offset,
                   std::vector<std::uint8_t>& window)
{
    const TLuResults& r = walk.LuResults;
    // A missing image or an unknown step adds nothing and leaves the window as it was, so callers
    // can pass both on unchecked.
    if (!source || step < 0 || step >= r.StepCount)
        return;
    const int w = walk.Plate.NbCapX;
    const int span = r.StepLastCol[step] - r.StepFirstCol[step] + 1;
    const int j0 = std::max(r.StepFirstCol[step] - offset, 0);
    // First column plus span plus 1 is the last column plus 2, which gives the two extra columns;
    // the window's edge cuts them off when there is no room.
    const int j1 = std::min(r.StepFirstCol[step] - offset + span + 1, kSide - 1);
    const int r0 = std::max(r.StepFirstRow[step], 0);
    // Rows are not shifted as columns are, so a row beyond the window's side is dropped, as is one
    // beyond the plate.
    const int r1 = std::min({r.StepLastRow[step], kSide - 1, int(walk.Plate.NbCapY) - 1});
    for (int row = r0; row <= r1; ++row)
        for (int j = j0; j <= j1 && offset + j < w; ++j) {
            std::uint8_t& cell = window[std::size_t(row * kSide + j)];
            // The value is added, not stored, so that two butterfly steps can share one window.
            // Where they overlap the sum stops at 255: 200 and 100 give 255 instead of wrapping
            // round to 44.
            cell = std::uint8_t(std::min(255, cell + source[row * w + offset + j]));
        }
}

void AddStepWindow(const TAcquiLU& walk, int image, int step, int offset, std::vector<std::uint8_t>& window)
{
    // Image numbers here count from 0 over the whole walk, with NbImages naming the maximum image.
    AddStepWindow(walk, walk.Image(image), step, offset, window);
}

void Cell(QPainter& p, const QRect& cell)
{
    // Both shapes use the pen and brush the caller has set.
    if (lib::gCellRectangles)
        p.drawRect(cell);
    else
        p.drawEllipse(cell);
}

// The path of the centre of pressure over the foot, the image label and its time.
void DrawStepTrace(const TAcquiLU& walk, QPainter& p, int W, int H, int image, int mode, int offset, int step)
{
    const TLuResults& r = walk.LuResults;
    // One scale serves both axes: pixels of picture height per walkway row. A plate without rows
    // gets 1.0 instead of a division by zero.
    const double f = walk.Plate.NbCapY > 0 ? double(H) / walk.Plate.NbCapY : 1.0;
    p.setBackground(QColor::fromRgb(Colour(engine::kColBackground)));
    if (lib::gFrameDecoration) {
        p.setPen(QPen(QColor::fromRgb(Colour(engine::kColMarks)), 1, Qt::DotLine));
        p.drawLine(W / 2, 0, W / 2, H);
    }
    p.setPen(QColor::fromRgb(Colour(engine::kColText)));
    if (lib::gImageLabel)
        DrawImageLabel(p, walk, image, W);
    if (!lib::gCoPTracePlate)
        return;
    const QColor trace = QColor::fromRgb(Colour(engine::kColTrace));
    p.setPen(QPen(trace, 1));
    // Outside the butterfly the path starts with the step and grows up to the image shown: for a
    // step over images 10 to 30, image 18 draws 10 to 18, and the maximum image, numbered past
    // them all, draws up to 30. The butterfly follows the whole walk whatever image is shown.
    const int first = mode == kFootButterfly ? 1 : std::max(r.StepFirstImage[step], 1);
    const int last = mode == kFootButterfly ? walk.NbImages - 1 : std::min(r.StepEndImage[step], image);
    bool started = false;
    QPoint previous;
    QPoint current;
    for (int i = first; i <= last && i < int(r.ImageResults.size()); ++i) {
        const TImgRes& res = r.ImageResults[std::size_t(i)];
        double a = 0, b = 0;
        // The butterfly takes the centre already expressed in window coordinates; the other modes
        // take the step's own centre in walkway columns and must subtract the window's offset.
        // Images without a valid centre are skipped, and a joined path then runs straight across
        // the gap.
        if (mode == kFootButterfly && res.WinValid) {
            a = res.WinCopY + 1;
            b = res.WinCopX;
        } else if (mode != kFootButterfly && step >= 0 && res.Cop[std::size_t(step)].Valid) {
            a = res.Cop[std::size_t(step)].Y + 1;
            b = res.Cop[std::size_t(step)].X - offset;
        } else {
            continue;
        }
        // Walkway rows run to the right and walkway columns upwards, hence the subtraction from H.
        // This must match the layout of the cells in DrawFootView.
        const QPoint point(Round(a * f), H - Round(b * f));
        if (!started || !lib::gJoinedTraces) {
            p.drawPoint(point);
        } else {
            p.drawLine(previous, point);
            if (lib::gCoPTicks)
                p.drawLine(point.x() - 3, point.y(), point.x() + 3, point.y());
        }
        // Stays a null point when the image shown has no centre or is the maximum image, which the
        // loop never reaches in butterfly mode; the circle is then left out.
        if (i == image)
            current = point;
        started = true;
        previous = point;
    }
    if (mode == kFootButterfly && started && !current.isNull())
        p.drawEllipse(current, 5, 5);
}

QFont TextFont()
{
    QFont font(QStringLiteral("Arial"));
    // A size in pixels, not points, keeps the text height independent of the picture's resolution;
    // DrawPhases relies on it to fit its text into bars 19 pixels high.
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

// Hands a finished picture to its output; false when it could not be written.
bool Deliver(const QImage& picture, int output, const engine::TDrawRect& rect)
{
    // Both file outputs write to gDrawFileName, which must be set beforehand. Every other output
    // value than the file ones and the clipboard goes to the registered target, at the corner of
    // `rect`.
    switch (output) {
    case kToSystemFile:
    case kToNamedFile:
        return paint::savePicture(picture, engine::gDrawFileName, "BMP");
    case kToClipboard:
        return paint::copyToClipboard(picture);
    default: {
        // The registered handle is either a device context or a window, and gDrawIsDC tells which
        // way it has to be opened.
        paint::Canvas canvas = engine::gDrawIsDC ? paint::Canvas::ofContext(lib::gDrawWnd)
                                                 : paint::Canvas::ofWindow(lib::gDrawWnd);
        if (!canvas)
            return false;
        canvas.drawImage(QPoint(rect.Left, rect.Top), picture);
        return true;
    }
    }
}

// The picture size of an output; file and clipboard outputs draw 400 x 400 and keep that rectangle.
QImage PictureFor(int output)
{
    // The named file also starts out as the system file; DrawLUFoot makes the final file from it.
    // The flags are set in both branches, so nothing is left over from an earlier output.
    if (output == kToSystemFile || output == kToNamedFile || output == kToClipboard) {
        engine::gDrawRect = {0, 0, kPictureSide, kPictureSide};
        engine::gDrawToFile = output != kToClipboard;
        engine::gDrawToClipboard = output == kToClipboard;
        engine::gDrawFileName = os::join(lib::gDataPath, kSystemFile);
    } else {
        engine::gDrawToFile = engine::gDrawToClipboard = 0;
    }
    const engine::TDrawRect& r = engine::gDrawRect;
    // An empty rectangle or a side above 8192 pixels gives a null image, which the caller must
    // test for before painting.
    if (r.Width() <= 0 || r.Height() <= 0 || r.Width() > 8192 || r.Height() > 8192)
        return {};
    return QImage(int(r.Width()), int(r.Height()), QImage::Format_RGB32);
}

// Whether the walk named by `id` is the current recording, loading it when not: 1, -3 unloadable,
// -4 not a walk.
int CurrentWalk(std::int32_t id)
{
    if (!engine::gAcqui)
        return -3;
    engine::TAcqui& a = *engine::gAcqui;
    // A matching number is not enough: StepRow marks a row of the step table, as LoadWalkStep sets
    // it, and such a row may carry the same number as a recording. It is therefore replaced by the
    // real recording.
    if ((a.ID_Acq != id || a.StepRow) && engine::LoadRecording(a, id) < 0) {
        const engine::TDrawRect& r = engine::gDrawRect;
        paint::Canvas canvas = paint::Canvas::ofWindow(lib::gDrawWnd);
        // The old drawing is wiped when loading fails, so that the target does not go on showing
        // another recording.
        if (canvas)
            canvas.fillRect(QRect(r.Left, r.Top, int(r.Width()), int(r.Height())),
                            QColor::fromRgb(Colour(engine::kColBackground)));
        return -3;
    }
    if (a.TypeAcq != engine::kAcqWalkway)
        return -4;
    if (!gAcquiLU)
        gAcquiLU = std::make_unique<TAcquiLU>();
    // Assigned and calculated on each call, since gAcquiLU is shared and DrawWalkLU may have left
    // a step row in it.
    gAcquiLU->AssignAcqui(a);
    gAcquiLU->Calculate();
    return 1;
}

} // namespace

void DrawImageLabel(QPainter& p, const TAcquiLU& walk, int image, int width)
{
    // The index counts from 0 and the label from 1: index 4 of 80 images reads "5", or "5/80" with
    // the count. Index NbImages is the maximum image, which has no moment of its own and so gets
    // no time.
    QString label = image < walk.NbImages ? QString::number(image + 1) : QStringLiteral("G");
    if (lib::gShowImageCount)
        label += "/" + QString::number(walk.NbImages);
    p.drawText(1, 1 + p.fontMetrics().ascent(), label);
    if (walk.Frequence != 0 && image < walk.NbImages) {
        // Time is counted to the end of the image: index 49 at 100 images per second gives 500 ms.
        const QString time = QString::asprintf("%.0f ms", (image + 1) * 1000.0 / walk.Frequence);
        // The right alignment assumes 8 pixels a character, so "500 ms" starts 48 pixels from the
        // right edge.
        p.drawText(width - 8 * int(time.size()), 1 + p.fontMetrics().ascent(), time);
    }
}

QString NamedPictureFile(const QString& dataPath, const QString& patient, const QString& measure, bool left)
{
    // Dropping everything but letters, digits, '-' and '_' also removes path separators: "A/B 12"
    // becomes "AB12". An empty result becomes "00" so the name keeps all its parts, and 32
    // characters are the limit.
    auto clean = [](const QString& text) {
        QString out;
        for (const QChar c : text)
            if (c.isLetterOrNumber() || c == '-' || c == '_')
                out += c;
        return out.isEmpty() ? QStringLiteral("00") : out.left(32);
    };
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"))
                         + QStringLiteral("_%1_%2").arg(clean(patient), clean(measure))
                         + (left ? QStringLiteral("_L.bmp") : QStringLiteral("_R.bmp"));
    return os::join(dataPath, name);
}

// Builds one window from the step, and the second step if given, enlarges it to the drawing
// quality and paints each cell above the noise threshold. `image` counts from the step's first
// image, except in the butterfly, where it counts from the walk's. A walk without steps, a gait
// line that can't be extracted or an image out of range gives false before the target is touched.
bool DrawFootView(const TAcquiLU& walk, QImage& target, int image, int mode, int secondStep, int step)
{
    const TLuResults& r = walk.LuResults;
    if (r.StepCount < 1)
        return false;
    if (step < 0 || step >= r.StepCount)
        step = 0;
    // Too high a second step falls back to step 0, while a negative one means that there is no
    // second step.
    if (secondStep >= r.StepCount)
        secondStep = 0;
    const bool butterfly = mode == kFootButterfly;
    const int offset = butterfly ? ButterflyOffset(r, step) : StepOffset(r, step);
    const int offset2 = secondStep < 0 ? 0 : butterfly ? ButterflyOffset(r, secondStep) : StepOffset(r, secondStep);

    std::vector<float> line;
    if (mode == kFootGaitSplit) {
        const int span = r.StepLastCol[step] - r.StepFirstCol[step] + 1;
        std::vector<float> raw(std::size_t(std::max(span, 0)) + 1, -1.f);
        raw.back() = 0;
        if (r.ExtractGaitLine(step, raw) < 0) {
            lib::DebugOut(QStringLiteral(" luDrawNormal : enable to extract GaitLine"));
            return false;
        }
        // The line in window columns.
        line.assign(kSide + 1, -1.f);
        // Window column of the step's first column. Shifting the line by it lets the cell loop
        // look the line up by window column; columns outside the step keep -1.
        const int w = r.StepFirstCol[step] - offset;
        for (int i = 0; i < int(raw.size()) && w + i <= kSide; ++i)
            if (w + i >= 0)
                line[std::size_t(w + i)] = raw[std::size_t(i)];
    }
    // Image 4 of a step that starts at image 30 is image 34 of the walk. The maximum image keeps
    // its number, as it belongs to no step.
    if (!butterfly && image != walk.NbImages)
        image += std::max(r.StepFirstImage[step], 0);
    if (image < 0 || image > walk.NbImages)
        return false;

    // `under` holds the same cells of the maximum image. It stays all zero when the underlay is
    // off, and then no cell can count as footprint.
    std::vector<std::uint8_t> window(kSide * kSide, 0), under(kSide * kSide, 0);
    AddStepWindow(walk, image, step, offset, window);
    if (lib::gMaxUnderlay)
        AddStepWindow(walk, walk.NbImages, step, offset, under);
    if (secondStep >= 0) {
        AddStepWindow(walk, image, secondStep, offset2, window);
        if (lib::gMaxUnderlay)
            AddStepWindow(walk, walk.NbImages, secondStep, offset2, under);
    }

    // The drawing quality doubles the window one to three times.
    const int passes = engine::QualityPasses(lib::gDrawQuality);
    const int b = kSide << passes;
    // Drawing cells per sensor along each side: two passes give 4, so drawing column 10 belongs to
    // window column 2.
    const int q = 1 << passes;
    std::vector<std::uint8_t> work[2], workUnder[2];
    // The work buffers are handed in from here because the returned cells are read until the end
    // of the loop and may lie in them.
    const std::uint8_t* cells = engine::Upsample(window.data(), kSide, kSide, passes, work);
    const std::uint8_t* footprintCells = engine::Upsample(under.data(), kSide, kSide, passes, workUnder);

    const int W = target.width(), H = target.height();
    const double sx = double(W) / b, sy = double(H) / b;
    QPainter p(&target);
    p.fillRect(target.rect(), QColor::fromRgb(Colour(engine::kColBackground)));
    p.setFont(TextFont());
    const bool left = r.FootOfStep(step) == kFootLeft;
    // At least 1, or a threshold of 0 would paint the empty cells and the empty underlay too.
    const std::uint8_t threshold = std::max<std::uint8_t>(lib::gNoiseThreshold, 1);
    for (int x = 0; x < b; ++x) {
        for (int y = 0; y < b; ++y) {
            const std::uint8_t v = cells[std::size_t(y) * b + x];
            // Footprint cells are unloaded in this image but loaded at some moment of the walk, so
            // they show the outline of the foot around the present load.
            const bool footprint = v < threshold && footprintCells[std::size_t(y) * b + x] >= threshold;
            if (v < threshold && !footprint)
                continue;
            // Row y gives the horizontal place and column x the height above the bottom edge. The
            // corners are inclusive and reach past the next cell's edge so that no gaps appear: at
            // 6.25 pixels a cell, row 0 covers 6 to 13 and row 1 begins at 12.
            const QRect cell(QPoint(Round((y + 1) * sy), H - (Round((x + 2) * sx) + 1)),
                             QPoint(Round((y + 2) * sy) + 1, H - Round((x + 1) * sx)));
            QRgb fill;
            QRgb pen;
            if (footprint) {
                fill = Colour(engine::kColFootprint);
                pen = lib::gCellOutlines ? Colour(engine::kColOutline) : fill;
            } else if (mode == kFootGaitSplit) {
                const float g = line[std::size_t(x / q)];
                // The line is given in sensor rows; the added 1 matches the cells, which start one
                // row in. With g = 5, q = 2 and 3 pixels a cell the border is at 36: row 10 starts
                // at 33 and lies before it, row 11 at 36 does not.
                const bool before = cell.left() < (g + 1) * q * sy;
                // Grey lies left of the line on a left foot and right of it on a right foot, so
                // the two feet are coloured as mirror images.
                fill = pen = (before == left) ? kGrey : kOrange;
            } else {
                fill = Colour(engine::ScaleIndexOfValue(&walk.Plate, v));
                pen = lib::gCellOutlines ? Colour(engine::kColOutline) : fill;
            }
            p.setBrush(QColor::fromRgb(fill));
            p.setPen(QColor::fromRgb(pen));
            Cell(p, cell);
        }
    }
    // Comes last so that path and label lie over the cells. `image` is by now counted from the
    // start of the walk, as DrawStepTrace expects.
    if (lib::gOverlays)
        DrawStepTrace(walk, p, W, H, image, mode, offset, step);
    return true;
}

// Classifies the step's cells into pressure zones and paints one dot per cell, at the zoom and pan
// of the walk's view. Step and image are resolved as in DrawFootView, without a butterfly or a
// footprint underlay.
bool DrawFootIso(const TAcquiLU& walk, QImage& target, int image, int step)
{
    const TLuResults& r = walk.LuResults;
    if (r.StepCount < 1)
        return false;
    if (step < 0 || step >= r.StepCount)
        step = 0;
    const int offset = StepOffset(r, step);
    if (image != walk.NbImages)
        image += std::max(r.StepFirstImage[step], 0);
    if (image < 0 || image > walk.NbImages)
        return false;
    std::vector<std::uint8_t> window(kSide * kSide, 0), upright(kSide * kSide, 0), classes(kSide * kSide, 0);
    AddStepWindow(walk, image, step, offset, window);
    // Zones are found on the transposed copy, so that in the painting loop j is the picture's row
    // and k its column.
    engine::CopyTransposedB(window.data(), upright.data(), kSide, kSide);
    engine::ClassifyIsoZones(upright, classes);
    if (lib::gIsoContour) {
        engine::MarkOutline(upright, classes, 1, kSide, kSide / 2, kSide, 1);
        engine::MarkOutline(upright, classes, 1, kSide, kSide, kSide, kSide / 2);
    }
    const engine::TViewState& view = engine::ViewOf(walk);
    const int W = target.width(), H = target.height();
    // Zoom is a percentage: 150 makes each cell one and a half times as large. The pan is
    // subtracted afterwards and so counts in picture pixels.
    const double sx = double(W) / kSide * view.Zoom * 0.01, sy = double(H) / kSide * view.Zoom * 0.01;
    QPainter p(&target);
    p.fillRect(target.rect(), QColor::fromRgb(Colour(engine::kColBackground)));
    p.setFont(TextFont());
    p.setPen(Qt::NoPen);
    for (int j = kSide - 1; j >= 0; --j) {
        for (int k = 0; k < kSide; ++k) {
            const std::uint8_t c = classes[std::size_t(j * kSide + k)];
            // The class doubles as the palette index below, so classes outside the
            // outline-to-zone-3 range are skipped, not painted.
            if (c < engine::kIsoOutline || c > engine::kIsoZone3)
                continue;
            const QPoint centre(Round(k * sx + (sx + 1) * 0.5 - view.PanX), Round(j * sy + (sy + 1) * 0.5 - view.PanY));
            p.setBrush(QColor::fromRgb(Colour(c)));
            // Outline dots are 3 x 3 pixels at any zoom, while zone dots grow with the cell and
            // vanish when gIsoFill is off.
            if (c == engine::kIsoOutline)
                p.drawEllipse(QRect(centre - QPoint(1, 1), centre + QPoint(1, 1)));
            else if (engine::gIsoFill)
                p.drawEllipse(centre, int(sx * 0.5), int(sy * 0.5));
        }
    }
    if (lib::gOverlays)
        DrawStepTrace(walk, p, W, H, image, 2, offset, step);
    return true;
}

// Cuts the step out of `map` in the same way as out of a pressure image, then colours each cell by
// its share of `divisor`. Without steps or a map it returns false; with a divisor of 0 or less it
// leaves just the empty frame and returns true.
bool DrawFootBands(const TAcquiLU& walk, QImage& target, const std::uint8_t* map, int step, int divisor, int palette)
{
    const TLuResults& r = walk.LuResults;
    if (r.StepCount < 1 || !map)
        return false;
    if (step < 0 || step >= r.StepCount)
        step = 0;
    std::vector<std::uint8_t> window(kSide * kSide, 0);
    AddStepWindow(walk, map, step, StepOffset(r, step), window);
    const int passes = engine::QualityPasses(lib::gDrawQuality);
    const int b = kSide << passes;
    std::vector<std::uint8_t> work[2];
    const std::uint8_t* cells = engine::Upsample(window.data(), kSide, kSide, passes, work);

    const int W = target.width(), H = target.height();
    const double sx = double(W) / b, sy = double(H) / b;
    QPainter p(&target);
    p.setPen(QColor::fromRgb(Colour(engine::kColText)));
    p.setBrush(QColor::fromRgb(Colour(engine::kColBackground)));
    // The pen's outline falls one pixel beyond the rectangle's right and bottom edges, so the
    // rectangle is shrunk by one to keep the frame inside the picture.
    p.drawRect(target.rect().adjusted(0, 0, -1, -1));
    // An empty map has no reference: nothing is loaded enough to be drawn.
    if (divisor <= 0)
        return true;
    const int firstColour = palette == 1 ? engine::kColBlueRamp : engine::kColRiskRamp;
    for (int j = 0; j < b; ++j) {     // upright column: the walkway's rows
        for (int row = 0; row < b; ++row) { // upright row: the walkway's columns, last first
            // Columns are read backwards so that the walkway's last column is at the top, which
            // gives the foot the same upright position as in DrawFootView.
            const std::uint8_t v = cells[std::size_t(j) * b + std::size_t(b - 1 - row)];
            const int percent = Round(v * 100.0 / divisor);
            if (percent <= 3)
                continue;
            // Band 0 covers 4 to 14 percent, bands 1 to 5 take 16 percent each from 15 to 94, and
            // band 6 everything from 95 on. A value of 60 against a divisor of 120 is 50 percent:
            // 35 / 16 is 2, plus 1 gives band 3.
            const int band = percent <= 14 ? 0 : percent >= 95 ? 6 : (percent - 15) / 16 + 1;
            const QColor colour = QColor::fromRgb(Colour(firstColour + band));
            p.setPen(colour);
            p.setBrush(colour);
            Cell(p, QRect(QPoint(Round(j * sx - sx / 2), Round(row * sy - sy / 2)),
                          QPoint(Round((j + 1) * sx - sx / 2 + 1), Round((row + 1) * sy - sy / 2 + 1))));
        }
    }
    return true;
}

bool DrawPhases(const TAcquiLU& walk, QImage& target)
{
    const TLuResults& r = walk.LuResults;
    // One result per image plus one for the maximum image is required. The test for at least one
    // image also protects the division in `x`.
    if (int(r.ImageResults.size()) != walk.NbImages + 1 || walk.NbImages < 1) {
        lib::DebugOut(QString::asprintf("display phases :  nb res %d, nb img %d", int(r.ImageResults.size()),
                                        int(walk.NbImages)));
        return false;
    }
    const int W = target.width();
    // Spreads the walk over the full width: in a picture 800 pixels wide, image 50 of 200 lies at
    // 200.
    auto x = [&](int i) { return Round(double(i) * W / walk.NbImages); };
    auto duration = [&](int images) {
        // 25 images at 100 per second read "250 ms"; without a usable frequency a placeholder
        // replaces the number.
        return walk.Frequence < 1 ? QStringLiteral(".. ms")
                                  : QStringLiteral("%1 ms").arg(Round(images * 1000.0 / walk.Frequence));
    };
    QPainter p(&target);
    p.fillRect(target.rect(), QColor::fromRgb(Colour(engine::kColBackground)));
    p.setFont(TextFont());
    p.setPen(Qt::NoPen);
    const int ascent = p.fontMetrics().ascent();
    // Four tracks with a pitch of 24 pixels, from top to bottom: left steps, right steps, double
    // support, single support. The bars and labels below repeat these positions and have to move
    // with them.
    for (int t : {25, 49, 73, 97})
        p.fillRect(QRect(QPoint(0, t), QPoint(W, t + 18)), QColor::fromRgb(Colour(engine::kColPosition)));
    auto bar = [&](int i1, int i2, int t, QColor colour, int images, int textDx, int textY) {
        const int x1 = x(i1), x2 = x(i2);
        p.fillRect(QRect(QPoint(x1, t), QPoint(x2, t + 18)), colour);
        p.setPen(Qt::white);
        p.drawText(x1 + (x2 - x1) / 2 - textDx, textY + ascent, duration(images));
        p.setPen(Qt::NoPen);
    };
    for (int s = 0; s < r.StepCount; ++s) {
        const bool leftFoot = r.FootOfStep(s) == kFootLeft;
        const int t = leftFoot ? 25 : 49;
        bar(r.StepFirstImage[s], r.StepEndImage[s], t, leftFoot ? QColor(255, 0, 0) : QColor(0, 128, 0),
            r.StepEndImage[s] - r.StepFirstImage[s], 10, t + 2);
    }
    // Both feet are down from the start of a step to the end of the one before: if step 0 ends at
    // image 60 and step 1 starts at 50, the bar covers 10 images.
    for (int s = 1; s < r.StepCount; ++s)
        bar(r.StepFirstImage[s], r.StepEndImage[s - 1], 73, QColor(128, 0, 128),
            r.StepEndImage[s - 1] - r.StepFirstImage[s], 12, 75);
    // Between the end of step s and the start of step s + 2 only step s + 1 is on the ground. Just
    // the first three such gaps are drawn.
    for (int s = 0; s <= 2 && s + 2 < r.StepCount; ++s)
        bar(r.StepEndImage[s], r.StepFirstImage[s + 2], 97, QColor(128, 0, 128),
            r.StepFirstImage[s + 2] - r.StepEndImage[s], 10, 99);
    p.setPen(Qt::white);
    const char* labels[] = {"Pied gauche", "Pied droit", "Double Appui", "Simple Appui"};
    int t = 25;
    // The labels are written last to stay readable over the bars, and their order must follow that
    // of the tracks.
    for (const char* label : labels) {
        p.drawText(10, t + 1 + ascent, lib::Tr(QString::fromUtf8(label)));
        t += 24;
    }
    return true;
}

// Needs the plate's geometry in `walk` beforehand, since the size of the stored images is checked
// against it. The fields are written only after every check has passed, so a failed load leaves
// the previous walk intact.
int LoadWalkStep(TAcquiLU& walk, std::int32_t id, db::Table& steps)
{
    if (!steps.isOpen())
        return -1;
    steps.refresh();
    if (!steps.locate("ID_Acq", id))
        return -1;
    const int nb = steps.asInteger("NbImages");
    const QByteArray images = steps.asBlob("Data");
    const int dim = walk.Plate.NbCapX * walk.Plate.NbCapY;
    // The blob holds the images and then the maximum image, hence nb + 1: 99 images of 8192 cells
    // need 819200 bytes. The upper limit on nb is what the 16-bit NbImages can hold.
    if (nb < 1 || nb > 0xFFFF || dim <= 0 || images.size() != qsizetype(nb + 1) * dim)
        return -1;
    walk.TypeAcq = engine::kAcqWalkway;
    walk.DimImage = std::uint16_t(dim);
    walk.NbImages = std::uint16_t(nb);
    walk.Foot = std::uint8_t(steps.asInteger("Pied"));
    walk.Images = images;
    walk.ID_Acq = id;
    // Tells this walk from a recording with the same number; CurrentWalk and DisplayLUPhases test
    // the flag on the current recording.
    walk.StepRow = 1;
    walk.Valid = 1;
    return 1;
}

// Checks target, recording, view and image number in that order, and only then lets PictureFor
// change the output globals. A `butterflyStep` of 0 or more overrides `view`. The registered
// target is required even for file and clipboard outputs.
int DrawLUFoot(std::int32_t id, int image, int step, int view, int output, int butterflyStep)
{
    if (lib::gDrawWnd < 0)
        return -2;
    const int current = CurrentWalk(id);
    if (current < 0)
        return current;
    TAcquiLU& walk = *gAcquiLU;
    const bool butterfly = butterflyStep >= 0;
    const int mode = butterfly ? kFootButterfly : view;
    const bool iso = !butterfly && (view == kIsoZones || view == kIsoContourOnly);
    const bool bands = !butterfly && (view == kContactBands || view == kContactTimeBands);
    // Views 0 and 4 are accepted without drawing anything; other unknown views are refused.
    if (mode != kFootPressure && mode != kFootGaitSplit && mode != kFootButterfly && !iso && !bands)
        return view == 0 || view == 4 ? 1 : -6;
    // Image numbers past the walk are refused before anything is drawn.
    int number = image & 0xFFFF;
    if (!engine::CheckImageNumber(walk, number, butterfly ? QStringLiteral("NBDrawLUButterfly")
                                                          : QStringLiteral("NBDrawLUFoot")))
        return -5;
    // Callers count images from 1, so NbImages + 1 names the maximum image and becomes index
    // NbImages.
    const int index = number - 1;
    QImage picture = PictureFor(output);
    if (picture.isNull())
        return -1;
    engine::PaletteScope colours;
    if (output != kToScreen && gPalette)
        gPalette->SetPrintColors();
    bool drawn = false;
    if (bands) {
        // View 5 weighs each sensor's contact time by its peak; view 6 counts the contact alone.
        const int kind = view == kContactBands ? 2 : 1;
        // Fills the contact maps that the next line reads and returns their reference value, so
        // the order matters. The image index plays no part in the bands.
        const int divisor = engine::BuildContactMaps(walk, kind);
        const std::vector<std::uint8_t>& maps = engine::BuffersOf(walk).contact.maps;
        drawn = DrawFootBands(walk, picture, maps.empty() ? nullptr : maps.data(), step, divisor, kind == 2 ? 2 : 1);
    } else if (iso) {
        // The contour alone: neither zones nor their labels for the time of the call.
        engine::ScopedValue<std::uint8_t> labels(lib::gIsoLabels, view == kIsoZones ? lib::gIsoLabels : 0);
        if (view == kIsoContourOnly)
            engine::gIsoFill = 0;
        drawn = DrawFootIso(walk, picture, index, step);
        // Put back to 1 straight after drawing, because DrawFootIso reads this global for the
        // other iso view as well.
        engine::gIsoFill = 1;
    } else {
        lib::gMaxUnderlay = index + 1 == walk.NbImages ? 0 : 1;
        drawn = DrawFootView(walk, picture, index, mode, butterfly ? butterflyStep : -1, step);
    }
    // From here on, each return clears the file flag through the destructor.
    struct FileOff {
        ~FileOff() { engine::gDrawToFile = 0; }
    } fileOff;
    if (!drawn)
        return -1;
    if (output == kToNamedFile) {
        const IniFile settings(os::join(lib::gDataPath, "Norvbox.ini"));
        // The picture is first written at 400 x 400 under the system name, stretched to 500 into
        // the named file, and then the first file is removed.
        engine::gDrawFileName = os::join(lib::gDataPath, kSystemFile);
        if (!Deliver(picture, output, engine::gDrawRect))
            return -1;
        const QString named =
            NamedPictureFile(lib::gDataPath, settings.readString("Main", "PatId", "00"),
                             settings.readString("Main", "MesId", "00"), walk.LuResults.FootOfStep(step) == kFootLeft);
        engine::StretchBitmapFile(engine::gDrawFileName, named, kNamedSize);
        QFile::remove(engine::gDrawFileName);
        return 1;
    }
    return Deliver(picture, output, engine::gDrawRect) ? 1 : -1;
}

// Draws the maximum image of a step kept in the scratch table, through the engine's general view
// instead of the foot drawings here. Success is 0, unlike the 1 of the other calls.
int DrawWalkLU(std::int32_t stepId, int view, int output)
{
    if (lib::gDrawWnd < 0)
        return -2;
    if (!gAcquiLU)
        gAcquiLU = std::make_unique<TAcquiLU>();
    TAcquiLU& walk = *gAcquiLU;
    // The plate is copied only while the walk has no geometry yet, so a geometry set earlier is
    // kept.
    if (link::gPlate && walk.Plate.NbCapX == 0)
        walk.Plate.Assign(*link::gPlate);
    if (!lib::gMain)
        return -1;
    // Under its former name the walkway's passes were narrowed to the 128-column model when taken:
    // they are read with that model's geometry.
    if (lib::gSettings.walkwayFormerName && walk.Plate.PlateType == link::kTypeLumbra)
        walk.UseNarrowModel(128, &lib::gMain->TPla);
    if (LoadWalkStep(walk, stepId, lib::gMain->tTmpStep) < 0)
        return -1;
    // gAcquiLU is reused between calls, so the results are detached from the former walk before
    // calculating.
    walk.LuResults.ResultId = -1;
    walk.Calculate();
    lib::gOverlays = 1;
    engine::PaletteScope colours;
    engine::ScopedValue<std::uint8_t> toFile(engine::gDrawToFile, output == kToSystemFile ? 1 : 0);
    // Opens with its own value merely to have the name restored on return; the system file's name
    // is assigned below only when needed.
    engine::ScopedValue<QString> fileName(engine::gDrawFileName, engine::gDrawFileName);
    if (output == kToSystemFile) {
        engine::gDrawFileName = os::join(lib::gDataPath, kSystemFile);
        if (gPalette)
            gPalette->SetPrintColors();
    }
    const engine::DrawOutcome outcome =
        engine::DrawView(walk, lib::gDrawWnd, walk.NbImages, view, 0, engine::gDrawRect, nullptr);
    if (outcome == engine::DrawOutcome::OutputFailed) {
        ui::messageBox(QStringLiteral("Draw Error : \n\rId ") + QString::number(walk.ID_Acq) + QStringLiteral("\n\rnb img ")
                           + QString::number(walk.NbImages) + QStringLiteral("\n\r"),
                       QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Error);
        return -3;
    }
    return 0;
}

// Needs an existing gAcquiLU and never creates one. Output 0 paints into the window `handle`,
// output 1 writes a file and ignores the handle; the rectangle gives the picture's size in both
// cases.
int DisplayLUPhases(std::int32_t handle, int left, int top, int right, int bottom, std::int32_t id, int output)
{
    if (!gAcquiLU || (output != 0 && output != 1))
        return -1;
    if (output == 0 && handle < 0)
        return -2;
    if (!engine::gAcqui)
        return -1;
    engine::TAcqui& a = *engine::gAcqui;
    if ((a.ID_Acq != id || a.StepRow) && engine::LoadRecording(a, id) < 0)
        return -1;
    if (a.TypeAcq != engine::kAcqWalkway)
        return -3;
    gAcquiLU->AssignAcqui(a);
    gAcquiLU->Calculate();
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return -1;
    // Measures taken over the phase view count from its rectangle.
    engine::SetMesureArea(left, top, right, bottom);
    QImage picture(w, h, QImage::Format_RGB32);
    // A walk whose results do not match its images shows nothing and still counts as handled.
    if (!DrawPhases(*gAcquiLU, picture))
        return 1;
    if (output == 1)
        return paint::savePicture(picture, os::join(lib::gDataPath, "_bGraph.bmp"), "BMP") ? 1 : -1;
    paint::Canvas canvas = paint::Canvas::ofWindow(handle);
    if (canvas)
        canvas.drawImage(QPoint(left, top), picture);
    return 1;
}

} // namespace norv::walkway
