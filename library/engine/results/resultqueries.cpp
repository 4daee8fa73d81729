/*
 * Answers queries about a recording: load shares, surface and pressure figures, medial zones,
 * centres of pressure and axis points. Queries that take an id have EnsureLoaded succeed before
 * they touch gAcqui; the others work on whatever gAcqui already holds. Numbers checked by
 * CheckedImage come in 1-based and leave as a 0-based index into a.Results. Figures are read from
 * those stored results or worked out in a local TResults, then brought to the host's units by the
 * gUnitFactor settings. The integer queries return 1 on success and a negative code on refusal.
 */
#include "resultqueries.h"

#include "calcresults.h"
#include "footsides.h"
#include "medialfigures.h"
#include "library/engine/recording/results.h"
#include "library/base/config.h"
#include "library/base/processors.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/recordingaccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

namespace norv::engine {

namespace lib = norv::lib;

namespace {

// Used as a divisor, hence 1 where the recording has no positive maximum.
double MaxLoad(const TAcqui& a) { return a.MaxLoadSum > 0 ? a.MaxLoadSum : 1; }

bool RectOnPlate(const TAcqui& a, int firstRow, int firstColumn, int rows, int columns)
{
    // The last row and column are summed in 64 bits, so huge arguments cannot wrap round and pass.
    // On 48 rows, 9 rows from row 40 end at 48 and fit, while 10 do not; a rectangle of no rows or
    // columns is accepted.
    return firstRow >= 1 && firstColumn >= 1 && rows >= 0 && columns >= 0 &&
           std::int64_t(firstRow) + rows - 1 <= a.Plate.NbCapY && std::int64_t(firstColumn) + columns - 1 <= a.Plate.NbCapX;
}

// The 0-based image an export reads for a 1-based number and a part (or foot) argument, after the
// image-number check, whose box names the export asking; -1 when refused.
int CheckedImage(const TAcqui& a, int n, int part, const QString& caller)
{
    if (!CheckImageNumber(a, n, caller))
        return -1;
    // Only a dynamic recording maps the number through the foot; elsewhere image 1 is simply index
    // 0.
    const int k = (a.TypeAcq == kAcqDynamic ? MapFootImage(a, n, part) : n) - 1;
    // Both the image and its result must exist, so callers can index a.Results with the answer
    // without a further check.
    return a.Image(k) && std::size_t(k) < a.Results.size() ? k : -1;
}

int ToInt(double v)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0;
    // converting it or an out-of-range value to int is undefined.
    if (!(v > std::numeric_limits<int>::min() && v < std::numeric_limits<int>::max()))
        return 0;
    return int(v);
}

} // namespace

int Repartition(std::int32_t id, int image, int part, const double* linePosition, RepartitionRecord* a,
                RepartitionRecord* b)
{
    // Either record may be null. Both are cleared before the first check, so a refused call leaves
    // zeros.
    if (a)
        *a = {};
    if (b)
        *b = {};
    if (EnsureLoaded(id) < 0)
        return -1;
    TAcqui& acqui = *gAcqui;
    const int k = CheckedImage(acqui, image, part,
                               linePosition ? QStringLiteral("NBResultRepart") : QStringLiteral("NBResultDet"));
    if (k < 0)
        return -5;
    const int rows = acqui.Plate.NbCapY;
    int split = rows / 2;
    // The position is a fraction of the plate's rows: 0.25 of 48 rows splits at 12. The clamp
    // still lets the split fall up to one plate length outside, from -48 to 96 here.
    if (linePosition)
        split = ToInt(std::nearbyint(rows * std::clamp(*linePosition, -1.0, 2.0)));
    RepartitionRecord ra;
    RepartitionRecord rb;
    TResults r(&acqui);
    r.CalcRepartition(k, part, acqui.Plate.NbCapX, rows, split, &ra, &rb);
    if (a)
        *a = ra;
    if (b)
        *b = rb;
    return 1;
}

int ImageResult(std::int32_t id, int image, int part, ResultRecord* result)
{
    *result = {};
    if (EnsureLoaded(id) < 0)
        return -1;
    TAcqui& a = *gAcqui;
    const int k = CheckedImage(a, image, part, QStringLiteral("NBResult"));
    if (k < 0)
        return -5;
    if (a.TypeAcq == kAcqWalkway)
        return -2;
    const double l = MaxLoad(a);
    const double pressure = lib::gUnitFactorPressure;
    // Stored results cover the whole image, or the mapped foot's image in a dynamic recording. A
    // single side of any other recording is therefore worked out afresh in own, leaving the stored
    // result unchanged.
    const bool temporary = a.TypeAcq != kAcqDynamic && (part == 1 || part == 2);
    TResults own(&a);
    if (temporary) {
        if (part == 1)
            own.CalcLeft(k);
        else
            own.CalcRight(k);
    }
    const TResults& r = temporary ? own : a.Results[std::size_t(k)];
    if (!r.Valid)
        return -2;
    result->Surface = float(r.Surface * double(lib::gUnitFactorArea));
    result->MaxPressure = float(r.MaxValue * double(r.WeightFactor) / l * pressure);
    // The side's fresh mean still needs the division by the maximum load and the unit factor; the
    // stored mean is passed on as it is.
    result->MeanPressure = float(temporary ? r.MeanPressure / l * pressure : r.MeanPressure);
    return 1;
}

int RegionResults(int foot, int firstRow, int firstColumn, int rows, int columns, std::vector<ResultRecord>& items)
{
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    if (!RectOnPlate(a, firstRow, firstColumn, rows, columns))
        return kOutsidePlate;
    const int n = a.NbImages;
    const double l = MaxLoad(a);
    const double pressure = lib::gUnitFactorPressure;
    TResults r(&a);
    auto item = [&](int k) {
        // A missing image adds no item, so a position in items need not match an image number.
        // Items are appended to what the vector already holds.
        if (!a.Image(k))
            return;
        r.CalcRegion(k, {firstRow, firstColumn, rows, columns});
        ResultRecord out;
        out.Surface = float(r.Surface * double(lib::gUnitFactorArea));
        out.MaxPressure = float(r.MaxPressure / l * pressure);
        // A region without load or surface skips the division and keeps the record's default mean.
        if (r.LoadSum != 0 && r.Surface != 0)
            out.MeanPressure = float(r.LoadSum * double(a.DynFactor) / r.Surface * 1000 * pressure);
        items.push_back(out);
    };
    // Foot 1 takes the first half of the images and any other value the rest: of 7 images, indices
    // 0 to 2 and 3 to 6.
    const int first = foot == 1 ? 0 : n / 2;
    const int last = foot == 1 ? n / 2 : n;
    for (int k = first; k < last; ++k)
        item(k);
    // The foot's closing item comes from the image kept after the stream, at index n or n + 1.
    item(foot == 1 ? n : n + 1);
    return 1;
}

namespace {

int CheckZoneRows(const TAcqui& a, int firstRow, int rows)
{
    // The recording's type is tested first, so a recording without zones gets kNoZones whatever
    // rows were asked for.
    if (a.TypeAcq != kAcqDynamic)
        return kNoZones;
    if (!RectOnPlate(a, firstRow, 1, rows, a.Plate.NbCapX))
        return kOutsidePlate;
    return 1;
}

} // namespace

int MedialResults(std::int32_t id, int image, int foot, int firstRow, int rows, MedialRecord* zone1, MedialRecord* zone2)
{
    if (EnsureLoaded(id) < 0)
        return -1;
    TAcqui& a = *gAcqui;
    const int k = CheckedImage(a, image, foot, QStringLiteral("NBResultMedial"));
    if (k < 0)
        return -5;
    if (const int code = CheckZoneRows(a, firstRow, rows); code < 0)
        return code;
    // The kept sides are reused from call to call, while the figures' constants are worked out
    // again for this one image; MedialSeries shares them over a whole run.
    MedialFigures(a, KeptSides(a, foot), firstRow, rows).Of(k, zone1, zone2);
    return 1;
}

int MedialSeries(std::int32_t id, int foot, int firstRow, int rows, int count, std::vector<MedialRecord>& zone1,
                 std::vector<MedialRecord>& zone2)
{
    zone1.clear();
    zone2.clear();
    if (EnsureLoaded(id) < 0)
        return -1;
    TAcqui& a = *gAcqui;
    // Image numbers are accepted up to a last one: the last asked for answers for all.
    if (count < 1 || CheckedImage(a, count, foot, QStringLiteral("NBResultMedial")) < 0)
        return -5;
    if (const int code = CheckZoneRows(a, firstRow, rows); code < 0)
        return code;
    // Sized before any thread starts: both halves then write to separate elements and no
    // reallocation can move them. Numbers without an image keep their fresh records.
    zone1.resize(std::size_t(count));
    zone2.resize(std::size_t(count));
    FootSides& sides = KeptSides(a, foot);
    const int images = std::min(a.StreamImageCount(), int(a.Results.size()));
    // Each run builds its own MedialFigures and is handed its own sides, so two runs at once share
    // neither.
    const auto run = [&](FootSides& with, int from, int to) {
        MedialFigures figures(a, with, firstRow, rows);
        for (int n = from; n <= to; ++n) {
            const int k = MapFootImage(a, n, foot) - 1;
            if (k >= 0 && k < images)
                figures.Of(k, &zone1[std::size_t(n - 1)], &zone2[std::size_t(n - 1)]);
        }
    };
    // A long series scans every cell of thousands of images: its later half is scanned on a second
    // processor, with sides of its own, while the first is scanned here.
    constexpr int kApartFrom = 1024;
    if (count < kApartFrom || lib::ProcessorsAllowed() < 2) {
        run(sides, 1, count);
        return 1;
    }
    const int half = count / 2;
    FootSides apart = sides.Apart();
    // Declared outside the block, as is apart, because the thread uses both until the jthread
    // joins at the block's end.
    std::exception_ptr failed;
    {
        std::jthread later;
        try {
            // For a count of 2001 the thread takes numbers 1001 to 2001 and the caller 1 to 1000.
            later = std::jthread([&] {
                try {
                    run(apart, half + 1, count);
                } catch (...) {
                    // An exception leaving a thread's function would end the program, so it is
                    // carried over and rethrown after the join.
                    failed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            run(sides, 1, count); // no thread to be had: the whole series here
            return 1;
        }
        run(sides, 1, half);
    }
    if (failed)
        std::rethrow_exception(failed);
    // Merging must wait for the join, since until then the thread may still be changing apart.
    sides.Merge(apart);
    return 1;
}

int ZoneExtResults(float a3, float b3, float a4, float b4, const std::array<int, 5>& rows, int zone,
                   std::vector<ResultRecord>& items)
{
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    int image;
    // Picks the one image the zones are read from: the first of a static recording, the foot's own
    // image after the stream for a dynamic one, and the image at NbImages for the other two types.
    switch (a.TypeAcq) {
    case kAcqStatic: image = 0; break;
    case kAcqDynamic: image = a.Foot == 1 ? a.NbImages : a.NbImages + 1; break;
    case kAcqPosturo:
    case kAcqCoupled: image = a.NbImages; break;
    default: return kNoZones;
    }
    if (zone < 1 || zone > 12)
        return -4;
    if (!a.Image(image))
        return -1;
    TResults r(&a);
    // Has to run before GetZoneExt, which reads the zones from the same r.
    r.CalcZoneExt(image, a.Foot, a3, b3, a4, b4, rows);
    return r.GetZoneExt(a.Foot, zone, items) < 0 ? -1 : 1;
}

int CoPCoordinates(std::int32_t id, int image, int part, double* x, double* y)
{
    if (EnsureLoaded(id) < 0)
        return -1;
    TAcqui& a = *gAcqui;
    if (a.TypeAcq == kAcqWalkway)
        return -1;
    TResultPoint p;
    TResults own(&a);
    if (a.TypeAcq == kAcqCoupled) {
        // The plate's centres stored with the platform samples: whole image, left, right.
        const int pair = part == 1 ? 1 : part == 2 ? 2 : 0;
        // Counts floats, two to a pair. With 3 pairs per sample, image 3 and part 2 give 2 * 2 * 3
        // + 4 = 16, so floats 16 and 17 are read and the samples must hold at least 72 bytes.
        const std::int64_t index = (std::int64_t(image) - 1) * 2 * a.PairsPerSample + 2 * pair;
        if (image < 1 || a.PairsPerSample < 3 || (index + 2) * 4 > a.PostSamples.size())
            return -5;
        float xy[2];
        // Copied bytewise because the sample buffer is a byte array, with no promise of float
        // alignment.
        std::memcpy(xy, a.PostSamples.constData() + index * 4, sizeof xy);
        if (a.FeetLayout == 4) {
            xy[0] = float(xy[0] + a.ColShift);
            xy[1] = float(xy[1] + a.RowShift);
        }
        p.Set(xy[0], xy[1]);
    } else {
        const int k = CheckedImage(a, image, part, QStringLiteral("NBGetCgCoord"));
        if (k < 0)
            return -5;
        if (a.TypeAcq != kAcqDynamic && (part == 1 || part == 2)) {
            if (part == 1)
                own.CalcLeft(k);
            else
                own.CalcRight(k);
            p = own.CoP;
        } else {
            p = a.Results[std::size_t(k)].CoP;
        }
    }
    // x and y are written only once a valid centre is found.
    if (!p.Valid)
        return -2;
    const double length = lib::gUnitFactorLength;
    double cx = a.Plate.ColToCm(p.Column) * length * 10;
    double cy = a.Plate.RowToCm(p.Row) * length * 10;
    if (a.TypeAcq == kAcqCoupled)
        cy = a.Plate.NbCapY * double(a.Plate.DimCapY) * 0.5 + cy + (11 - std::sqrt(160000.0 - 200.0 * 200.0) / 3) -
             a.FootPos;
    *x = cx;
    *y = cy;
    return 1;
}

bool AxisPoints(int kind, std::optional<GridPoint>& p1, std::optional<GridPoint>& p2)
{
    if (!gAcqui)
        return false;
    TAcqui& a = *gAcqui;
    int image = a.NbImages;
    if (a.TypeAcq == kAcqDynamic && a.Foot == 2)
        image = a.NbImages + 1;
    else if (a.TypeAcq == kAcqStatic)
        image = 0;
    if (image < 0 || std::size_t(image) >= a.Results.size())
        return false;
    TResults& r = a.Results[std::size_t(image)];
    // Only a static recording has its axis geometry worked out here, which overwrites the quadrant
    // and edge points in the stored result; other types use what is already there.
    if (a.TypeAcq == kAcqStatic)
        r.CalcAxisLines(image);
    if (!r.Valid)
        return false;
    const int w = a.Plate.NbCapX;
    auto set = [](std::optional<GridPoint>* p, int px, int py) { *p = GridPoint{px, py}; };
    auto rounded = [](const TResultPoint& p) { return GridPoint{ToInt(std::nearbyint(p.Column)), ToInt(std::nearbyint(p.Row))}; };
    auto horizontal = [&](int row) {
        set(&p1, 5, row);
        set(&p2, w - 5, row);
    };
    switch (kind) {
    case 2:
    case 6: {
        const int search = kind == 2 ? 1 : 2;
        const GridPoint front = rounded(r.EdgePoints[EdgeIndex(1, search, false)]);
        const GridPoint rear = rounded(r.EdgePoints[EdgeIndex(1, search, true)]);
        set(&p1, front.x, front.y);
        set(&p2, rear.x, rear.y);
        break;
    }
    case 8: {
        float a2 = 0, b2 = 0, a6 = 0, b6 = 0;
        if (r.GetAxisLine(2, &a2, &b2) < 0 || r.GetAxisLine(6, &a6, &b6) < 0)
            return false;
        const int column = a2 == a6 ? 1 : ToInt((double(b2) - b6) / (double(a6) - a2));
        set(&p1, column, ToInt(column * double(a6) + b6));
        break;
    }
    case 12: {
        int row = 47;
        // Searched from the last row upwards, so the first hit is the rearmost loaded row; k = 40
        // gives 41. Without contact the row stays 47.
        for (int k = a.Plate.NbCapY - 1; k >= 0; --k) {
            if (a.RowHasContact(image, 0, k)) {
                row = k + 1;
                break;
            }
        }
        horizontal(row);
        break;
    }
    case 13: horizontal(r.FindAxisPoints(image)); break;
    case 14: {
        // Called for the FirstRow it sets; the row it returns is not needed here.
        r.FindAxisPoints(image);
        horizontal(r.FirstRow < 0 ? 2 : r.FirstRow);
        break;
    }
    // Other kinds set neither point, yet the call still returns true, so callers must look at the
    // optionals themselves.
    default: break;
    }
    return true;
}

} // namespace norv::engine
