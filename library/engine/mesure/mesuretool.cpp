/*
 * Follows one measurement from its first click to a stored mark. Start sets PointsLeft to the
 * number of clicks the figure needs; Set fills Points from the highest index down to 0 and, on the
 * last click, works out the text and stores it. Between clicks, Move updates the coordinates, the
 * live value and the rubber band. Marks and Results run in parallel, one index for the same
 * measure in both, so entries must be added and removed together. Pixels are turned into plate
 * cells through the area rectangle and the plate of gAcqui. The window is told through OnChanged
 * and OnBand, the host through posted messages.
 */
#include "mesuretool.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/draw/viewstate.h"
#include "platform/winmsg/winmsg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norv::engine {

namespace {

const QString kCR = QStringLiteral("\r");

// The format is handed to printf-style code, so it must hold a single conversion that takes a
// double.
QString Formatted(const QString& format, double value) { return QString::asprintf(format.toUtf8().constData(), value); }

int PointCount(MesureMode mode)
{
    switch (mode) {
    case kMesureAngle: return 3;
    case kMesureMark: return 1;
    default: return 2;
    }
}

} // namespace

int RoundEven(double v)
{
    // Written as a negated comparison so that NaN lands here too; converting NaN or a value beyond
    // the int range would be undefined.
    if (!(v > -1e9))
        return -1000000000;
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return v > 1e9 ? 1000000000 : int(std::nearbyint(v));
}

float ZoneContactTime(int r0, int c0, int nr, const TAcqui& a, int nc)
{
    if (a.TypeAcq == kAcqStatic || a.TypeAcq == kAcqWalkway || a.Frequence <= 0)
        return 0;
    int first = 0, last = a.NbImages; // [first, last)
    if (a.TypeAcq == kAcqDynamic) {
        const int half = a.NbImages / 2;
        // The feet of a dynamic recording lie one after the other, so just the half of the shown
        // foot is counted.
        first = a.Foot == 1 ? 0 : half;
        last = a.Foot == 1 ? half : a.NbImages;
    }
    TResults r(&a);
    int n = 0;
    for (int i = first; i < last; ++i) {
        r.CalcRegion(i, {r0, c0, nr, nc});
        // A frame counts as contact when the region has some loaded surface. 30 such frames at a
        // frequency of 100 give 30 * 1000 / 100 = 300 ms.
        n += r.Surface > 0;
    }
    return float(n * 1000.0 / a.Frequence);
}

TMesureTool::TMesureTool() = default;

void TMesureTool::Notify() const
{
    if (OnChanged)
        OnChanged();
}

void TMesureTool::PostMarksChanged() const { winmsg::postMessage(lib::gHostWnd, kMsgMarksChanged, 0, 0); }

void TMesureTool::Init(std::int32_t wnd, std::int32_t colour)
{
    ToolWnd = wnd;
    Colour = colour;
    SetMesureArea(gDrawRect.Left, gDrawRect.Top, gDrawRect.Right, gDrawRect.Bottom);
}

void TMesureTool::SetMesureArea(int left, int top, int right, int bottom)
{
    AreaRect = {left, top, right, bottom};
    // Limited before the cast to 16 bits, which would wrap a negative or too large width. A width
    // of 0 makes PixToMMx return 0 instead of dividing.
    AreaWidth = std::uint16_t(std::clamp<std::int64_t>(AreaRect.Width(), 0, 0xFFFF));
    AreaHeight = std::uint16_t(std::clamp<std::int64_t>(AreaRect.Height(), 0, 0xFFFF));
}

// The result is in plate columns, not millimetres; CalcResult multiplies by the sensor pitch where
// it needs a length. With an area from x 100, 640 wide, over 64 columns, pixel 420 gives 320 * 64
// / 640 = 32.
double TMesureTool::PixToMMx(int x) const
{
    const int n = gAcqui ? gAcqui->Plate.NbCapX : 0;
    return AreaWidth ? (double(x) - AreaRect.Left) * n / AreaWidth : 0.0;
}

double TMesureTool::PixToMMy(int y) const
{
    const int n = gAcqui ? gAcqui->Plate.NbCapY : 0;
    return AreaHeight ? (double(y) - AreaRect.Top) * n / AreaHeight : 0.0;
}

// Columns and rows count from 1 here, as ZoneText passes them to CalcRegion.
int TMesureTool::ColumnOfPixel(int x) const { return RoundEven(PixToMMx(x)) + 1; }
int TMesureTool::RowOfPixel(int y) const { return RoundEven(PixToMMy(y)) + 1; }

void TMesureTool::AlignOnSensor(int& x, int& y) const
{
    if (!gAcqui || !gAcqui->Plate.NbCapX || !gAcqui->Plate.NbCapY)
        return;
    const float cw = float(AreaWidth) / gAcqui->Plate.NbCapX;
    const float ch = float(AreaHeight) / gAcqui->Plate.NbCapY;
    // Moves the point to the nearest cell edge. With 10-pixel cells from x 100, pixel 423 is 32.3
    // cells in, rounds to 32 and becomes 420.
    x = AreaRect.Left + RoundEven(RoundEven(PixToMMx(x)) * double(cw));
    y = AreaRect.Top + RoundEven(RoundEven(PixToMMy(y)) * double(ch));
}

void TMesureTool::Start(MesureMode mode)
{
    Mode = mode;
    SetCancel(true);
    // Set after SetCancel, which puts the count back to 0.
    PointsLeft = std::uint16_t(PointCount(mode));
    Notify();
}

void TMesureTool::StartMark(const QIcon& icon, const QString& caption)
{
    LastPos.setX(-1);
    Mode = kMesureMark;
    SetCancel(true);
    PointsLeft = 1;
    ItemIcon = icon;
    ItemCaption = caption;
    Notify();
}

// Drops the figure under way but leaves Mode, Points and Memo alone. Set depends on this: it calls
// here first and then builds the result line from Mode and Points.
void TMesureTool::SetCancel(bool)
{
    LastPos.setX(-1);
    LastText.clear();
    PointsLeft = 0;
    Band.visible = false;
    if (OnBand)
        OnBand();
    Notify();
}

void TMesureTool::Cancel()
{
    SetCancel(false);
    PostMarksChanged();
    Memo.clear();
    PointsLeft = 0;
    Notify();
}

void TMesureTool::Clear()
{
    // Clears without telling the host; DeleteAll adds the message for that.
    SetCancel(false);
    Marks.Clear();
    Results.clear();
    Selected = -1;
    Notify();
}

void TMesureTool::DeleteAll()
{
    Clear();
    PostMarksChanged();
}

void TMesureTool::DeleteSelected()
{
    if (Selected < 0 || Selected >= Results.size())
        return;
    // The same index is removed from both lists to keep them in step.
    Marks.Remove(Selected);
    Results.removeAt(Selected);
    // Selects the last remaining result, or -1 when the list has become empty.
    Selected = int(Results.size()) - 1;
    PostMarksChanged();
    Notify();
}

void TMesureTool::Closed()
{
    PointsLeft = 0;
    Band.visible = false;
    if (OnBand)
        OnBand();
    winmsg::postMessage(lib::gHostWnd, kMsgToolClosed, 0, 0);
}

std::array<double, 6> TMesureTool::MarkValues() const
{
    // The three x values come first, then the three y values, in cells. Points[2] is set by an
    // angle alone, so for other figures the third pair has no meaning.
    return {PixToMMx(Points[0].x()), PixToMMx(Points[1].x()), PixToMMx(Points[2].x()),
            PixToMMy(Points[0].y()), PixToMMy(Points[1].y()), PixToMMy(Points[2].y())};
}

int TMesureTool::Set(int x, int y)
{
    // The return value is the number of clicks still needed; 0 also stands for a click that came
    // while nothing was being measured.
    if (PointsLeft == 0 || ToolWnd < 1 || !AreaUsable())
        return 0;
    // A click beside the plate measures nothing.
    if (x < AreaRect.Left || x >= AreaRect.Right || y < AreaRect.Top || y >= AreaRect.Bottom)
        return PointsLeft;
    if (Mode == kMesureZone)
        AlignOnSensor(x, y);
    if (PointsLeft > 1) {
        // Points fill from the back. For an angle the first click goes to index 2, the second, its
        // vertex, to index 1, and the last to index 0.
        Points[std::size_t(PointsLeft - 1)] = {x, y};
        --PointsLeft;
        // The pressure is read at the first click and kept in Memo. The second click just places
        // the text, for which CalcResult returns that Memo.
        if (Mode == kMesurePressure && gAcqui) {
            // The cell under the click, counted from the drawing rectangle like the marks.
            const float v = ValueAtPixel(*gAcqui, gAcqui->WalkImage + 1, gAcqui->Foot, x - AreaRect.Left,
                                         y - AreaRect.Top, AreaWidth, AreaHeight);
            Memo = Formatted(lib::gUnitLabels.pressureFormat, v) + " " + lib::gUnitLabels.pressure;
        }
        Notify();
        return PointsLeft;
    }
    Points[0] = {x, y};
    PointsLeft = 0;
    const QString text = gAcqui ? CalcResult(*gAcqui) : QString();
    SetCancel(false);
    ItemData = RightSide ? 0 : 2;
    QString line;
    switch (Mode) {
    case kMesureLength: line = lib::Tr("Longueur") + "/" + text; break;
    case kMesureAngle: line = lib::Tr("Angle") + "/" + text; break;
    case kMesureArea: line = lib::Tr("Surf.") + "/" + text; break;
    case kMesurePressure: line = lib::Tr("Pression") + "/" + text; break;
    case kMesureComment:
        if (!Comments.contains(Comment))
            Comments << Comment;
        line = lib::Tr("Commentaire") + "/" + Comment;
        break;
    case kMesureMark: line = ItemCaption + "/" + Coord; break;
    case kMesureZone:
        // Points[1] is the first corner clicked and Points[0] the second, both in whole cells
        // counted from 0.
        line = QStringLiteral("Zone/(%1/%2),(%3/%4)")
                   .arg(RoundEven(PixToMMx(Points[1].x())))
                   .arg(RoundEven(PixToMMy(Points[1].y())))
                   .arg(RoundEven(PixToMMx(Points[0].x())))
                   .arg(RoundEven(PixToMMy(Points[0].y())));
        break;
    }
    // A mark carries its icon where the other figures carry the side of their text.
    if (Mode == kMesureMark)
        Marks.Add(TMesureItem(Mode, ItemIcon, text, MarkValues()));
    else
        Marks.Add(TMesureItem(Mode, ItemData, text, MarkValues()));
    Results << line;
    Selected = int(Results.size()) - 1;
    // Emptied after the text was taken, since a pressure result is read from Memo.
    Memo.clear();
    PostMarksChanged();
    Notify();
    return 0;
}

void TMesureTool::Move(int x, int y)
{
    if (ToolWnd < 1 || PointsLeft == 0 || !AreaUsable())
        return;
    if (Mode == kMesureZone)
        AlignOnSensor(x, y);
    QString text;
    if (PointsLeft == 1) {
        // With one click left, the cursor stands in for the last point, so CalcResult shows the
        // value the figure would have now.
        Points[0] = {x, y};
        text = gAcqui ? CalcResult(*gAcqui) : QString();
        // Pressure must keep the value read at its first click, which would be lost here.
        if (Mode != kMesurePressure && Mode != kMesureComment)
            Memo = text;
    }
    Coord = QString::asprintf("(%2.1f/%2.1f)", PixToMMx(x), PixToMMy(y));
    Notify();
    // Until the first click there is no anchor to draw from. A mark needs none and shows its box
    // from the start.
    if (Mode != kMesureMark && PointsLeft >= (Mode == kMesureAngle ? 3 : 2))
        return;
    const QSize size = TextSize ? TextSize(text) : QSize(8 * int(text.size()), 13);
    int w = Mode == kMesureMark ? 32 : size.width();
    // A negative width places the text box to the left of the cursor; the band puts the corners in
    // order when it paints.
    if (!RightSide)
        w = -w;
    // Points[PointsLeft] is the point clicked last: for an angle index 2 while two clicks remain,
    // then index 1, the vertex.
    Band = {true, Mode, Points[std::size_t(std::min<int>(PointsLeft, 2))], {x, y}, {w, size.height()}};
    if (OnBand)
        OnBand();
    LastText = text;
    LastPos = {x, y};
}

QString TMesureTool::CalcResult(const TAcqui& a) const
{
    const double dimX = a.Plate.DimCapX, dimY = a.Plate.DimCapY;
    const QPoint p1 = Points[0], p2 = Points[1], p3 = Points[2];
    switch (Mode) {
    case kMesureLength: {
        // Columns and rows each at their own pitch, in mm.
        const double dx = (PixToMMx(p1.x()) - PixToMMx(p2.x())) * dimX;
        const double dy = (PixToMMy(p1.y()) - PixToMMy(p2.y())) * dimY;
        // The factor 0.1 turns mm into cm. With 5 mm cells, 6 columns and 8 rows apart are 30 and
        // 40 mm, so 50 mm, shown as 5.0 when the unit factor is 1.
        const double value = std::sqrt(dx * dx + dy * dy) * lib::gUnitFactorLength * 0.1;
        return QString::asprintf("%6.1f ", value) + lib::gUnitLabels.longLength;
    }
    case kMesureAngle: {
        const QPoint u = p1 - p2, v = p3 - p2;
        const double nu = std::hypot(double(u.x()), double(u.y())), nv = std::hypot(double(v.x()), double(v.y()));
        // Two points on the same pixel give no direction, and the result is an empty text.
        if (nu * nv == 0)
            return {};
        const double c = (double(u.x()) * v.x() + double(u.y()) * v.y()) / (nu * nv);
        double angle = 90;
        // The angle comes from atan(sin / cos), so a cosine near 0 is left out and stays at 90. An
        // obtuse angle first comes out negative: a cosine of -0.5 gives -60, and adding 180 makes
        // it 120.
        if (std::abs(c) > 0.00001) {
            angle = std::atan(std::sqrt(std::max(0.0, 1 - c * c)) / c) * (1 / std::numbers::pi) * 180;
            if (angle < 0)
                angle += 180;
        }
        return QString::asprintf("%2.1f", angle) + QStringLiteral("°");
    }
    case kMesureArea: {
        // The ellipse fills the box between the two points, and its area is pi times both half
        // axes; pi is already in the first. A box of 10 by 6 cells covers 47.12 cells, and with 5
        // by 5 mm cells that is 11.78 cm² for a unit factor of 1.
        const double ea = std::abs(PixToMMx(p1.x()) - PixToMMx(p2.x())) * 0.5 * std::numbers::pi;
        const double eb = std::abs(PixToMMy(p1.y()) - PixToMMy(p2.y())) * 0.5;
        const double value = ea * eb * lib::gUnitFactorArea * dimX * dimY * 0.01;
        return QString::asprintf("%6.2f ", value) + lib::gUnitLabels.surface;
    }
    case kMesureComment: return Comment;
    case kMesureZone: return ZoneText(a);
    default: return Memo;
    }
}

QString TMesureTool::ZoneText(const TAcqui& a) const
{
    const QPoint p1 = Points[0], p2 = Points[1];
    const int c0 = ColumnOfPixel(std::min(p1.x(), p2.x()));
    const int r0 = RowOfPixel(std::min(p1.y(), p2.y()));
    // The size is a difference of edges, so the far cell is not included. Edges at 10 and 14
    // become columns 11 and 15, which makes 4 columns, 11 to 14.
    const int nc = std::abs(ColumnOfPixel(p2.x()) - ColumnOfPixel(p1.x()));
    const int nr = std::abs(RowOfPixel(p2.y()) - RowOfPixel(p1.y()));
    const lib::UnitLabels& u = lib::gUnitLabels;
    const QString surf = lib::Tr("Surf."), pmax = lib::Tr("P.Max."), temps = lib::Tr("Temps");
    double s = 0, p = 0, t = 0;
    bool loaded = false;
    const bool walkway = a.TypeAcq == kAcqWalkway;
    if (walkway) {
        // The hook takes bounds counted from 0 with the last one included: columns 11 to 14 are
        // passed as 10 to 13. If no hook is set, the zone counts as not loaded.
        loaded = gWalkwayZoneHook && gWalkwayZoneHook(a, c0 - 1, c0 + nc - 2, r0 - 1, r0 + nr - 2, &s, &p);
    } else {
        TResults r(&a);
        r.CalcRegion(a.WalkImage, {r0, c0, nr, nc});
        t = ZoneContactTime(r0, c0, nr, a, nc);
        loaded = r.Valid != 0;
        if (loaded) {
            s = r.Surface;
            const std::size_t i = a.WalkImage;
            // An image without a result entry gets factor 0, so its pressure is shown as 0 rather
            // than read past the end of the list.
            const double factor = i < a.Results.size() ? a.Results[i].WeightFactor : 0.0;
            p = a.MaxLoadSum ? r.MaxValue * factor / a.MaxLoadSum * lib::gUnitFactorPressure : 0.0;
        }
    }
    // With nothing loaded under the zone, the labels and units are shown without figures.
    if (!loaded)
        return surf + "  " + u.surface + kCR + pmax + "  " + u.pressure + kCR + temps + "  " + "ms" + kCR + "  ";
    // A walkway gives no contact time for a zone.
    const QString time = walkway ? QStringLiteral("  ") : QString::asprintf(" %5.0f ", t);
    return surf + " " + Formatted(u.surfaceFormat, s * lib::gUnitFactorArea) + " " + u.surface + "\r\n" + pmax + " " +
           Formatted(u.pressureFormat, p) + " " + u.pressure + kCR + temps + time + "ms" + kCR + " ";
}

} // namespace norv::engine
