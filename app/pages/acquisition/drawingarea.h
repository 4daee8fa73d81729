#pragma once
// Where the acquisition page puts its drawing area and what sits around it, from the window's size.
// Design sizes are pixels of a 96-dpi screen; `scale` turns them into the screen's pixels. Halves
// truncate, as the original's integer division did.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace norv::app {

struct DrawingAreaInput {
    QSize window;          // W and H
    int acqInfosWidth = 0; // width of the acquisition information panel
    int top = 0;           // top of the drawing area, unchanged by the layout
    char kind = 'S';       // kind letter of the current slot
    bool slotEmpty = true; // the current slot holds no measurement
    int variant = 0;       // product variant
    int bytesPerImage = 0; // of the current recording; 8192 marks the large plates
    double scale = 1.0;
};

// The drawing area: a wide band (walkway, large plates, variants 2 and 4) or a square.
QRect DrawingArea(const DrawingAreaInput& in);

// The drawing area zoomed onto one zone (0, 1 or 2) of a wide plate during a static acquisition: a
// side a from the window's room, the panel a wide and 3a high, shifted left by a per zone; the top is
// kept. An empty rectangle for any other zone.
QRect ZoomedDrawingArea(const DrawingAreaInput& in, int zone);

struct AroundDrawing {
    QPoint preview;   // top-left of the video preview
    QPoint podoscope; // top-left of the podoscope button
};

// The video preview and the podoscope button: below the drawing area in variant 2, else the
// preview on its corner and the button half-way down the information panel, centred between the
// drawing area's right edge and the window's.
AroundDrawing PlaceAroundDrawing(const QRect& drawing, QSize podoscope, int acqInfosHeight, int windowWidth,
                                 int variant, double scale);

} // namespace norv::app
