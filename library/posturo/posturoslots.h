#pragma once
// The posturology slots of the recording object and the working series cut from them: loading
// and emptying slots from Posturo.db, filtering them, the cut points, and the copy of a slot's cut
// part into PostSamples (platform series) and ForceSamples (its centre of gravity).
#include <QByteArray>
#include <cstdint>

namespace norv::db {
class Table;
}
namespace norv::engine {
class TAcqui;
}

namespace norv::posturo {

// Slot index (0-based) holding `id`, or -1.
int SlotOf(const engine::TAcqui& acqui, std::int32_t id);
// Loads every slot whose identifier changed (0 empties it): 1, or -1 at the first load that
// fails (the slots before it are loaded, the drawing target cleared).
int LoadSlots(engine::TAcqui& acqui, db::Table& posturo, const std::int32_t* ids);
// Reloads every slot (0 empties it), then filters the loaded ones with `kind`; stops at a load that
// fails, clearing the drawing target.
void FilterSlots(engine::TAcqui& acqui, db::Table& posturo, const std::int32_t* ids, int kind);
// Sets gCutStart and gCutEnd (whole seconds, ordered, the start at least 0); gCutEnd.
int CutPosturo(float start, float end);
// Copies the cut part of slot `slot` (0-based) into PostSamples and ForceSamples. The cut is
// clamped to the series; equal cut points take it whole.
void CopyCutPart(engine::TAcqui& acqui, int slot);
// The whole stored series of slot `slot` into PostSamples.
void CopyWholeSlot(engine::TAcqui& acqui, int slot);
// A stored series converted into its curves, for a patient `height` metres tall sampled at
// `frequency` Hz (StorageHooks::ConvertSeries).
void ConvertSeries(const engine::TAcqui& acqui, const QByteArray& series, QByteArray& curves, double height,
                   int frequency);

} // namespace norv::posturo
