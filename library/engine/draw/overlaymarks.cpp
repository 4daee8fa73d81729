// The measuring tool's marks over a pressure view.
#include "overlaysteps.h"

#include "palette.h"
#include "library/base/config.h"
#include "library/engine/recording/mesures.h"

#include <QRegularExpression>

namespace norv::engine {

namespace {

// Values other than these, like kMarkLength itself, end in the default branch of DrawMarks and
// become a plain line.
enum MarkKind { kMarkLength = 0, kMarkAngle = 1, kMarkArea = 2, kMarkIcon = 5, kMarkZone = 6 };
constexpr int kRightAligned = 2;

} // namespace

void DrawMarks(OverlayFrame& f, const TMesures* marks)
{
    if (!lib::gMeasureMarks || !marks || marks->Count() == 0)
        return;
    OverlayCanvas& c = f.canvas;
    c.SetPen(OverlayColour(kColMarks));
    c.SetTextColour(OverlayColour(kColText));
    // Mark coordinates are in cells. Shift and DrawScale play no part here, unlike in TraceX and
    // TraceY: with cw 10 and PanX 20, x 3.5 lands on pixel 15.
    auto px = [&](double x) { return RoundPixel(x * f.cw) - f.view.PanX; };
    auto py = [&](double y) { return RoundPixel(y * f.ch) - f.view.PanY; };
    for (int i = 0; i < marks->Count(); ++i) {
        const TMesureItem& m = marks->Item(i);
        const double x1 = m.Values[0], x2 = m.Values[1], x3 = m.Values[2];
        const double y1 = m.Values[3], y2 = m.Values[4], y3 = m.Values[5];
        if (m.Kind != kMarkIcon) {
            const bool right = m.Side == kRightAligned;
            c.SetRightAligned(right);
            if (m.Kind == kMarkAngle) {
                c.Text(px(x2), py(y2), m.Text);
            } else if (m.Kind == kMarkZone) {
                // "\r\n" stands first in the pattern so that the pair counts as one break;
                // otherwise it would leave an empty line and use up one of the four places.
                const QStringList lines = m.Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
                const int x = px(right ? x2 : x1);
                for (int k = 0; k < 4 && k < lines.size(); ++k)
                    c.Text(x, RoundPixel(y2 * f.ch + 13 * k) - f.view.PanY, lines[k]);
            } else {
                c.Text(px(x1), py(y1), m.Text);
            }
            // The alignment stays on the canvas, so it is put back before the next mark or overlay
            // step writes a text.
            c.SetRightAligned(false);
        }
        switch (m.Kind) {
        case kMarkArea:
        case kMarkZone: {
            // The outline must leave the pressure cells under it visible, hence no fill while it
            // is drawn.
            const QBrush before = c.Brush();
            c.SetHollowBrush();
            if (m.Kind == kMarkArea)
                c.Ellipse(px(x1), py(y1), px(x2), py(y2));
            else
                c.Rectangle(px(x1), py(y1), px(x2), py(y2));
            c.RestoreBrush(before);
            break;
        }
        case kMarkIcon:
            c.Picture(m.Icon, px(x1), py(y1));
            break;
        default:
            c.Line(px(x1), py(y1), px(x2), py(y2));
            // Line leaves the position at the second point, so this arm starts from the vertex,
            // where the label was put too.
            if (m.Kind == kMarkAngle)
                c.LineTo(px(x3), py(y3));
            break;
        }
    }
}

} // namespace norv::engine
