#pragma once
// The walkway view's rules as plain functions: the track bar's position for an image and back, the
// layout of its drawing, strip and chart, the zoom box's frame and the library's pan for it, the
// step indicators and the force curves.
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

namespace norv::app {

// The track bar's position (0 to 100) at an image of a walk of `images` images; 0 without images.
int TrackPosition(int image, int images);
// The image at a position of the track bar.
int ImageAtTrack(int position, int images);

struct LumboLayout {
    QRect track;     // the walkway drawing
    QRect trackBar;  // the image position
    QRect phases;    // the phase strip
    QRect graph;     // the force chart
    QPoint zoomBox;  // the overview box's corner
    bool valid = false;
};
// The walkway is drawn 2 wide for 1 high on plate type 13, 3 for 1 on every other, beside a column
// of 200 pixels; the strip and the chart follow under it.
LumboLayout LayoutLumbo(int width, int height, int plateType, int phasesHeight, int trackBarHeight);

// The overview box's frame for a zoom in percent, from its left and top corner: a frame past the
// right or bottom edge is pushed back inside, its size kept.
QRect ZoomFrame(int left, int top, int boxWidth, int boxHeight, int position);
// The library's pan of the main drawing for the frame's corner, as its configuration code 42 takes
// it: the horizontal offset in the high 16 bits, the vertical one in the low.
int ZoomOffset(int trackWidth, int trackHeight, int frameLeft, int frameTop, int boxWidth, int boxHeight,
               int position, int minimum);

// The three step indicators in the order of the walk: the foot of each (1 left, 2 right) and
// whether it has a step.
struct StepIndicator {
    int foot = 1;
    bool enabled = false;
};
std::array<StepIndicator, 3> StepIndicators(int firstFoot, int steps);

// A foot's force curve: point i (from 1) at the force of record i - 1; the last record is not drawn.
std::vector<QPointF> ForcePoints(const std::vector<std::array<float, 6>>& records);
// The sum of curves point by point, over the points they all have.
std::vector<QPointF> SumCurve(const std::vector<std::vector<QPointF>>& curves);

// A value in the grid's or the speed fields' format ("%3.0f", "%003.1f").
QString LumboNumber(const char* format, double value);

} // namespace norv::app
