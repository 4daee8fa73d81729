#pragma once
// The blueprint's framing: the zoom bar's range, the picture fitted into the box, the crop
// rectangle's handles and drags, and the framed region cut out of the picture.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace norv::app {

constexpr int kBlueprintBox = 400;  // the picture box, square
constexpr int kBlueprintSide = 600; // the saved picture, square

// The picture can be framed: at every zoom of the bar its drawn size stays one a screen can show.
// A picture far longer than wide (15,000,000 x 1) is not.
bool BlueprintPictureFits(QSize picture, QSize box = {kBlueprintBox, kBlueprintBox});

// The zoom that fits a picture and the zoom bar around it.
struct TBlueprintZoom {
    double Fit = 1;
    int Factor = 1; // bar steps per unit of zoom: 1, 10 or 100
    int Min = 0, Max = 0;
};
TBlueprintZoom BlueprintZoomRange(QSize picture, QSize box = {kBlueprintBox, kBlueprintBox});
// The zoom at a bar position: the fitted zoom in the middle, larger to the left, never 0.
double BlueprintZoomAt(const TBlueprintZoom& range, int position);

// Where the picture is drawn at that zoom: its scaled size, centred in `area`.
QRect BlueprintFitRect(QSize picture, double zoom, QRect area = {0, 0, kBlueprintBox, kBlueprintBox});

// Handle h (0 top, 1 bottom, 2 left, 3 right middle, 4 top-left, 5 top-right, 6 bottom-left,
// 7 bottom-right): the 6 x 6 square around its point.
QRect BlueprintHandle(const QRect& crop, int handle);
// The first handle under `at`, in the order 7, 4, 5, 6, 3, 2, 0, 1; -1 for none.
int BlueprintHandleAt(const QRect& crop, QPoint at);
// The crop after a drag by `delta`: of a handle's edges, or of the whole rectangle (`handle` -1),
// which stays right and below of the box's corner with its size.
QRect BlueprintDrag(const QRect& crop, int handle, QPoint delta);
// The crop with its edges in order; none when it frames nothing.
std::optional<QRect> BlueprintNormalised(const QRect& crop);

// The region framed on screen (`crop`, over the picture drawn at `zoom` in the box) stretched into
// a square picture of `side` pixels; what lies outside the picture is white.
QImage BlueprintCrop(const QImage& picture, double zoom, const QRect& crop, int side = kBlueprintSide);

} // namespace norv::app
