// Over a walkway image in the pressure view: the path of the centre of pressure up to the image
// with its current point, the gait line of every step, the path of the maximum, the image label
// and time, and on request the step boundaries, the step and stride lengths and the foot axes.
#include "library/walkway/walkdetails.h"
#include "library/base/datamodule.h"

#include "library/walkway/acquilu.h"
#include "library/walkway/walkdraw.h"

#include "library/base/config.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/draw/overlaycanvas.h"
#include "library/engine/draw/overlaysteps.h"
#include "library/engine/draw/palette.h"
#include "library/engine/recording/mesures.h"
#include "library/engine/draw/viewstate.h"

#include <QPainter>

#include <cmath>

namespace norv::walkway {

namespace {

using engine::gPalette;

// Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Round(double x) { return int(std::nearbyint(x)); }

// Black stands in while no palette is set.
QColor Colour(int index) { return QColor::fromRgb(gPalette ? gPalette->Rgb(index) : qRgb(0, 0, 0)); }

// A path of points: the first a pixel of `firstColour`, the next ones lines with a vertical tick
// at their end when `ticks` is on; single pixels throughout when `joined` is off.
class Path {
public:
    Path(QPainter& p, QColor firstColour, bool joined, bool ticks)
        : p_(p), first_(firstColour), joined_(joined), ticks_(ticks)
    {
    }
    // Lines use whatever pen the painter has at the time of the call; only the first point
    // switches to its own colour and then puts the pen back. Points left out by the caller make no
    // gap, as the next line starts from the last point added.
    void Add(QPoint point)
    {
        if (!started_) {
            const QPen pen = p_.pen();
            p_.setPen(first_);
            p_.drawPoint(point);
            p_.setPen(pen);
            started_ = true;
        } else if (joined_) {
            p_.drawLine(last_, point);
            if (ticks_)
                p_.drawLine(point.x(), point.y() - 3, point.x(), point.y() + 3);
        } else {
            p_.drawPoint(point);
        }
        last_ = point;
    }
    bool started() const { return started_; }
    // Holds a real point only once started() is true; before that it is (0, 0).
    QPoint last() const { return last_; }

private:
    QPainter& p_;
    QColor first_;
    bool joined_, ticks_;
    bool started_ = false;
    QPoint last_;
};

// The arrowheads point outwards, which assumes x1 is left of x2.
void DrawLengthArrow(QPainter& p, int x1, int y, int x2, const QString& text)
{
    p.drawLine(x1, y, x2, y);
    p.drawLine(x1 + 8, y - 5, x1, y);
    p.drawLine(x1, y, x1 + 8, y + 5);
    p.drawLine(x2 - 8, y - 5, x2, y);
    p.drawLine(x2, y, x2 - 8, y + 5);
    // drawText takes the baseline, so adding the ascent puts the top of the text 18 pixels above
    // the arrow.
    p.drawText(x1 + 15, y - 18 + p.fontMetrics().ascent(), text);
}

} // namespace

namespace {

// The maximum icon of the image (switch 8) and the measuring tool's marks (switch 20), placed
// without the pan.
void DrawIconAndMarks(TAcquiLU& walk, engine::TViewState& view, QImage& target, int index,
                      const engine::TDrawRect& rect, const engine::TMesures* marks, float cw, float ch)
{
    // Read without a check: DrawDetails has already compared index with the size of ImageResults.
    const TImgRes& res = walk.LuResults.ImageResults[std::size_t(index)];
    const bool maxIcon = res.MaxFound && lib::gMaxIcon;
    const bool withMarks = lib::gMeasureMarks && marks && marks->Count() > 0;
    if (!maxIcon && !withMarks)
        return;
    const int w = int(rect.Width()), h = int(rect.Height());
    engine::OverlayCanvas canvas(target, w, h);
    if (maxIcon) {
        const bool print = engine::gDrawToFile || engine::gDrawToClipboard;
        canvas.Icon(engine::OverlayIcon::Max, Round(res.MaxCol * cw) - view.PanX - 5,
                    Round(res.MaxRow * ch) - view.PanY - 5, print ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    if (withMarks) {
        canvas.SetOpaque(true, Colour(engine::kColBackground).rgb());
        // The pan is held at 0 while the marks are drawn. The icon above comes first because it
        // needs the real pan.
        engine::ScopedValue<std::int32_t> panX(view.PanX, 0);
        engine::ScopedValue<std::int32_t> panY(view.PanY, 0);
        engine::OverlayFrame f{walk, view, canvas, index, rect, w, h, cw, ch};
        engine::DrawMarks(f, marks);
    }
}

} // namespace

// Draws the enabled overlays onto target in a fixed order, later ones covering earlier ones. The
// results are brought up to date first, since everything below reads them.
void DrawDetails(TAcquiLU& walk, engine::TViewState& view, QImage& target, int index,
                 const engine::TDrawRect& rect, const engine::TMesures* marks)
{
    TLuResults& r = walk.LuResults;
    if (!walk.ResultsAreCurrent())
        walk.Calculate();
    // An index equal to NbImages is accepted: it is the image after the recorded ones. The path
    // loops below skip that entry, so there the paths cover the whole recording.
    if (index > walk.NbImages) {
        lib::DebugOut(QStringLiteral("numImg > nbImages"));
        return;
    }
    if (index < 0 || index >= int(r.ImageResults.size())) {
        lib::DebugOut(QString::asprintf("draw detail nbRes < nbImg #%d (%d/%d)", r.ResultId,
                                        int(r.ImageResults.size()), index));
        return;
    }
    const int w = int(rect.Width()), h = int(rect.Height());
    // These sizes are divisors or scales below; a zero would leave no usable cell size.
    if (w <= 0 || h <= 0 || walk.Plate.NbCapX == 0 || walk.Plate.NbCapY == 0)
        return;
    // Pixels per plate cell at the current zoom. A width of 640 over 64 columns at zoom 200 gives
    // 20.
    const float cw = float(double(w) / walk.Plate.NbCapX * view.Zoom * 0.01);
    const float ch = float(double(h) / walk.Plate.NbCapY * view.Zoom * 0.01);
    // Turns plate columns and rows into pixels, taking the pan off after scaling. With cw at 20
    // and PanX at 15, column 3.5 lands on pixel 55.
    auto P = [&](double x, double y) { return QPoint(Round(x * cw) - view.PanX, Round(y * ch) - view.PanY); };

    QPainter p(&target);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    p.setFont(font);
    p.setBackgroundMode(Qt::TransparentMode);
    const QPen textPen(Colour(engine::kColMarks), 1);
    p.setPen(textPen);

    if (lib::gFrameDecoration) {
        p.setPen(QPen(Colour(engine::kColMarks), 1, Qt::DotLine));
        const int y = Round(h / 2 * view.Zoom * 0.01) - view.PanY;
        p.drawLine(0, y, w, y);
    }

    if (lib::gCoPTracePlate) {
        p.setPen(QPen(Colour(engine::kColTrace), 1));
        Path path(p, Colour(engine::kColTrace), lib::gJoinedTraces != 0, lib::gCoPTicks != 0);
        for (int i = 0; i <= index; ++i) {
            const TImgRes& res = r.ImageResults[std::size_t(i)];
            // An image without a valid centre is skipped, and the trace runs straight from the one
            // before to the one after.
            if (i != walk.NbImages && res.Valid)
                path.Add(P(res.CopX, res.CopY));
        }
        // The cross and circle sit on the last valid point, which may belong to an image before
        // index.
        if (path.started()) {
            const QPoint c = path.last();
            p.setPen(textPen);
            p.drawLine(c.x(), c.y() - 10, c.x(), c.y() + 10);
            p.drawLine(c.x() - 10, c.y(), c.x() + 10, c.y());
            // Filled with the canvas's own brush, white: the point stands out from the trace.
            p.setBrush(Qt::white);
            p.drawEllipse(QRect(QPoint(c.x() - 5, c.y() - 5), QPoint(c.x() + 5, c.y() + 5)));
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(QPen(QColor(255, 0, 0), 2));
        for (int s = 0; s < r.StepCount; ++s) {
            // FindStepImages leaves -1 for a step whose start or end it did not find, and such a
            // step has no line.
            if (r.StepFirstImage[s] < 0 || r.StepEndImage[s] < 0)
                continue;
            int from = r.StepFirstImage[s], to = r.StepEndImage[s];
            // Inside the step the line stops at the shown image, and past it the line is complete.
            // For images 20 to 45, index 30 draws 20 to 30 and index 60 draws all of it. At index
            // 20 the range is empty and the step is skipped.
            if (index >= from && index <= to) {
                to = index;
            } else if (index < from) {
                lib::DebugOut(QStringLiteral("draw gait set start/end err"));
                from = 0;
                to = 1;
            }
            if (to <= from) {
                lib::DebugOut(QStringLiteral("draw gait delta < 1"));
                continue;
            }
            Path line(p, Colour(engine::kColTrace), lib::gJoinedTraces != 0, false);
            // The end can be NbImages, so the loop is also bounded by the results, and the entry
            // at NbImages is left out.
            for (int i = from; i <= to && i < int(r.ImageResults.size()); ++i) {
                const StepCop& cop = r.ImageResults[std::size_t(i)].Cop[std::size_t(s)];
                if (i != walk.NbImages && cop.Valid)
                    line.Add(P(cop.X, cop.Y));
            }
        }
    }

    if (lib::gMaxPath) {
        p.setPen(QPen(Colour(engine::kColMaxPath), 1));
        Path path(p, Colour(engine::kColMarks), true, lib::gCoPTicks != 0);   // always joined
        for (int i = 0; i <= index; ++i) {
            const TImgRes& res = r.ImageResults[std::size_t(i)];
            // Images without a maximum are passed over, so the path joins the maxima on either
            // side of them.
            if (i != walk.NbImages && res.MaxFound)
                path.Add(P(res.MaxCol, res.MaxRow));
        }
    }

    if (lib::gImageLabel) {
        p.setPen(Colour(engine::kColText));
        DrawImageLabel(p, walk, index, w);
    }

    // The icon and the marks are drawn as over any other view, on the same picture.
    p.end();
    // Qt allows one active painter on an image at a time, so p is ended before the same target
    // goes to the canvas.
    DrawIconAndMarks(walk, view, target, index, rect, marks, cw, ch);
    p.begin(&target);
    // begin() resets the painter to its defaults, so the font has to be set again.
    p.setFont(font);

    if (lib::gPhaseBar) {
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Colour(engine::kColBackground));
        p.setPen(QPen(QColor(255, 128, 64), 2));
        for (int s = 0; s < r.StepCount; ++s)
            for (int c : {r.StepFirstCol[s], r.StepLastCol[s]})
                p.drawLine(Round(c * cw), 0, Round(c * cw), h);
        const float pitch = walk.Plate.DimCapX;
        // Lengths are measured between first columns and multiplied by the pitch: columns 12 and
        // 62 at a pitch of 8 give 400.0 mm. Step 1 gives the step length, step 2 the stride.
        if (r.StepCount > 1) {
            // The arrows go in the half opposite step 0: near the top when it is a right foot in
            // the lower half, below the middle when it is a left foot in the upper half.
            const int y0 = r.FirstFoot == kFootRight ? 30 : h / 2 + 20;
            DrawLengthArrow(p, Round(r.StepFirstCol[0] * cw), y0, Round(r.StepFirstCol[1] * cw),
                            lib::Tr(QStringLiteral("Lg du pas"))
                                + QString::asprintf(" (%3.1f mm)", double(r.StepFirstCol[1] - r.StepFirstCol[0]) * pitch));
            // The stride needs a third step, and its arrow sits 25 pixels lower to keep the two
            // labels apart.
            if (r.StepCount > 2)
                DrawLengthArrow(p, Round(r.StepFirstCol[0] * cw), y0 + 25, Round(r.StepFirstCol[2] * cw),
                                lib::Tr(QStringLiteral("Lg de l'enjambé"))
                                    + QString::asprintf(" (%3.1f mm)",
                                                        double(r.StepFirstCol[2] - r.StepFirstCol[0]) * pitch));
        }
        for (int s = 0; s < r.StepCount; ++s) {
            float a = 0, b = 0, angle = 0;
            // A step whose angle cannot be computed gets neither axis nor label, and the others
            // are still drawn.
            if (r.CalcFootAngle(s, a, b, angle) < 0)
                continue;
            // The axis is the line row = column * a + b, drawn three columns past each end of the
            // step.
            const int c1 = r.StepFirstCol[s] - 3, c2 = r.StepLastCol[s] + 3;
            int r1 = Round(c1 * a + b), r2 = Round(c2 * a + b);
            // Each end in the upper half is moved two rows down on its own: on 64 rows, 20 becomes
            // 22 while 40 stays.
            if (r1 < walk.Plate.NbCapY / 2)
                r1 += 2;
            if (r2 < walk.Plate.NbCapY / 2)
                r2 += 2;
            p.drawLine(Round(c1 * cw), Round(r1 * ch), Round(c2 * cw), Round(r2 * ch));
            // A level line over the same columns at half height gives the axis something to be
            // compared with.
            p.drawLine(Round(c1 * cw), h / 2, Round(c2 * cw), h / 2);
            p.drawText(Round((c1 + 4) * cw), h / 2 - 18 + p.fontMetrics().ascent(),
                       lib::Tr(QStringLiteral("Angle")) + QString::asprintf(" : %3.1f°", double(angle)));
        }
    }
}

} // namespace norv::walkway
