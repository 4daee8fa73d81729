#pragma once
// The rules of the ten-zone maxima window, apart from its widgets: the zone figures of the
// library's results file read as curves, and the three mobile points of each foot read, hovered,
// dragged and written back where the library's next calculation takes them.
#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace norv {
class IniFile;
}

namespace norv::app {

constexpr int kMax9ZoneCount = 10;
// The curve kinds, in the order of the window's choice list.
enum TMax9Kind { kMax9Forces = 0, kMax9Surfaces = 1, kMax9Impulses = 2 };

// The results file's key of a kind ("pression", "nbCpt", "impulse") and the factor from its raw
// integers to the value shown (forces x 0.0001, sensors x 0.64 cm², duration x pressure x 0.001).
QString Max9ZoneKey(int kind);
double Max9ZoneScale(int kind);
// "Orteil 1" ... "Talon ext.", zone 0 first.
QStringList Max9ZoneNames();
QColor Max9ZoneColor(int zone);

// The ten integers of a key, each followed by a comma, zone 0 first. A field that holds no text
// (a missing key, a short list) gives no value; one that is not a number reads 1.
using TMax9Raw = std::array<std::optional<int>, kMax9ZoneCount>;
TMax9Raw ParseZoneValues(const QString& text);

// The section of image `index` (0-based over both feet: foot 2's images follow foot 1's).
QString Max9ImageSection(int index);
// Raw values of one image for a kind.
TMax9Raw ReadZoneValues(const IniFile& results, int kind, int index);
// The ten curves of a foot (1 left, 2 right) over its `perFoot` images: point (i, raw x scale) for
// every raw value 0 or more; foot 2 reads sections perFoot .. 2 perFoot - 1.
std::array<QList<QPointF>, kMax9ZoneCount> ReadZoneSeries(const IniFile& results, int kind, int foot, int perFoot);

// Mobile points: per foot, 0 the front line, 1 and 2 the side points (1 the one the triangle
// points right from: the inner point of the left foot, the outer point of the right foot). A point
// the file does not hold stays unset and is neither drawn nor moved.
struct TMobilePoints {
    std::array<std::optional<QPoint>, 3> p;
};

// Pixels of a foot box per cell of the results file: the pitch the library draws the cells at in
// a box that wide, the same both ways so that a save and a reload never move a point.
double MobilePointScale(int boxWidth, int columns);
TMobilePoints ReadMobilePoints(const IniFile& results, int foot, double scale);
// Writes the side points and the front line's row of both feet (the front line's column stays the
// library's); false when the file could not be written.
bool SaveMobilePoints(IniFile& results, const std::array<TMobilePoints, 2>& feet, double scale);

// The first point whose x and y both lie within 10 pixels of the mouse; -1 none.
int HoverPoint(const TMobilePoints& points, QPoint mouse);
// Where a dragged point goes: the front line follows the mouse vertically only.
QPoint DraggedPoint(int index, QPoint was, QPoint mouse);

} // namespace norv::app
