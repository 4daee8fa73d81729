#pragma once
// The morphology points of one foot and what follows from them: the construction drawn over the
// footprint (axis, perpendiculars, E and H), the twelve lengths, the model picture's guide positions
// and the points file.
#include <QLine>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace norv::app {

constexpr int kDerksPoints = 17;

// The points of one foot, P1..P17 stored 0..16. A point skipped or not placed yet is absent, never
// (0, 0).
struct TDerksSet {
    std::array<QPoint, kDerksPoints> Points{};
    std::array<bool, kDerksPoints> Present{};
    int Count = 0; // points placed or skipped so far, 0..17

    bool Complete() const { return Count == kDerksPoints; }
    bool Empty() const { return Count == 0; }
    // Point n (1..17), when placed.
    std::optional<QPoint> P(int n) const;
    // The next point takes `at`, or is skipped without a position.
    void Place(QPoint at);
    void Skip();
    void Clear() { *this = TDerksSet{}; }
};

// A line y = A + B x.
struct TDerksLine {
    double A = 0, B = 0;
};
TDerksLine DerksLineThrough(QPoint a, QPoint b);
// The perpendicular to slope `k` through `m`.
TDerksLine DerksPerpendicular(double k, QPoint m);
QPoint DerksIntersection(const TDerksLine& l1, const TDerksLine& l2);
QPoint DerksMidpoint(QPoint a, QPoint b);
// The line between its points at x = u and x = v.
QLine DerksSegment(const TDerksLine& line, int u, int v);

// What the construction draws on a footprint box `width` pixels wide, and the derived points.
struct TDerksConstruction {
    QList<QLine> Lines;
    std::optional<QPoint> E, H;
};
TDerksConstruction DerksConstruction(const TDerksSet& set, int width);

struct TDerksLength {
    QString Label; // "P1-P3", "P13-(E)"
    double Value = 0; // centimetres
};
// The lengths available for the points placed so far, in their order.
QList<TDerksLength> DerksLengths(const TDerksSet& set, const TDerksConstruction& construction, int width);
// The results memo: title, an empty line, then one line per length with the height unit text.
QStringList DerksResultLines(int foot, const QList<TDerksLength>& lengths, const QString& unit);

// The guide position of point n (1..17) on the model picture of foot 1 (left) or 2 (right).
QPoint DerksModelPoint(int foot, int n);
// Where point n's label goes: left of the point for some points, right of it for the others.
QPoint DerksLabelPosition(int foot, int n, QPoint point);

// The points file of a measurement, in the program folder's data/derks.
QString DerksPointsFile(int patient, int exam, int mesure);
// The set of a foot as saved; an absent file or section gives an empty set. A point counts as
// present when its keys are there and, in files without a count, when it is not (0, 0).
TDerksSet LoadDerksPoints(const QString& file, int foot);
// Writes the foot's section, making the folder when missing; false when it cannot be written.
bool SaveDerksPoints(const QString& file, int foot, const TDerksSet& set);

} // namespace norv::app
