#pragma once
// Geometry in sensor coordinates: lines row = slope x column + intercept, perpendiculars, and the
// envelope of a centre-of-pressure cloud.
namespace norv::engine {

class TRealList;

// 1 above 0, -1 below 0, 0 otherwise.
int SignOf(double value);

// The line through P and Q; a vertical pair gets the slope (Q.row - P.row) x 1000. Result 1.
int LineThroughPoints(float pColumn, float pRow, float qColumn, float qRow, float* slope, float* intercept);

// The perpendicular from M to the line row = a x column + b: its slope and intercept, the foot F
// on the line and the distance |MF| x scale. Result 1.
int PerpendicularFromPoint(int mColumn, int mRow, float* slope, float* intercept, float* distance, float* footRow,
                           float* footColumn, float scale, float b, float a);

// Area of the envelope of the points (x[i], y[i]) around the origin: the farthest point of each of
// 120 sectors of 3 degrees, joined sector to sector.
double EnvelopeArea(const TRealList& x, const TRealList& y);

} // namespace norv::engine
