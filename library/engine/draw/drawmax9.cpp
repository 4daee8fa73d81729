/*
 * Paints the maximum image of one foot, split into zones, on a device context and writes figures
 * for each image and the foot's landmarks to an ini file. CalcMax9 checks the request and finds
 * the column shift; DrawMax9 then builds a TCushion on the shifted maximum image. That object
 * carries results from step to step, so CalcGaitLine has to succeed before the zones are split or
 * the landmarks read. The zone map, indexed by row * columns + column, serves both the painting
 * and the figures, so the images have to be shifted by the same amount as the maximum image.
 */
#include "drawmax9.h"

#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/cushion.h"
#include "library/engine/results/footindices.h"
#include "platform/ini/inifile.h"
#include "platform/paint/drawtarget.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace norv::engine {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

struct ZoneMax {
    // -1 marks a zone in which no cell was met; even a cell of value 0 replaces it.
    int Value = -1;
    int Row = 0;
    int Column = 0;
};

// Each value is followed by a comma, the last one included.
QString TenValues(const std::array<std::int64_t, kMax9Zones>& values)
{
    QString out;
    for (std::int64_t v : values)
        out += QString::number(v) + QLatin1Char(',');
    return out;
}

// Per image of the foot: cells, pressure sum and impulse of each zone.
void WriteImageFigures(const TAcqui& a, int foot, int shift, const std::vector<std::uint8_t>& zones, IniFile& out)
{
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    const int half = a.NbImages / 2;
    // With 20 images foot 1 has indices 0 to 9 and foot 2 has 10 to 19.
    const int first = foot == 1 ? 0 : half;
    // Lives outside the image loop because it carries each zone's loaded time from one image to
    // the next.
    std::array<double, kMax9Zones> time{};
    for (int k = first; k < first + half; ++k) {
        const std::uint8_t* src = a.Image(k);
        if (!src)
            break;
        const std::vector<std::uint8_t> image = ShiftedColumns(src, w, h, shift);
        // An image without a result gets weight 0: its cells are still counted, but pressure and
        // impulse come out as 0.
        const double weight = std::size_t(k) < a.Results.size() ? a.Results[std::size_t(k)].WeightFactor : 0.0;
        // DrawMax9 has already refused a MaxLoadSum of 0, which would be the divisor here.
        const double factor = weight / a.MaxLoadSum * lib::gUnitFactorPressure;
        std::array<std::int64_t, kMax9Zones> cells{};
        std::array<std::int64_t, kMax9Zones> pressure{};
        for (int i = 0; i < w * h; ++i) {
            const std::uint8_t z = zones[std::size_t(i)];
            // The comparison with kMax9Zones also keeps z within the arrays.
            if (z < kMax9Zones && image[std::size_t(i)] > 0) {
                ++cells[z];
                // Rounded cell by cell before adding, so three cells of 0.4 add up to 0, not 1.
                pressure[z] += Round(image[std::size_t(i)] * factor);
            }
        }
        std::array<std::int64_t, kMax9Zones> impulse{};
        for (int z = 0; z < kMax9Zones; ++z) {
            // Time grows while the zone is loaded and starts again at 0 once it is empty. At 10 ms
            // per image, three loaded images give 10, 20 and 30, so a pressure of 50 in the third
            // makes an impulse of 1500.
            time[std::size_t(z)] = cells[std::size_t(z)] ? time[std::size_t(z)] + a.MsPerImage : 0.0;
            impulse[std::size_t(z)] = std::llround(double(pressure[std::size_t(z)]) * time[std::size_t(z)]);
        }
        // Named by the index in the whole recording, so the sections of the two feet do not
        // collide in one file.
        const QString section = QStringLiteral("Image") + QString::number(k);
        out.writeString(section, QStringLiteral("nbCpt"), TenValues(cells));
        out.writeString(section, QStringLiteral("pression"), TenValues(pressure));
        out.writeString(section, QStringLiteral("impulse"), TenValues(impulse));
    }
}

void WriteLandmarks(const TCushion& c, int foot, int mode, IniFile& out)
{
    const int i = foot - 1;
    // Mode 2 has sections of its own, so its landmarks do not overwrite those of the other modes.
    const QString section = QLatin1String(foot == 1 ? "Gauche" : "Droit") + QLatin1String(mode == 2 ? "_2" : "");
    const auto put = [&](const char* key, double v) { out.writeInteger(section, QLatin1String(key), Round(v)); };
    // Keeps a value the section already has: for these keys the first run on a results file
    // decides, while put replaces the value on each run.
    const auto once = [&](const char* key, double v) {
        if (!out.valueExists(section, QLatin1String(key)))
            put(key, v);
    };
    put("Xavt", c.ForefootCentre[i].Column);
    put("Yavt", c.ForefootCentre[i].Row);
    put("Xarr", c.HeelCentre[i].Column);
    put("Yarr", c.HeelCentre[i].Row);
    put("Xattaq", c.AttackPoint[i].Column);
    put("Yattaq", c.AttackPoint[i].Row);
    once("ligneDeb", c.FootFirstRow[i]);
    once("Xext", c.OuterPoint[i].Column);
    once("Yext", c.OuterPoint[i].Row);
    once("Xint", c.InnerPoint[i].Column);
    once("Yint", c.InnerPoint[i].Row);
    put("nbPoints", c.PointCount);
}

void DrawAxes(QPainter& p, const TCushion& c, int foot, int w, int sx, int sy)
{
    const int i = foot - 1;
    const auto at = [&](double column, double row) { return QPointF(column * sx, row * sy); };
    // Draws row = A * column + B across the full width: with A 0.5, B 10 and 48 columns it runs
    // from row 10 to row 34.
    const auto line = [&](const CushionLine& l) { p.drawLine(at(0, l.B), at(w, l.A * w + l.B)); };
    p.setPen(QPen(QColor(128, 0, 128), 3));
    line(c.AxisLine);
    p.drawLine(at(c.OuterPoint[i].Column, c.OuterPoint[i].Row), at(c.InnerPoint[i].Column, c.InnerPoint[i].Row));
    for (const CushionLine& l : c.PerpLines)
        line(l);
    for (const CushionLine& l : c.StripLines)
        line(l);
    p.setPen(QPen(Qt::white, 3));
    // Each centre gets a cross reaching one cell each way, drawn last so that it lies over the
    // lines.
    for (const TResultPoint& m : {c.ForefootCentre[i], c.HeelCentre[i]}) {
        const QPointF centre = at(m.Column, m.Row);
        p.drawLine(centre - QPointF(sx, 0), centre + QPointF(sx, 0));
        p.drawLine(centre - QPointF(0, sy), centre + QPointF(0, sy));
    }
}

int DrawMax9(const TAcqui& a, int mode, int foot, int shift, paint::Canvas& canvas, const QString& resultsPath)
{
    const IniFile settings(lib::resolvePath(lib::gDataPath, QStringLiteral("norvbox.ini")));
    const bool axe = settings.readInteger(QStringLiteral("Max9"), QStringLiteral("axe"), 0) == 1;
    const bool maxZone = settings.readInteger(QStringLiteral("Max9"), QStringLiteral("maxzone"), 0) == 1;
    QPainter* p = canvas.painter();
    if (!p)
        return 0;
    // The picture fills the clipping area when one is set, otherwise the painter's whole window.
    const QRect clip = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : p->window();
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    // Whole pixels per cell: 500 pixels over 48 columns give 10 and leave 20 unused. An area
    // smaller than the grid gives 0 and is refused below.
    const int sx = w > 0 ? clip.width() / w : 0;
    const int sy = h > 0 ? clip.height() / h : 0;
    if (sx == 0 || sy == 0) {
        lib::DebugOut(QStringLiteral("DrawMax9- tailleX=0"));
        return 0;
    }
    if (a.MaxLoadSum == 0) {
        lib::DebugOut(QStringLiteral("DrawMax9- somMax=0"));
        return 0;
    }
    lib::DebugOut(QStringLiteral("step 1 - coté ") + QString::number(foot - 1));
    // The maximum images follow the numbered ones, foot 1 at index NbImages and foot 2 right after
    // it.
    const std::vector<std::uint8_t> max = ShiftedColumns(a.Image(a.NbImages + foot - 1), w, h, shift);
    TCushion cushion(max.data(), w, h, a.Pointure);
    if (!cushion.CalcGaitLine(foot)) {
        lib::DebugOut(QStringLiteral("DrawMax9 : erreur calcul axe meca"));
        return 0;
    }
    const int i = foot - 1;
    const int clipRight = clip.left() + clip.width();
    const int clipBottom = clip.top() + clip.height();
    p->setPen(Qt::white);
    // The text stands near the bottom, at the left for foot 1 and at the right for foot 2.
    const QPoint textAt(foot == 1 ? 25 : clipRight - 200, clipBottom - 30);
    p->drawText(QRect(textAt, QSize(400, 40)), Qt::AlignLeft | Qt::AlignTop,
                QString::asprintf("Foot length  %3.f mm",
                                  (cushion.FootLastRow[i] - cushion.FootFirstRow[i] + 1) * double(a.Plate.DimCapX)));

    // Modes 1 and 2 have no zone split of their own: their map stays empty.
    std::vector<std::uint8_t> zones(std::size_t(w * h), kNoZone);
    if (mode != 1 && mode != 2 && !cushion.SegmentMax9(foot, zones.data())) {
        lib::DebugOut(QStringLiteral(" erreur calcul découpage "));
        return 0;
    }
    std::array<ZoneMax, kMax9Zones> highest{};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const std::uint8_t z = zones[std::size_t(r * w + c)];
            if (z == kNoZone)
                continue;
            if (z >= kMax9Zones) {
                lib::DebugOut(QStringLiteral(" err no zone ") + QString::number(z));
                continue;
            }
            const QColor colour = Max9ZoneColour(z);
            p->setPen(colour);
            p->setBrush(colour);
            p->drawEllipse(QRect(c * sx, r * sy, sx, sy));
            const std::uint8_t v = max[std::size_t(r * w + c)];
            // The strict comparison keeps the first cell in row order when several share the
            // highest value.
            if (v > highest[z].Value)
                highest[z] = {v, r, c};
        }

    IniFile results(resultsPath.isEmpty() ? lib::gDataPath + QLatin1String("tmpResult.ini") : resultsPath);
    // The many writes below are held back and go out together at the flush.
    results.deferSaves();
    WriteImageFigures(a, foot, shift, zones, results);
    // Painted in a pass of its own after the zones, so that no zone ellipse covers a marker.
    if (maxZone) {
        p->setPen(QColor(255, 255, 0));
        p->setBrush(Qt::black);
        for (const ZoneMax& m : highest)
            if (m.Value >= 0)
                p->drawEllipse(QRect(m.Column * sx, m.Row * sy, sx, sy));
    }
    WriteLandmarks(cushion, foot, mode, results);
    results.flush();
    if (axe)
        DrawAxes(*p, cushion, foot, w, sx, sy);
    return 1;
}

} // namespace

QColor Max9ZoneColour(int zone)
{
    static const QColor colours[kMax9Zones] = {{255, 149, 2}, {255, 0, 0},   {0, 255, 0},   {128, 128, 0},
                                               {0, 128, 0},   {0, 255, 255}, {6, 202, 240}, {0, 0, 255},
                                               {255, 0, 255}, {128, 0, 128}};
    // A number outside the table gives an invalid QColor instead of reading past its end.
    return zone >= 0 && zone < kMax9Zones ? colours[zone] : QColor();
}

// Returns 1 when drawn, -1 without a valid recording id, -3 for an unsuitable kind or foot, and 0
// when the context or a calculation fails.
int CalcMax9(const TAcqui& a, int mode, int foot, std::int32_t dc, const QString& resultsPath)
{
    if (a.ID_Acq <= 0)
        return -1;
    if (a.TypeAcq != kAcqDynamic && a.TypeAcq != kAcqPosturo)
        return -3;
    // A posturology recording has one maximum image: foot 2 has none to read.
    if (foot < 1 || foot > TAcqui::MaxImageCount(a.TypeAcq) || !a.Image(a.NbImages + foot - 1))
        return -3;
    // Only dynamic recordings are shifted; a posturology image is used in place.
    const int shift = a.TypeAcq == kAcqDynamic ? FindFootStart(a, foot) : 0;
    paint::Canvas canvas = paint::Canvas::ofContext(dc);
    if (!canvas)
        return 0;
    return DrawMax9(a, mode, foot, shift, canvas, resultsPath);
}

} // namespace norv::engine
