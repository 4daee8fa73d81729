// The exported functions of the posturology results: the slots and their cut, the parameter and
// spectrum blocks, the graph curves, and the trace statistics of pressure-plate recordings.
#include "library/face/norvbox.h"
#include "library/base/exportboundary.h"

#include "hostlist.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/posturo/posturographs.h"
#include "library/posturo/posturoslots.h"
#include "library/posturo/posturotrace.h"
#include "library/posturo/resultposturo.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <optional>
#include <vector>

using namespace norv;
using namespace norv::engine;
using namespace norv::posturo;

namespace {

constexpr int32_t kInternalError = -10;
// NBLoadDataPost also returns -2 for a value out of range; there the log line tells the two cases
// apart.
constexpr int32_t kNoSlot = -2;
constexpr int32_t kBufferTooSmall = -3;

// The working series of the slot holding `id`, cut, with its record's parameters and the feet
// placed for `ref`; empty when no slot holds it.
std::optional<TResultPosturo> Prepare(TAcqui& a, int32_t id, int ref)
{
    const int slot = SlotOf(a, id);
    if (slot < 0)
        return std::nullopt;
    // The later steps work on a.PostSamples, which is shared by the whole recording object:
    // preparing another slot replaces the series, so a result must be used before the next
    // Prepare.
    CopyCutPart(a, slot);
    if (lib::gMain)
        a.LoadPosturoParams(id, lib::gMain->TPosturo);
    std::optional<TResultPosturo> r(std::in_place, a);
    // A slot without a positive rate of its own keeps the frequency the constructor gave.
    if (a.PostRates[std::size_t(slot)] > 0)
        r->Frequency = a.PostRates[std::size_t(slot)];
    r->PlaceFeet(ref);
    // Reference 4 also follows the row shift: with RowShift 3 and DimCapY 8, YRef moves by 24. It
    // has to come after PlaceFeet, which is given the same reference.
    if (ref == 4)
        r->YRef += a.RowShift * a.Plate.DimCapY;
    r->SampleCount = int(r->Layout().SampleCount(a.PostSamples));
    return r;
}

// An empty series fits even a null buffer, which lets a graph with a single curve pass null for
// the other. The sign is tested before the cast, since a negative size would become a huge
// unsigned one. For example, 16 histogram counts of two bytes need 32 bytes.
template <typename T>
bool Fits(const NBBuffer* b, std::size_t count)
{
    return count == 0 || (b && b->data && b->size >= 0 && std::size_t(b->size) >= count * sizeof(T));
}

// Does no checking of its own: Fits must have accepted the same buffer and count.
template <typename T>
void Put(NBBuffer* b, const std::vector<T>& values)
{
    if (!values.empty())
        std::memcpy(b->data, values.data(), values.size() * sizeof(T));
}

// The first values that fit in the buffer.
void PutFirst(NBBuffer* b, const std::vector<float>& values)
{
    if (!b || !b->data || b->size <= 0 || values.empty())
        return;
    // Whole floats only: a buffer of 10 bytes receives 2 values. The host is not told that the
    // curve was shortened.
    const std::size_t n = std::min(values.size(), std::size_t(b->size) / sizeof(float));
    std::memcpy(b->data, values.data(), n * sizeof(float));
}

std::vector<float> Floats(const std::vector<double>& v)
{
    return std::vector<float>(v.begin(), v.end());
}

// Both curves of a graph kind, or the code of what stopped it.
int32_t FillGraph(TResultPosturo& r, int graph, NBBuffer* s1, NBBuffer* s2)
{
    // A graph kind fills either the float pair or the histogram pair, and the vectors left empty
    // write nothing. Graph 5 therefore leaves the second buffer untouched, and an unknown kind
    // returns 1 with both untouched.
    std::vector<float> f1, f2;
    std::vector<std::uint16_t> h1, h2;
    const int kind = graph == 7 || graph == 8 ? kGravitySeries : kPlatformSeries;
    const Series s = r.Load(kind);
    double mx = 0, my = 0;
    r.Means(s, &mx, &my);
    switch (graph) {
    case 0:
    case 7: f1 = Floats(s.x); f2 = Floats(s.y); break;
    case 1: h1 = Histogram(s.x, 0); h2 = Histogram(s.y, 0); break;
    case 6: h1 = Histogram(s.x, mx); h2 = Histogram(s.y, my); break;
    case 2: DirectionRose(s.x, s.y, mx, my, f1, f2); break;
    case 3:
    case 8:
        f1 = r.CalcFrequencies(gFftMode, kind, 0, gFftTaper);
        f2 = r.CalcFrequencies(gFftMode, kind, 1, gFftTaper);
        break;
    case 4: f1 = AutoCorrelation(s.x); f2 = AutoCorrelation(s.y); break;
    case 5: f1 = CrossCorrelation(s.x, s.y); break;
    default: return 1;
    }
    // Both histograms are checked before either is copied, so a second buffer that is too small
    // leaves the first one unchanged.
    if (!Fits<std::uint16_t>(s1, h1.size()) || !Fits<std::uint16_t>(s2, h2.size()))
        return kBufferTooSmall;
    // A curve gets as many values as its caller made room for: a coupled capture's count comes
    // from its foot images and can fall a sample or two short of the platform's series.
    PutFirst(s1, f1);
    PutFirst(s2, f2);
    Put(s1, h1);
    Put(s2, h2);
    return 1;
}

// The trace statistics of the loaded recording, in the host's units.
TraceStatistics LoadedTrace()
{
    // Callers must have had EnsureLoaded succeed first, since gAcqui is used here without a check.
    return CalcTraceStatistics(TracePoints(*gAcqui), gAcqui->MsPerImage, TraceAreaScale());
}

} // namespace

extern "C" {

int32_t NBLoadMultiPost(const int32_t* ids)
{
    return lib::Guarded([&]() -> int32_t {
        if (!ids || !gAcqui || !lib::gMain)
            return -1;
        return LoadSlots(*gAcqui, lib::gMain->TPosturo, ids);
    }, kInternalError);
}

void NBSetFilterPost(const int32_t* ids, uint8_t kind)
{
    lib::GuardedVoid([&] {
        if (ids && gAcqui && lib::gMain)
            FilterSlots(*gAcqui, lib::gMain->TPosturo, ids, kind);
    });
}

int32_t NBCutPosturo(float start, float end)
{
    return lib::Guarded([&] { return int32_t(CutPosturo(start, end)); }, kInternalError);
}

// The choice stays in globals that NBGraphPost hands to CalcFrequencies for graphs 3 and 8, so it
// must be set before those calls and holds until the next change.
void NBSetParamFFT(uint8_t mode, uint8_t window)
{
    gFftMode = mode;
    gFftTaper = window;
}

// Id 0 is refused with -1. The host's blocks must have room for kBlock1Size and kBlock2Size
// floats, as no size is passed; either may be null.
int32_t NBCalculPost(int32_t id, uint8_t ref, float* block1, float* block2)
{
    return lib::Guarded([&]() -> int32_t {
        if (id == 0 || !gAcqui)
            return -1;
        auto r = Prepare(*gAcqui, id, ref);
        if (!r)
            return kNoSlot;
        // Results are gathered in zeroed local blocks and copied at the end, so an exception
        // halfway leaves the host's memory as it was. The second parameter pass adds to the same
        // b1, and is skipped when cgOn is off.
        float b1[kBlock1Size] = {};
        float b2[kBlock2Size] = {};
        r->CalcParameters(true, false, b1);
        r->CalcSpectrum(kPlatformSeries, b2);
        if (lib::gSettings.cgOn)
            r->CalcParameters(false, true, b1);
        if (block1)
            std::memcpy(block1, b1, sizeof b1);
        if (block2)
            std::memcpy(block2, b2, sizeof b2);
        return 1;
    }, kInternalError);
}

int32_t NBGraphPost(int32_t id, uint8_t graph, uint8_t ref, NBBuffer* stream1, NBBuffer* stream2)
{
    return lib::Guarded([&]() -> int32_t {
        if (id == 0 || !gAcqui)
            return -1;
        auto r = Prepare(*gAcqui, id, ref);
        if (!r)
            return kNoSlot;
        return FillGraph(*r, graph, stream1, stream2);
    }, kInternalError);
}

// Works on the whole slot, not on the cut that NBGraphPost and NBCalculPost use. Success is 0
// here, not 1. With a null `dest` the samples are only checked.
int32_t NBLoadDataPost(int32_t id, void* dest, int32_t size)
{
    return lib::Guarded([&]() -> int32_t {
        if (!gAcqui)
            return -1;
        TAcqui& a = *gAcqui;
        const int slot = SlotOf(a, id);
        if (slot < 0)
            return kNoSlot;
        CopyWholeSlot(a, slot);
        const SampleLayout layout{a.PairsPerSample, a.HeaderValues};
        const qsizetype n = layout.SampleCount(a.PostSamples);
        for (qsizetype i = 0; i < n; ++i) {
            float x, y;
            ReadPair(a.PostSamples, layout, i, &x, &y);
            // Written as negated comparisons so that NaN is rejected as well: 1000 passes, 1000.5
            // and NaN do not. One bad pair ends the call before anything is copied.
            if (!(std::fabs(x) <= 1000) || !(std::fabs(y) <= 1000)) {
                lib::LogLine(QString("Erreur NBLoadDataPost : %1 %2 %3").arg(i).arg(x).arg(y));
                return -2;
            }
        }
        if (dest) {
            const qsizetype bytes = n * layout.SampleBytes();
            if (size < 0 || qsizetype(size) < bytes)
                return kBufferTooSmall;
            std::memcpy(dest, a.PostSamples.constData(), std::size_t(bytes));
        }
        return 0;
    }, kInternalError);
}

// Goes through the recording that EnsureLoaded makes current, not through the slots. `out` must
// have room for the full values array, since no size is passed.
int32_t NBResultPost(int32_t id, float* out)
{
    return lib::Guarded([&]() -> int32_t {
        if (EnsureLoaded(id) < 0)
            return -1;
        const TraceStatistics t = LoadedTrace();
        if (out)
            std::memcpy(out, t.values.data(), sizeof t.values);
        return 1;
    }, kInternalError);
}

int32_t NBInstabilitePost(int32_t id, NBBuffer* stream)
{
    return lib::Guarded([&]() -> int32_t {
        if (EnsureLoaded(id) < 0)
            return -1;
        if (gAcqui->TypeAcq != kAcqPosturo)
            return -5;
        const TraceStatistics t = LoadedTrace();
        std::vector<float> values;
        // Stops at NbImages values: with 120 statistics and 100 images the host gets 100, each
        // scaled to its length unit. Unlike the float curves of NBGraphPost, a buffer too small
        // for them is refused, not filled in part.
        for (double v : t.instability)
            if (values.size() < gAcqui->NbImages)
                values.push_back(float(v * lib::gUnitFactorLength));
        if (!Fits<float>(stream, values.size()))
            return kBufferTooSmall;
        Put(stream, values);
        return 1;
    }, kInternalError);
}

// Appends one float at a time to the host's list. A kind other than 1, 2 or 3 appends nothing and
// still returns 1.
int32_t NBGetPosturoCurve(int32_t id, int32_t kind, NBList* list)
{
    return lib::Guarded([&]() -> int32_t {
        if (EnsureLoaded(id) < 0)
            return -1;
        const TAcqui& a = *gAcqui;
        const double length = lib::gUnitFactorLength;
        // The smaller count keeps the loop inside Results when the recording announces more images
        // than it has results.
        const int n = std::min<int>(a.NbImages, int(a.Results.size()));
        const auto add = [&](double v) {
            const float cell = float(v);
            AppendToHostList(list, &cell, sizeof cell);
        };
        if (kind == 1 || kind == 2) {
            // The conditional yields a temporary copy whose life the reference extends, so an
            // empty Results is harmless here.
            const auto& first = a.Results.empty() ? TResultPoint{} : a.Results[0].CoP;
            for (int i = 0; i < n; ++i) {
                const auto& p = a.Results[std::size_t(i)].CoP;
                // Displacement from the first point, which is therefore 0. Rows are subtracted the
                // other way round, so a falling row number gives a positive value: from row 20 to
                // row 18 the curve reads 200 - 180 = 20, times the length factor.
                add(kind == 1 ? (10.0 * p.Column - 10.0 * first.Column) * length
                              : (10.0 * first.Row - 10.0 * p.Row) * length);
            }
        } else if (kind == 3) {
            const TraceStatistics t = LoadedTrace();
            for (double v : t.instability)
                add(v * length);
        }
        return 1;
    }, kInternalError);
}

} // extern "C"
