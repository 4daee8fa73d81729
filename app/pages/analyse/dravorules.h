#pragma once
// The coupling view's rules, apart from its widgets: the library's drawing switches and tool flags
// from the view's boxes, the per-slot arrays handed to the multi-trace drawing, the slot chosen when
// the selected one is hidden, and the mouse gestures on a drawing (measuring tool, zoom rectangle,
// pan).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace norv::app {

// The drawing boxes of the view.
struct DravoBoxes {
    bool stato = true, statoPied = true, cg = false, statoPodo = false, risque = false, axes = false;
    bool ellipse = true, grille = false, ref = true, pente = true, pied = true, normes = false;
};

// The tool flags of the multi-trace drawing.
std::int32_t DravoToolFlags(const DravoBoxes& boxes);
// The display switches (number, on) the drawing sets, in order; with the 12-zone window shown, the
// feet only, by its foot buttons.
std::vector<std::pair<int, int>> DravoSwitches(const DravoBoxes& boxes, bool zoneWindow, bool leftDown,
                                               bool rightDown);
// "Points" is usable only while a trace is drawn.
bool RisqueUsable(const DravoBoxes& boxes);

// What the drawing takes of one slot (1 to 4).
struct DravoSlot {
    bool loaded = false; // a recording is held (Handle > 0)
    bool shown = true;   // not hidden by a right click
    int curImage5Hz = 0;
    int norm = 0;
};
struct DravoArrays {
    std::array<std::uint16_t, 4> images{};
    std::array<std::int32_t, 4> colours{};
    std::array<std::int32_t, 4> tools{};
    std::array<std::int32_t, 4> norms{};
};
// Fills the arrays for the slots: with `all` every shown slot in its colour; otherwise only
// `slot`, the others not drawn (-1) and their tool colours as `previous` had them. `traceColour`
// and `toolColour` give a slot's colours in the mode drawn.
DravoArrays DravoSlotArrays(const std::array<DravoSlot, 5>& slots, int slot, bool all,
                            const std::function<std::int32_t(int)>& traceColour,
                            const std::function<std::int32_t(int)>& toolColour, const DravoArrays& previous = {});

// The slot selected after `hidden` was hidden: the first shown slot above it up to `loadedCount`,
// else the first shown below it; none when no other is shown.
std::optional<int> SlotAfterHiding(int hidden, int loadedCount, const std::function<bool(int)>& shown);

// The slot a slot button selects: the button's own, except that with a dynamic measurement current
// button 2 stands for slot 3 (a dynamic pair fills slots 1-2 or 3-4).
int DravoClickedSlot(int button, char currentKind);

// The view of a drawing: its zoom and pan.
struct DravoZoom {
    double factor = 1.0;
    int panX = 0, panY = 0;
};

// One gesture on a drawing, from press to release. A press starts a gesture when the current
// measurement is drawn as traces (view mode 3, kind C or P) or, left button only, when the export
// button is down; any other press places the measuring tool.
class TDravoGesture {
public:
    enum class Button { Left, Right, Middle };
    enum class End {
        None,          // no gesture was running
        ExportPicture, // the picture at real size is saved, the view reset
        Zoomed,        // a left rectangle changed the view
        Panned,        // another button moved the view
    };

    bool Active() const { return active_; }
    // Press: true when a gesture starts. `animating` is the animation timer's state, which the
    // gesture stops and gives back at its end.
    bool Press(Button button, int x, int y, bool tracesShown, bool exportDown, bool animating, DravoZoom& zoom);
    // Move during a gesture: the rubber rectangle's new corner, or a pan.
    void Move(int x, int y, DravoZoom& zoom);
    // The last rectangle drawn, from the start point to the last point.
    std::pair<std::pair<int, int>, std::pair<int, int>> Rectangle() const { return {start_, last_}; }
    // Release over a drawing of `width` pixels. `animating` receives the saved animation state,
    // whichever button ended the gesture.
    End Release(int width, DravoZoom& zoom, bool& animating);
    // The larger side of the last rectangle (0 when the view did not change).
    int LastSpan() const { return span_; }

private:
    bool active_ = false;
    bool exporting_ = false;
    Button button_ = Button::Left;
    std::pair<int, int> start_{}, last_{};
    int savedPanX_ = 0, savedPanY_ = 0;
    bool savedAnimation_ = false;
    int span_ = 0;
};

} // namespace norv::app
