/*
 * Turns the integers of an ini results file into scaled curves for ten zones, and carries three
 * draggable points per foot between file cells and box pixels. A curve kind picks both the key and
 * the factor, and a single image index runs over both feet. Nothing is kept between calls, so
 * loading and saving the points must be given the same scale for a point to come back where it
 * was.
 */
#include "app/tools/maxima/max9rules.h"

#include "app/core/messages.h"
#include "platform/ini/inifile.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {

const char* const kSide[2] = {"Gauche", "Droit"};

// The keys of points 1 and 2 of a foot: (x, y) each.
struct SideKeys {
    const char *x1, *y1, *x2, *y2;
};
SideKeys sideKeys(int foot)
{
    // Foot 2 swaps the inner and outer keys, so p[1] and p[2] keep their roles on both feet.
    // Reading and writing both go through here and so cannot disagree.
    return foot == 1 ? SideKeys{"Xint", "Yint", "Xext", "Yext"} : SideKeys{"Xext", "Yext", "Xint", "Yint"};
}

} // namespace

QString Max9ZoneKey(int kind)
{
    static const char* const keys[3] = {"pression", "nbCpt", "impulse"};
    // An unknown kind falls back to 0, as in Max9ZoneScale, so key and factor stay a pair.
    return QLatin1String(keys[kind >= 0 && kind < 3 ? kind : 0]);
}

double Max9ZoneScale(int kind)
{
    static const double scales[3] = {0.0001, 0.64, 0.001};
    return scales[kind >= 0 && kind < 3 ? kind : 0];
}

QStringList Max9ZoneNames()
{
    const QString toe = Msg(64765), meta = Msg(64766);
    return {toe + " 1",    toe + " 2-5",  meta + " 1",  meta + " 2", meta + " 3",
            meta + " 4",   meta + " 5",   Msg(64767),   Msg(64736),  Msg(64737)};
}

QColor Max9ZoneColor(int zone)
{
    static const QColor colours[kMax9ZoneCount] = {{255, 149, 2}, {255, 0, 0},     {0, 255, 0}, {128, 128, 0},
                                                   {0, 128, 0},   {0, 255, 255},   {166, 202, 240},
                                                   {0, 0, 255},   {255, 0, 255},   {128, 0, 128}};
    return zone >= 0 && zone < kMax9ZoneCount ? colours[zone] : QColor();
}

namespace {
// A field's integer as the settings files read it; plain decimal digits, the library's, without
// the copies a general read makes, a file holding thousands of images of ten values each.
int fieldValue(QStringView f)
{
    // Nine digits give at most 999,999,999, which fits an int. A sign, any other character or a
    // longer field takes the slower general read, with 1 as its default.
    if (f.size() <= 9 && std::all_of(f.begin(), f.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        int v = 0;
        for (QChar c : f)
            v = v * 10 + (c.unicode() - u'0');
        return v;
    }
    return IniFile::toInteger(f.toString(), 1);
}
} // namespace

TMax9Raw ParseZoneValues(const QString& text)
{
    TMax9Raw out{};
    // The text after the last comma is not a field: every value is followed by one.
    qsizetype start = 0;
    // "12,,7," gives 12, no value, 7 and seven unset zones; "12,5" gives only 12, because no comma
    // follows the 5.
    for (int z = 0; z < kMax9ZoneCount; ++z) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            break;
        const QStringView f = QStringView(text).mid(start, comma - start).trimmed();
        start = comma + 1;
        if (!f.isEmpty())
            out[std::size_t(z)] = fieldValue(f);
    }
    return out;
}

QString Max9ImageSection(int index) { return QStringLiteral("image") + QString::number(index); }

TMax9Raw ReadZoneValues(const IniFile& results, int kind, int index)
{
    return ParseZoneValues(results.readString(Max9ImageSection(index), Max9ZoneKey(kind)));
}

std::array<QList<QPointF>, kMax9ZoneCount> ReadZoneSeries(const IniFile& results, int kind, int foot, int perFoot)
{
    std::array<QList<QPointF>, kMax9ZoneCount> series;
    const double scale = Max9ZoneScale(kind);
    // With 40 images per foot, foot 2 reads image40 to image79, yet its points still start at x =
    // 0.
    const int first = foot == 2 ? perFoot : 0;
    for (int i = 0; i < perFoot; ++i) {
        const TMax9Raw raw = ReadZoneValues(results, kind, first + i);
        // A missing or negative value adds no point, so a curve can be shorter than perFoot; use a
        // point's x, not its place in the list, as the image number.
        for (int z = 0; z < kMax9ZoneCount; ++z)
            if (raw[std::size_t(z)] && *raw[std::size_t(z)] >= 0)
                series[std::size_t(z)].append(QPointF(i, *raw[std::size_t(z)] * scale));
    }
    return series;
}

double MobilePointScale(int boxWidth, int columns)
{
    // The library draws a cell every width / columns whole pixels.
    const int pitch = columns > 0 ? boxWidth / columns : 0;
    // Whole division matters: 300 pixels over 64 columns give 4, not 4.69. No columns, or a box
    // narrower than its columns, gives 1, so the scale is never zero.
    return pitch > 0 ? double(pitch) : 1.0;
}

TMobilePoints ReadMobilePoints(const IniFile& results, int foot, double scale)
{
    TMobilePoints out;
    const QString section = QLatin1String(kSide[foot == 2 ? 1 : 0]);
    const auto point = [&](const char* kx, const char* ky) -> std::optional<QPoint> {
        // The default -1 marks a missing key; one missing or negative coordinate leaves the whole
        // point unset.
        const int x = results.readInteger(section, QLatin1String(kx), -1);
        const int y = results.readInteger(section, QLatin1String(ky), -1);
        if (x < 0 || y < 0)
            return std::nullopt;
        return QPoint(int(std::lround(x * scale)), int(std::lround(y * scale)));
    };
    const SideKeys k = sideKeys(foot);
    out.p[0] = point("XAvt", "ligneDeb");
    out.p[1] = point(k.x1, k.y1);
    out.p[2] = point(k.x2, k.y2);
    return out;
}

bool SaveMobilePoints(IniFile& results, const std::array<TMobilePoints, 2>& feet, double scale)
{
    const double d = scale > 0 ? scale : 1.0;
    // Rounds to the nearest cell: at a scale of 4, cell 7 is read as pixel 28 and saved as 7
    // again, while a point dragged to 30 becomes cell 8 and reloads at 32.
    const auto cell = [d](int pixels) { return int(std::lround(pixels / d)); };
    results.deferSaves();
    for (int foot : {2, 1}) {
        const TMobilePoints& m = feet[std::size_t(foot - 1)];
        const QString section = QLatin1String(kSide[foot - 1]);
        const SideKeys k = sideKeys(foot);
        const auto put = [&](const std::optional<QPoint>& p, const char* kx, const char* ky) {
            // An unset point leaves the keys in the file as they are.
            if (!p)
                return;
            results.writeInteger(section, QLatin1String(kx), cell(p->x()));
            results.writeInteger(section, QLatin1String(ky), cell(p->y()));
        };
        put(m.p[1], k.x1, k.y1);
        put(m.p[2], k.x2, k.y2);
        if (m.p[0])
            results.writeInteger(section, QStringLiteral("ligneDeb"), cell(m.p[0]->y()));
    }
    return results.flush();
}

int HoverPoint(const TMobilePoints& points, QPoint mouse)
{
    // The lowest index wins where points overlap. The reach is a square: an offset of (10, 10)
    // hits, (11, 0) does not.
    for (int i = 0; i < 3; ++i) {
        const std::optional<QPoint>& p = points.p[std::size_t(i)];
        if (p && std::abs(p->x() - mouse.x()) <= 10 && std::abs(p->y() - mouse.y()) <= 10)
            return i;
    }
    return -1;
}

QPoint DraggedPoint(int index, QPoint was, QPoint mouse) { return index == 0 ? QPoint(was.x(), mouse.y()) : mouse; }

} // namespace norv::app
