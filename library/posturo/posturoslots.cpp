/*
 * Keeps the recording object's posturology slots in step with a list of identifiers and cuts the
 * working series from them. LoadSlots reads only slots whose identifier differs, while FilterSlots
 * reads each one again before filtering. CutPosturo stores the cut points in globals, in seconds,
 * and CopyCutPart later turns them into sample ranges using the slot's own rate.
 */
#include "posturoslots.h"

#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/run/acqrunview.h"
#include "platform/db/table.h"
#include "posturofilter.h"
#include "posturosway.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace norv::posturo {

namespace {

SampleLayout LayoutOf(const engine::TAcqui& a) { return {a.PairsPerSample, a.HeaderValues}; }

// Limits the stored count so that loops over the slots stay within kPostSlotMax.
int SlotCount(const engine::TAcqui& a) { return std::clamp(a.Slots, 0, engine::kPostSlotMax); }

// Clears the contents but keeps the buffers allocated; the identifier 0 is what marks the slot as
// empty.
void EmptySlot(engine::TAcqui& a, int k)
{
    a.PostIds[std::size_t(k)] = 0;
    a.PostRates[std::size_t(k)] = 0;
    if (a.PostRaw[std::size_t(k)])
        a.PostRaw[std::size_t(k)]->clear();
    if (a.PostCurves[std::size_t(k)])
        a.PostCurves[std::size_t(k)]->clear();
}

void LoadFailed() { engine::ClearView(lib::gDrawWnd, engine::gDrawRect); }

} // namespace

void ConvertSeries(const engine::TAcqui& acqui, const QByteArray& series, QByteArray& curves, double height,
                   int frequency)
{
    // CalcSway does not resize curves, so the caller has to size it beforehand. Its result is
    // dropped: on refusal the curves stay as they were passed in.
    CalcSway(series, curves, LayoutOf(acqui), height, frequency);
}

int SlotOf(const engine::TAcqui& acqui, std::int32_t id)
{
    // 0 marks empty slots, so searching for it would match one of them.
    if (id == 0)
        return -1;
    for (int k = 0; k < SlotCount(acqui); ++k)
        if (acqui.PostIds[std::size_t(k)] == id && acqui.PostRaw[std::size_t(k)])
            return k;
    return -1;
}

int LoadSlots(engine::TAcqui& acqui, db::Table& posturo, const std::int32_t* ids)
{
    for (int k = 0; k < SlotCount(acqui); ++k) {
        const std::int32_t id = ids[k];
        // An identifier already in place is not read again, so a slot changed by FilterSlots stays
        // filtered. ids must hold one entry per slot.
        if (id == acqui.PostIds[std::size_t(k)])
            continue;
        if (id == 0) {
            EmptySlot(acqui, k);
        } else if (acqui.LoadPosturo(id, posturo, k + 1) < 0) {
            LoadFailed();
            return -1;
        }
    }
    return 1;
}

void FilterSlots(engine::TAcqui& acqui, db::Table& posturo, const std::int32_t* ids, int kind)
{
    for (int k = 0; k < SlotCount(acqui); ++k) {
        const std::int32_t id = ids[k];
        if (id == 0) {
            EmptySlot(acqui, k);
            continue;
        }
        // Read again even when the identifier is unchanged, because filtering works in place and a
        // second pass would otherwise filter filtered data. LoadPosturo takes slot numbers from 1.
        if (acqui.LoadPosturo(id, posturo, k + 1) < 0) {
            LoadFailed();
            return;
        }
        // Any other kind just restores the stored series. A rate without a table also leaves it
        // unfiltered, as the result is not checked.
        if (kind == kFilterLowPass || kind == kFilterHighPass)
            FilterSeries(*acqui.PostRaw[std::size_t(k)], LayoutOf(acqui), kind, acqui.PostRates[std::size_t(k)]);
    }
}

int CutPosturo(float start, float end)
{
    // Drops the fraction, takes NaN and infinity as 0, and limits the value so that it fits an
    // int.
    const auto whole = [](float v) {
        if (!std::isfinite(v))
            return 0;
        return int(std::clamp<double>(std::trunc(v), -1e9, 1e9));
    };
    lib::gCutStart = std::max(0, whole(start));
    lib::gCutEnd = whole(end);
    // Accepts the points in either order: 12.9 and 5.2 become 5 and 12.
    if (lib::gCutEnd < lib::gCutStart)
        std::swap(lib::gCutStart, lib::gCutEnd);
    return lib::gCutEnd;
}

void CopyCutPart(engine::TAcqui& acqui, int slot)
{
    const SampleLayout layout = LayoutOf(acqui);
    // The slot must have been loaded; the pointer is not tested.
    const QByteArray& raw = *acqui.PostRaw[std::size_t(slot)];
    const qsizetype total = layout.SampleCount(raw);
    const qsizetype rate = acqui.PostRates[std::size_t(slot)];
    qsizetype first = 0, count = total;
    if (lib::gCutEnd != lib::gCutStart) {
        // Seconds times rate gives samples: a cut from 5 to 12 s at 40 Hz starts at sample 200 and
        // takes 280. If the series has only 400 samples, 200 are taken.
        first = std::clamp<qsizetype>(qsizetype(lib::gCutStart) * rate, 0, total);
        count = std::clamp<qsizetype>(qsizetype(lib::gCutEnd - lib::gCutStart) * rate, 0, total - first);
    }
    const qsizetype bytes = layout.SampleBytes();
    acqui.PostSamples = raw.mid(first * bytes, count * bytes);
    const QByteArray* curves = acqui.PostCurves[std::size_t(slot)].get();
    acqui.ForceSamples = curves ? curves->mid(first * bytes, count * bytes) : QByteArray();
    // Missing curves are filled with zero bytes, so ForceSamples is never shorter than
    // PostSamples.
    if (acqui.ForceSamples.size() < acqui.PostSamples.size())
        acqui.ForceSamples.resize(acqui.PostSamples.size(), '\0');
}

// Leaves ForceSamples alone; the slot must be loaded here too.
void CopyWholeSlot(engine::TAcqui& acqui, int slot) { acqui.PostSamples = *acqui.PostRaw[std::size_t(slot)]; }

} // namespace norv::posturo
