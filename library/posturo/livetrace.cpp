/*
 * Paints the trace received so far into the run's drawing target and derives two sway angles from
 * its last sample. The caller gets the reference y from LivePlacement and passes it to
 * DrawLiveTrace, which draws first and computes afterwards.
 */
#include "livetrace.h"

#include "cgtrace.h"
#include "posturosway.h"
#include "resultposturo.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawlater.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/draw/palette.h"
#include "library/engine/recording/acqui.h"
#include "platform/paint/drawtarget.h"

#include <QImage>
#include <cmath>
#include <numbers>

namespace norv::posturo {

double LivePlacement(engine::TAcqui& a, int feetLayout)
{
    TResultPosturo r(a);
    r.PlaceFeet(feetLayout);
    return r.YRef;
}

bool DrawLiveTrace(engine::TAcqui& a, double yRef, float* swayLat, float* swayAP)
{
    const SampleLayout layout{a.PairsPerSample, a.HeaderValues};
    const qsizetype count = layout.SampleCount(a.PostSamples);
    const engine::TDrawRect& rect = engine::gDrawRect;
    // A missing target or a refused size skips only the drawing; the angles below are still
    // computed.
    if (lib::gDrawWnd >= 0 && engine::PictureSizeAllowed(rect.Width(), rect.Height())) {
        QImage picture(int(rect.Width()), int(rect.Height()), QImage::Format_RGB32);
        picture.fill(engine::gPalette ? engine::gPalette->Rgb(engine::kColBackground) : qRgb(0, 0, 0));
        posturo::DrawCGTrace(a, picture, int(count) - 1, rect, 0);
        paint::Canvas canvas = engine::gDrawIsDC ? paint::Canvas::ofContext(lib::gDrawWnd)
                                                 : paint::Canvas::ofWindow(lib::gDrawWnd);
        if (canvas)
            canvas.drawImage(QPoint(rect.Left, rect.Top), picture);
    }
    const double lever = a.Taille * 10.0 * lib::gSettings.cgTaille;
    // The result speaks for the angles alone, since the picture is already out. On false both
    // outputs keep their old values.
    if (count < 1 || lever == 0)
        return false;
    float x = 0, y = 0;
    // Lateral sway comes from y and antero-posterior sway from x. An offset of 17.5 over a lever
    // of 1000 gives atan(0.0175), about 1 degree.
    ReadPair(a.PostSamples, layout, count - 1, &x, &y);
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    *swayLat = float(std::atan((y - yRef) / lever) * kDegrees);
    *swayAP = float(std::atan(x / lever) * kDegrees);
    return true;
}

} // namespace norv::posturo
