#pragma once
// The rules of the twelve-zone sequence analysis and of the fore/rear loads, apart from their
// windows: the nine division lines and their mouse editing, the force shares, the result grid and
// the fore/rear division row.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace norv::app {

class LibraryApi;

// One division line, its ends in sensor columns and rows of the drawn image.
struct TAxis {
    int X1 = 10, Y1 = 10, X2 = 20, Y2 = 20;
    bool Movable = false; // a click selects it, then it moves up and down
    bool Handles = false; // both ends carry drag handles
    float Slope = 0, Intercept = 0;
    QColor Color = QColor(255, 255, 0);
    bool Selected = false;
    int DragMode = 0; // 0 none, 1 the whole line up and down, 2 first end, 3 second end
    QRect HitBand;    // pixels
};

constexpr int AxisCount = 9;
// Lines 1 to 9; entry 0 is unused.
using TAxes = std::array<TAxis, AxisCount + 1>;

TAxes InitialAxes();

struct TLineEq {
    float Slope = 0, Intercept = 0;
};
// The line through two points as row = slope x column + intercept; a vertical one divides by 0.001.
TLineEq LineThrough(QPoint p1, QPoint p2);
// Where lines 1 and 2 cross; column 1 when they are parallel.
QPoint Crossing(const TAxes& axes);
// Lines 6 and 7 split the band between lines 4 and 3 in thirds.
void DeriveRowLines(TAxes& axes);
// Lines 8 and 9 run from the thirds between lines 2 and 1 at line 1's first row to their crossing.
void DeriveSlantLines(TAxes& axes);
// A movable line's click band: the sensor rectangle scaled and rounded, shrunk by 6 pixels on
// every side (right and bottom edges excluded, as the original rectangles were).
QRect BandOf(int left, int top, int right, int bottom, float scale);
// The hit square of a handle at sensor (x, y).
QRect HandleRect(int x, int y, float scaleX, float scaleY);

// Two points of a library axis line by code; false leaves the line as it was.
using TAxisSource = std::function<bool(int code, QPoint& p1, QPoint& p2)>;
// Mode 0 reloads lines 1 to 5 and derives the others; 1 (an end dragged) derives 8 and 9; 2 (a
// movable line moved) derives 6 and 7. `footSide` 1 takes the left foot's axis codes.
void ComputeAxes(TAxes& axes, int mode, int footSide, float scale, const TAxisSource& source);

// The angle in degrees that straightens a foot, from line 8 (whose slope and intercept it stores).
double AxisAngle(TAxes& axes);

// The mouse on the drawing, in pixels, as the window forwards it. Each call says what follows.
struct TAxisEditor {
    TAxes Axes = InitialAxes();
    int SelectedAxis = 0;
    QPoint Down;
    float ScaleX = 1, ScaleY = 1;

    enum Effect { Nothing, Repaint, RefreshEnds, RefreshRows };
    void MouseDown(QPoint at);
    // `hand` tells whether the cursor shows the hand when no line is taken.
    Effect MouseMove(QPoint at, bool* hand = nullptr);
    Effect MouseUp(QPoint at);
    Effect Click();

private:
    void moveTaken(QPoint at);
};

// Force in newtons of a record: pressure unit 1 is kPa, the others are taken as g/cm².
double ForceNewtons(double surface, double meanPressure, int pressureUnit);
// The force as a share of `reference`; 0 when the surface is not above 0.
double ForcePercent(double surface, double meanPressure, int pressureUnit, double reference);
// The largest force of either foot's whole image over a measurement's images, the 100 % of the
// force shares of that measurement; 1 when there is none.
double ForceReferenceOf(LibraryApi& library, int recording, int pressureUnit);

// Per zone 1 to 12: its curves by image (force %, surface, maximum, mean pressure) when the
// library gave any, and the values of the maximum image.
struct TZoneSeries {
    bool Present = false;
    std::array<std::vector<double>, 4> Curves; // force, surface, maximum pressure, mean pressure
};
using TZoneSet = std::array<TZoneSeries, 13>;
// Columns 1..4 (force, surface, maximum, mean pressure) by zone row 1..12.
using TMaxValues = std::array<std::array<double, 13>, 5>;
// Cells [row][column] of the 13 x 5 result grid; row 0 and column 0 are titles.
using TGridCells = std::array<std::array<QString, 5>, 13>;

// The grid at track-bar position `position`: the image's values of the shown zones (hidden rows
// keep theirs), the maximum image's of every zone one past the last image, and empty cells unless
// all twelve zones have curves.
void FillResultCells(TGridCells& cells, const TZoneSet& zones, const TMaxValues& maxima,
                     const std::array<bool, 13>& visible, int position);

// The fore/rear division row of a split at `splitY` pixels in a box `boxHeight` high showing
// `rows` sensor rows.
int SplitRow(int splitY, int rows, int boxHeight);
// A dragged split stays on the print.
int ClampSplit(int y, int boxHeight);

} // namespace norv::app
