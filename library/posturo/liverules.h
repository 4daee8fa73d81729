#pragma once
// The rules of the live posturology windows, apart from their widgets: the reading of a live centre
// of pressure, the alarm and warning tests, the chart scale and the speed of the readings.
#include <QRect>
#include <memory>

namespace norv::posturo {

// A live centre of pressure in 0-based fractional sensor columns and rows, with the centres of the
// left and right halves of the plate.
struct LivePoint {
    bool valid = false;
    double x = 0, y = 0;
    bool leftValid = false;
    double lx = 0, ly = 0;
    bool rightValid = false;
    double rx = 0, ry = 0;
};

// Where the live points come from.
class LiveSource {
public:
    virtual ~LiveSource() = default;
    // False when the plate's continuous acquisition does not start.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // One reading of `scans` scans averaged.
    virtual LivePoint Read(int scans) = 0;
    virtual int Columns() const = 0;
    virtual int Rows() const = 0;
};

// The library's plate (continuous acquisition at 100 Hz).
std::unique_ptr<LiveSource> MakePlateSource();
// The centres of pressure of one image of columns x rows bytes.
LivePoint CentreOfPressure(const unsigned char* image, int columns, int rows);

// A limit of 0 is off.
bool AlarmRaised(float value, float high, float low);
// Scans per reading for the "Vitesse" position 1..40: 40 at 1, 1 at 40.
int ScansForSpeed(int position);
// The left axis of the strip charts for the "Echelle" position p: -p/2..p/2, labels every 0.5 above
// 3, else every 0.1.
void AxisRange(int p, double* minimum, double* maximum, double* step);
// The first warning that a live pixel raises against the limit rectangle.
enum class LiveWarning { None, Left, Right, Up, Down };
LiveWarning WarningFor(QPoint pixel, const QRect& limits);
// The pixel of a live point in a paint box of width x height for a plate of columns x rows.
QPoint LivePixel(double x, double y, int width, int height, int columns, int rows);

} // namespace norv::posturo
