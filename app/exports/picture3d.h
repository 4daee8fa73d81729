#pragma once
// The 3D view of the current slot drawn off screen, for the exports.
#include <QImage>

namespace norv::app {

class TMesures;

// The surface of one foot (0 the plate, 1 left, 2 right) at the view's own size; a null image
// when the view could not be drawn.
QImage Render3DPicture(TMesures& mesures, int foot);

} // namespace norv::app
