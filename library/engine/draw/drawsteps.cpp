// The step view of the step-by-step sequence and the step phase bar beside a dynamic foot.
#include "library/engine/recording/acqui.h"
#include "drawbuffers.h"
#include "drawlinks.h"
#include "drawview.h"
#include "palette.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/engine/draw/viewstate.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>

namespace norv::engine {

namespace {
// A filled rectangle outlined by the pen, covering left .. right - 1 and top .. bottom - 1.
void Rectangle(QPainter& p, int left, int top, int right, int bottom)
{
    // drawRect with a one-pixel pen covers one pixel more than the size given, hence the extra -
    // 1: left 3 and right 8 cover columns 3 to 7. An empty rectangle draws nothing.
    if (right - left >= 1 && bottom - top >= 1)
        p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}
} // namespace

bool DrawSteps(TAcqui& a, QImage& target, int index, const TDrawRect& rect)
{
    // Makes DrawPressure read StepImages and take its underlay foot from GlobalStep. The scope
    // restores the switch on every return.
    ScopedValue<std::uint8_t> stepStream(gStepStream, 1);
    if (!lib::gMain || index < 0)
        return false;
    db::Table& steps = lib::gMain->tTmpStep;
    if (!steps.isOpen() || !steps.first())
        return false;
    a.NbImages = std::uint16_t(std::clamp(steps.asInteger("NbImages"), 0, 0xFFFF));
    if (a.NbImages == 0)
        return false;
    // A one-image step still counts as one image per foot.
    const int half = std::max(a.NbImages / 2, 1);
    // With NbImages 10, half is 5, so index 12 belongs to step 2 and is image 12 - 2 * 5 = 2
    // within it.
    const int k = index / half;
    ViewOf(a).StepNumber = std::uint8_t(k);
    // The halves, in the coordinates of the off-screen whose (0, 0) is the rectangle's corner.
    const int w = rect.Width();
    const int h = rect.Height();
    const TDrawRect left{0, 0, w / 2, h};
    const TDrawRect right{w / 2, 0, w, h};

    if (steps.recordCount() <= k) {
        // Past the last record the maximum images of both feet are shown. They lie behind the
        // NbImages images of the main stream, so that stream is used as the step stream.
        a.StepImages = a.Images;
        ViewOf(a).GlobalStep = 0;
        const bool drewLeft = DrawPressure(a, target, a.NbImages, 0, left, nullptr);
        ViewOf(a).GlobalStep = 1;
        const bool drewRight = DrawPressure(a, target, a.NbImages + 1, 0, right, nullptr);
        return drewLeft || drewRight;
    }
    // k is checked before it indexes StepOrder, and locate must succeed first because the reads
    // below take the row it stops at.
    if (k >= kStepOrderSlots || !steps.locate("ID_Acq", a.StepOrder[std::size_t(k)]))
        return false;
    a.Foot = std::uint8_t(steps.asInteger("Pied"));
    a.StepImages = steps.asBlob("Data");
    const int image = index - k * half;
    if (a.Foot == 1) {
        ViewOf(a).GlobalStep = 0;
        return DrawPressure(a, target, image, 0, left, nullptr);
    }
    ViewOf(a).GlobalStep = 1;
    return DrawPressure(a, target, image, 0, right, nullptr);
}

void DrawPhaseBar(TAcqui& a, QImage& target, int index, int, double h, double w)
{
    TViewState& view = ViewOf(a);
    if (!drawlinks::CoPOf || !gPalette || target.isNull())
        return;
    // Gives the centre of a cell on the picture, with w and h as one cell's size in pixels. The
    // point is written even when the result is false.
    auto pointOf = [&](int image, QPoint* p) {
        double column = 0, row = 0;
        const bool loaded = drawlinks::CoPOf(a, image, &column, &row);
        *p = QPoint(RoundPixel(column * w + w / 2) - view.PanX, RoundPixel(row * h + h / 2) - view.PanY);
        return loaded;
    };
    const int half = a.NbImages / 2;
    const bool foot1 = a.Foot == 1;
    QPoint pa;
    pointOf(foot1 ? index : half, &pa);
    int last = foot1 ? half - 1 : a.NbImages - 1;
    QPoint pb;
    // Goes back from the foot's last image to one for which pointOf returns true. The test below
    // repeats the call because the loop stops at image 0 without asking for it.
    while (last >= 1 && !pointOf(last, &pb))
        --last;
    if (last < 0 || !pointOf(last, &pb) || std::abs(pa.x() - pb.x()) >= 250)
        return;

    const TPalette& pal = *gPalette;
    const QColor traceColour = QColor::fromRgb(pal.Rgb(kColTrace));
    QPainter p(&target);
    p.setPen(QPen(traceColour, 1));
    p.setBrush(traceColour);
    QFont font;
    font.setPixelSize(13);
    p.setFont(font);
    const int x = RoundPixel(9 * w);
    auto triangle = [&](int y) { p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 8, y - 4), QPoint(x + 8, y + 4)})); };
    auto label = [&](int y, double ms) {
        p.setPen(QColor::fromRgb(pal.Rgb(kColText)));
        p.drawText(QRect(1, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop, QString::asprintf("%4.0f ms", ms));
        p.setPen(QPen(traceColour, 1));
    };

    p.drawPolyline(QPolygon({pa, QPoint(x, pa.y()), QPoint(x, pb.y()), pb}));
    triangle(pa.y());
    triangle(pb.y());
    // Images are counted from the foot's first: with half 40 and last 79 the second foot has 40,
    // which at 10 ms each gives 400 ms.
    label(pb.y() + 2, (foot1 ? last + 1 : last - half + 1) * double(a.MsPerImage));

    // The three step phases stacked from the first centre of pressure to the last.
    const int d = pa.y() - pb.y();
    const QColor phaseColours[3] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0)};
    // The phases are percentages of d. From y 300 with d 200, phases of 20 and 50 run from 301 to
    // 260 and from 261 to 160. d is negative when the last point is lower, so min and max order
    // the edges.
    int sum = 0;
    for (int k = 0; k < 3; ++k) {
        const int pk = lib::gStepPhases[k];
        const int y1 = pa.y() - RoundPixel(d * sum * 0.01) + 1;
        const int y2 = pa.y() - RoundPixel((sum + pk) * d * 0.01);
        p.setBrush(phaseColours[k]);
        Rectangle(p, x - RoundPixel(2 * w), std::min(y1, y2), x, std::max(y1, y2));
        sum += pk;
    }
    p.setBrush(traceColour);

    const int markers[2] = {foot1 ? a.I2 : a.I6, foot1 ? a.I3 : a.I7};
    for (int t : markers) {
        if (t <= 0 || t >= last)
            continue;
        QPoint m;
        // Markers count from their foot's first image, so half is added for the second foot: 12
        // with half 40 reads image 52.
        if (!pointOf(t + (foot1 ? 0 : half), &m))
            continue;
        p.drawLine(m, QPoint(x, m.y()));
        label(m.y() + 2, t * double(a.MsPerImage));
        triangle(m.y());
    }
}

} // namespace norv::engine
