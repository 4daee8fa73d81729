/*
 * Turns the state of the coupling view into the values its drawing takes, and mouse actions into
 * zoom and pan changes. The functions for flags, switches, arrays and slots keep no state. A
 * gesture does: Press() records the start point, the pan and the animation state, Move() updates
 * the rectangle or the pan, and Release() settles the view and hands the animation state back.
 */
#include "app/pages/analyse/dravorules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace norv::app {

namespace {
// Display switches of the drawing.
enum : int {
    kPlateTrace = 9, kLeftFootTrace = 10, kRightFootTrace = 11, kAxes = 17, kLines = 21, kStatokinesigram = 26,
    kPlatformTrace = 29,
};
} // namespace

std::int32_t DravoToolFlags(const DravoBoxes& b)
{
    std::int32_t flags = 0;
    if (b.ellipse)
        flags |= 0x01;
    if (b.grille)
        flags |= 0x02;
    // One box sets two bits. With the default boxes the result is 0x01 + 0x48 + 0x10 + 0x20 =
    // 0x79.
    if (b.ref)
        flags |= 0x08 | 0x40;
    if (b.pente)
        flags |= 0x10;
    if (b.pied)
        flags |= 0x20;
    if (b.normes)
        flags |= 0x80;
    return flags;
}

std::vector<std::pair<int, int>> DravoSwitches(const DravoBoxes& b, bool zoneWindow, bool leftDown, bool rightDown)
{
    if (zoneWindow)
        return {{kStatokinesigram, 0}, {kLeftFootTrace, leftDown}, {kRightFootTrace, rightDown},
                {kPlatformTrace, 0},   {kAxes, 0},                 {kPlateTrace, 0}};
    // The risque box works in reverse: ticking it turns kLines off. The zone window's list above
    // leaves kLines out altogether.
    return {{kStatokinesigram, b.stato}, {kLeftFootTrace, b.statoPied}, {kRightFootTrace, b.statoPied},
            {kPlatformTrace, b.cg},      {kLines, !b.risque},           {kAxes, b.axes},
            {kPlateTrace, b.statoPodo}};
}

bool RisqueUsable(const DravoBoxes& b) { return b.stato || b.statoPied || b.cg; }

DravoArrays DravoSlotArrays(const std::array<DravoSlot, 5>& slots, int slot, bool all,
                            const std::function<std::int32_t(int)>& traceColour,
                            const std::function<std::int32_t(int)>& toolColour, const DravoArrays& previous)
{
    DravoArrays a = previous;
    for (int n = 1; n <= 4; ++n) {
        // Slots count from 1 and the arrays from 0; slots[0] is not read.
        const auto k = std::size_t(n - 1);
        const DravoSlot& s = slots[std::size_t(n)];
        if (all) {
            a.colours[k] = s.shown ? traceColour(n) : -1;
            a.tools[k] = toolColour(n);
        } else if (n == slot) {
            // The shown mark is not consulted here: a slot asked for by itself gets its colour
            // even when hidden.
            a.colours[k] = traceColour(n);
            a.tools[k] = toolColour(n);
        } else {
            a.colours[k] = -1;
        }
        a.images[k] = s.loaded ? std::uint16_t(s.curImage5Hz) : 0;
        a.norms[k] = s.norm;
    }
    return a;
}

std::optional<int> SlotAfterHiding(int hidden, int loadedCount, const std::function<bool(int)>& shown)
{
    // With slot 2 hidden and 4 loaded, the order tried is 3, 4, 1.
    for (int n = hidden + 1; n <= loadedCount; ++n)
        if (shown(n))
            return n;
    for (int n = 1; n < hidden; ++n)
        if (shown(n))
            return n;
    return std::nullopt;
}

bool TDravoGesture::Press(Button button, int x, int y, bool tracesShown, bool exportDown, bool animating,
                          DravoZoom& zoom)
{
    exporting_ = exportDown && button == Button::Left;
    if (!tracesShown && !exporting_)
        return false;
    active_ = true;
    button_ = button;
    start_ = last_ = {x, y};
    savedAnimation_ = animating;
    span_ = 0;
    if (button == Button::Left) {
        savedPanX_ = zoom.panX;
        savedPanY_ = zoom.panY;
        // Moves the view's origin to the pressed point, in unzoomed units: at factor 2, x = 100
        // adds 50. Release() puts the saved pan back if the rectangle turns out too small.
        if (zoom.factor != 0) {
            zoom.panX += int(std::lround(x / zoom.factor));
            zoom.panY += int(std::lround(y / zoom.factor));
        }
    }
    return true;
}

void TDravoGesture::Move(int x, int y, DravoZoom& zoom)
{
    if (!active_)
        return;
    if (button_ == Button::Left) {
        last_ = {x, y};
        return;
    }
    // Each step is measured from the previous one, so start_ must follow the pointer; otherwise
    // the distance already covered would be added again.
    zoom.panX += start_.first - x;
    zoom.panY += start_.second - y;
    start_ = {x, y};
}

TDravoGesture::End TDravoGesture::Release(int width, DravoZoom& zoom, bool& animating)
{
    if (!active_)
        return End::None;
    active_ = false;
    // Whatever ended the gesture, the animation goes back to what it was.
    animating = savedAnimation_;
    // An export is also a left press, so it has to be handled before the rectangle code below,
    // which would zoom.
    if (exporting_) {
        exporting_ = false;
        zoom = {};
        span_ = 0;
        return End::ExportPicture;
    }
    if (button_ != Button::Left)
        return End::Panned;
    const int w = last_.first - start_.first;
    span_ = std::max(std::abs(w), std::abs(last_.second - start_.second));
    // Ending to the left of the start point resets the whole view, whatever the rectangle's size.
    if (w < 0) {
        zoom = {};
        return End::Zoomed;
    }
    // A span of 100 on a drawing 400 wide multiplies the factor by 4. A span of 20 or less changes
    // nothing, which also keeps zero out of the division.
    if (span_ > 20 && zoom.factor < 100) {
        zoom.factor = zoom.factor * width / span_;
    } else {
        zoom.panX = savedPanX_;
        zoom.panY = savedPanY_;
    }
    return End::Zoomed;
}

int DravoClickedSlot(int button, char currentKind) { return currentKind == 'D' && button == 2 ? 3 : button; }

} // namespace norv::app
