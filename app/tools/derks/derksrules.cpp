/*
 * Turns the ordered points of one foot into drawn lines, derived points and lengths, and keeps the
 * points in an ini file with one section per foot. A set fills strictly in order through Place and
 * Skip; DerksConstruction reads it to build the lines and the points E and H, and DerksLengths
 * needs both the set and that construction. Figures are in pixels of the footprint box until
 * DerksLengths scales them by the box width. An absent point leaves out whatever depends on it.
 */
#include "app/tools/derks/derksrules.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {

// Halves to the even neighbour, as the construction's figures always were.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Both tables are indexed by point number minus one, so their order must follow P1 to P17.
constexpr std::array<QPoint, kDerksPoints> kModelLeft{{{37, 245}, {80, 459}, {170, 169}, {175, 424}, {86, 174},
                                                       {111, 300}, {123, 396}, {140, 490}, {158, 106}, {132, 79},
                                                       {58, 321}, {126, 297}, {67, 356}, {131, 336}, {72, 400},
                                                       {149, 372}, {160, 388}}};
constexpr std::array<QPoint, kDerksPoints> kModelRight{{{181, 282}, {136, 472}, {51, 197}, {38, 446}, {132, 180},
                                                        {110, 301}, {98, 408}, {81, 505}, {69, 115}, {99, 93},
                                                        {156, 353}, {93, 337}, {148, 384}, {85, 358}, {144, 424},
                                                        {69, 390}, {66, 397}}};

// Any foot other than 2 falls to the left section. These names are the key to saved files, so
// changing them would make existing points unreadable.
QString section(int foot) { return foot == 2 ? QStringLiteral("Result right") : QStringLiteral("Result left"); }

} // namespace

// Takes the number from 1 while the arrays start at 0, and also hides slots beyond Count. Callers
// get an empty value for a bad number, a skipped point and one not reached yet alike.
std::optional<QPoint> TDerksSet::P(int n) const
{
    if (n < 1 || n > kDerksPoints || n > Count || !Present[std::size_t(n - 1)])
        return std::nullopt;
    return Points[std::size_t(n - 1)];
}

// Count doubles as the index of the next slot: with Count at 4 the position goes to Points[4],
// which is P5. A complete set ignores further points.
void TDerksSet::Place(QPoint at)
{
    if (Complete())
        return;
    Points[std::size_t(Count)] = at;
    Present[std::size_t(Count)] = true;
    ++Count;
}

// Counting a skipped point keeps the numbers of the later ones: after P5 is skipped, the next
// click is still P6.
void TDerksSet::Skip()
{
    if (Complete())
        return;
    Points[std::size_t(Count)] = {};
    Present[std::size_t(Count)] = false;
    ++Count;
}

TDerksLine DerksLineThrough(QPoint a, QPoint b)
{
    const double dy = b.y() - a.y();
    // A vertical line has no finite slope, so a run of 0.001 stands in for zero and the A + B x
    // form still works. For (100, 50) and (100, 250) the slope is 200000, and x = 100 still gives
    // y = 50.
    const double slope = a.x() == b.x() ? dy / 0.001 : dy / (b.x() - a.x());
    return {a.y() - a.x() * slope, slope};
}

TDerksLine DerksPerpendicular(double k, QPoint m)
{
    const double slope = k == 0 ? 0 : -1 / k;
    // The intercept is rounded to a whole pixel, so the line can pass up to half a pixel from m.
    // With k = 2 and m = (11, 20) the slope is -0.5 and the intercept 25.5 becomes 26, giving y =
    // 20.5 at x = 11.
    return {double(roundEven(m.y() - m.x() * slope)), slope};
}

QPoint DerksIntersection(const TDerksLine& l1, const TDerksLine& l2)
{
    // Equal slopes would divide by zero, so x is then fixed at 1. Otherwise y is worked out on l1
    // from the already rounded x.
    const int x = l1.B == l2.B ? 1 : roundEven((l2.A - l1.A) / (l1.B - l2.B));
    return {x, roundEven(l1.A + l1.B * x)};
}

// Halves go to the even neighbour: 1 and 2 give 2, and 2 and 3 give 2 as well.
QPoint DerksMidpoint(QPoint a, QPoint b)
{
    return {roundEven((a.x() + b.x()) / 2.0), roundEven((a.y() + b.y()) / 2.0)};
}

QLine DerksSegment(const TDerksLine& line, int u, int v)
{
    return {u, roundEven(line.A + line.B * u), v, roundEven(line.A + line.B * v)};
}

// Works in stages by how many points are placed or skipped: the first line from 2, the P3 and P4
// lines and the axis from 4, E and H from 8. Within a stage each line also checks its own points.
// Segment ends are fractions of the width, so at w = 400 the axis runs from x = 300 to x = 100.
TDerksConstruction DerksConstruction(const TDerksSet& s, int w)
{
    TDerksConstruction c;
    const int n = s.Count;
    const auto p = [&s](int i) { return s.P(i); };
    if (n >= 2 && p(1) && p(2))
        c.Lines << DerksSegment(DerksLineThrough(*p(1), *p(2)), 3 * w / 4, w / 4);
    if (n < 4)
        return c;
    if (p(1) && p(3))
        c.Lines << QLine(*p(1), *p(3));
    std::optional<TDerksLine> p34;
    if (p(3) && p(4)) {
        p34 = DerksLineThrough(*p(3), *p(4));
        c.Lines << DerksSegment(*p34, 3 * w / 4, w / 2);
    }
    std::optional<TDerksLine> axis;
    if (p(1) && p(2) && p(3) && p(4)) {
        // The axis joins the middle of P1-P3 to the middle of P2-P4, so skipping any of these four
        // also leaves out E and H.
        axis = DerksLineThrough(DerksMidpoint(*p(1), *p(3)), DerksMidpoint(*p(2), *p(4)));
        c.Lines << DerksSegment(*axis, 3 * w / 4, w / 4);
    }
    if (n < 8)
        return c;
    if (p(8) && p(3))
        c.Lines << DerksSegment(DerksLineThrough(*p(8), *p(3)), 3 * w / 4, w / 2);
    if (axis && p(5) && p(8)) {
        // Successive halving toward P8 places the three perpendiculars. With P5 at y = 100 and P8
        // at y = 500, m is at 300, h at 400 and e at 350.
        const QPoint m = DerksMidpoint(*p(5), *p(8));
        c.Lines << DerksSegment(DerksPerpendicular(axis->B, m), w / 3, 2 * w / 3);
        const QPoint h = DerksMidpoint(m, *p(8));
        c.Lines << DerksSegment(DerksPerpendicular(axis->B, h), w / 3, 2 * w / 3);
        const QPoint e = DerksMidpoint(m, h);
        const TDerksLine throughE = DerksPerpendicular(axis->B, e);
        c.Lines << DerksSegment(throughE, w / 3, 2 * w / 3);
        // The axis exists only when P3 and P4 do, so p34 holds a value here.
        c.Lines << QLine(h, DerksIntersection(*p34, throughE));
        c.E = e;
        c.H = h;
    }
    if (n >= 9 && p(9) && p(3))
        c.Lines << QLine(*p(9), *p(3));
    if (n >= 10 && p(8) && p(10))
        c.Lines << QLine(*p(8), *p(10));
    return c;
}

QList<TDerksLength> DerksLengths(const TDerksSet& s, const TDerksConstruction& c, int w)
{
    struct Rule {
        int needs;
        int from, to; // point numbers; 0 is E, -1 is H
        const char* label;
    };
    // The first number is the Count from which a length is listed, which can be later than its own
    // points: P8-P10 waits for 12. The order of the rows is the order of the results.
    static constexpr Rule rules[] = {{3, 1, 3, "P1-P3"},      {6, 5, 6, "P5-P6"},      {7, 6, 7, "P6-P7"},
                                     {8, 7, 8, "P7-P8"},      {8, 8, 3, "P8-P3"},      {8, 8, 5, "P8-P5"},
                                     {12, 8, 10, "P8-P10"},   {13, 11, 12, "P11-P12"}, {14, 13, 0, "P13-(E)"},
                                     {15, 14, 0, "P14-(E)"},  {16, 15, 0, "P15-(E)"},  {17, 16, -1, "P16-(H)"}};
    const auto point = [&](int n) -> std::optional<QPoint> {
        if (n == 0)
            return c.E;
        if (n == -1)
            return c.H;
        return s.P(n);
    };
    QList<TDerksLength> lengths;
    // The width is the divisor below.
    if (w <= 0)
        return lengths;
    for (const Rule& r : rules) {
        const auto a = point(r.from), b = point(r.to);
        if (s.Count < r.needs || !a || !b)
            continue;
        const float pixels = std::hypot(float(a->x() - b->x()), float(a->y() - b->y()));
        // The full box width counts as 40 cm. At w = 400, points 60 across and 80 down are 100
        // pixels apart, which gives 10 cm.
        lengths.append({QString::fromLatin1(r.label), double(pixels * 40.0f / float(w))});
    }
    return lengths;
}

QStringList DerksResultLines(int foot, const QList<TDerksLength>& lengths, const QString& unit)
{
    QStringList lines{Msg(foot == 2 ? 64753 : 64752), QString()};
    for (const TDerksLength& l : lengths)
        lines << QStringLiteral("%1 %2: %3 %4")
                     .arg(Msg(64808), l.Label, QStringLiteral("%1").arg(QLocale().toString(l.Value, 'f', 1), 3), unit);
    return lines;
}

QPoint DerksModelPoint(int foot, int n)
{
    if (n < 1 || n > kDerksPoints)
        return {};
    return (foot == 2 ? kModelRight : kModelLeft)[std::size_t(n - 1)];
}

// The right foot mirrors the left one's sides. P1 at (100, 50) gets its label at (80, 43) on the
// left foot and at (110, 43) on the right.
QPoint DerksLabelPosition(int foot, int n, QPoint point)
{
    static constexpr int leftOfPoint[] = {1, 2, 5, 8, 10, 11, 13, 15};
    const bool listed = std::find(std::begin(leftOfPoint), std::end(leftOfPoint), n) != std::end(leftOfPoint);
    const bool left = foot == 2 ? !listed : listed;
    return {point.x() + (left ? -20 : 10), point.y() - 7};
}

QString DerksPointsFile(int patient, int exam, int mesure)
{
    return FileInFolder(FileInFolder(AppDir, QStringLiteral("data")), QStringLiteral("derks")) +
           QStringLiteral("/%1_%2_%3.ini").arg(patient).arg(exam).arg(mesure);
}

TDerksSet LoadDerksPoints(const QString& file, int foot)
{
    TDerksSet set;
    if (!QFileInfo::exists(file))
        return set;
    const IniFile ini(file);
    const QString s = section(foot);
    if (!ini.sectionExists(s))
        return set;
    // Our own files say how far the set went; older ones only have positions, skipped points at 0.
    const bool counted = ini.valueExists(s, QStringLiteral("Count"));
    int last = 0;
    for (int i = 0; i < kDerksPoints; ++i) {
        const QString x = QStringLiteral("x%1").arg(i), y = QStringLiteral("y%1").arg(i);
        const QPoint p(ini.readInteger(s, x, 0), ini.readInteger(s, y, 0));
        // With a count, the presence of both keys decides, so a point really placed at (0, 0)
        // survives.
        const bool present = counted ? ini.valueExists(s, x) && ini.valueExists(s, y) : !p.isNull();
        set.Points[std::size_t(i)] = present ? p : QPoint();
        set.Present[std::size_t(i)] = present;
        if (present)
            last = i + 1;
    }
    // A count below the last stored point is raised to it, so no stored point is hidden. Points
    // skipped at the end survive only through the count: with P5 the last one placed and P6 and P7
    // skipped, a saved 7 is kept, while a file without a count resumes after P5.
    set.Count = counted ? std::clamp(ini.readInteger(s, QStringLiteral("Count"), 0), last, kDerksPoints) : last;
    return set;
}

bool SaveDerksPoints(const QString& file, int foot, const TDerksSet& set)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    IniFile ini(file);
    ini.deferSaves();
    const QString s = section(foot);
    // Loading takes a key as proof of a point, so keys left from an earlier save would bring back
    // points that are now absent. Only this foot's section is erased.
    ini.eraseSection(s);
    ini.writeInteger(s, QStringLiteral("Count"), set.Count);
    for (int i = 0; i < kDerksPoints; ++i) {
        if (!set.Present[std::size_t(i)] || i >= set.Count)
            continue;
        ini.writeInteger(s, QStringLiteral("x%1").arg(i), set.Points[std::size_t(i)].x());
        ini.writeInteger(s, QStringLiteral("y%1").arg(i), set.Points[std::size_t(i)].y());
    }
    return ini.flush();
}

} // namespace norv::app
