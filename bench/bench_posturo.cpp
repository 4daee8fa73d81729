// Loading eight posturology slots of 51.2 s at 40 Hz (2,048 samples each, with their centre of
// gravity) and computing the parameter and spectrum blocks of every slot, beside a plain read of
// the same samples.
#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "library/posturo/posturoslots.h"
#include "library/posturo/posturosway.h"
#include "library/posturo/resultposturo.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace norv;

constexpr int kSlots = 8;
constexpr int kRate = 40;
constexpr int kSamples = 2048;

// For columns that need no length. The text columns below are written out in full because they
// carry one.
db::FieldDef Field(const char* name, db::FieldType type) { return {name, type, 0}; }

bool CreatePosturoTable(const QString& folder)
{
    using T = db::FieldType;
    const db::TableDef table{"Posturo",
                             {Field("ID_Acq", T::AutoInc), Field("TypeAcq", T::Short), Field("ID_Pla", T::Integer),
                              Field("Frequence", T::Short), Field("Duree", T::Integer),
                              Field("TypePatient", T::Short), {"CodeType", T::Alpha, 20},
                              {"Situation", T::Alpha, 20}, {"Pointure", T::Alpha, 10}, {"Taille", T::Alpha, 10},
                              Field("Data", T::Blob)},
                             {},
                             {}};
    return db::createTable(db::connectionForFolder(folder), table);
}

// The directory is declared before the table because the table is built from its path. The
// constructor stores one recording per slot, and the benchmarks load them back by the ids kept
// here.
struct Fixture {
    QTemporaryDir dir;
    db::Table posturo{dir.path(), "Posturo"};
    engine::TAcqui acqui;
    std::int32_t ids[kSlots] = {};
    // Stays false when the constructor returns early, so the benchmarks can skip with an error
    // instead of working on missing recordings.
    bool ok = false;

    Fixture()
    {
        if (!CreatePosturoTable(dir.path()) || !posturo.open())
            return;
        // No header values and one pair per sample: a sample is then two 4-byte floats, which is
        // where the 8 bytes in the buffer size below come from.
        acqui.HeaderValues = 0;
        acqui.PairsPerSample = 1;
        acqui.Slots = kSlots;
        acqui.CreateSlotStreams(kSlots);
        acqui.Frequence = kRate;
        acqui.Situation = "1000000";
        acqui.Taille = 172;
        acqui.Pointure = 41;
        for (int s = 0; s < kSlots; ++s) {
            // A fresh buffer of 2048 * 8 = 16384 bytes for each slot, filled below and then saved
            // as a row of its own.
            acqui.PostSamples = QByteArray(kSamples * 8, '\0');
            // The first value swings 6 either side of 0, the second 9 either side of -20. The slot
            // number shifts the phase of the first and multiplies the frequency of the second, so
            // no two slots hold the same curve: at 40 Hz the second runs at about 0.11 Hz in slot
            // 0 and 0.43 Hz in slot 3.
            for (int i = 0; i < kSamples; ++i)
                posturo::WritePair(acqui.PostSamples, {1, 0}, i, float(6 * std::sin(i * 0.031 + s)),
                                   float(-20 + 9 * std::cos(i * 0.017 * (s + 1))));
            ids[s] = acqui.SavePosturoToTable(posturo);
        }
        // The ids start at 0, so this holds only if the last save returned a positive one.
        ok = ids[kSlots - 1] > 0;
    }
};

// The fixture is built by whichever benchmark calls first, before its timed loop starts.
Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_LoadAndCalculate(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("no Posturo table");
        return;
    }
    // Passed to LoadSlots ahead of the real ids, so that each real load follows a call with other
    // ids and not a repeat of the same ones.
    const std::int32_t none[kSlots] = {};
    float block1[posturo::kBlock1Size], block2[posturo::kBlock2Size];
    for (auto _ : state) {
        posturo::LoadSlots(f.acqui, f.posturo, none);
        posturo::LoadSlots(f.acqui, f.posturo, f.ids);
        for (int s = 0; s < kSlots; ++s) {
            // The order counts: the slot's cut part and its stored parameters are put into the
            // shared acqui before the result object is built from it. Each slot then overwrites
            // both blocks, so after the loop they hold the last slot's values.
            posturo::CopyCutPart(f.acqui, s);
            f.acqui.LoadPosturoParams(f.ids[s], f.posturo);
            posturo::TResultPosturo r(f.acqui);
            r.Frequency = kRate;
            r.PlaceFeet(1);
            r.SampleCount = kSamples;
            r.CalcParameters(true, false, block1);
            r.CalcSpectrum(posturo::kPlatformSeries, block2);
            r.CalcParameters(false, true, block1);
        }
        benchmark::DoNotOptimize(block1);
        benchmark::DoNotOptimize(block2);
    }
    // Items are samples, 8 * 2048 = 16384 a pass, counted the same way in both benchmarks so that
    // their rates can be compared.
    state.SetItemsProcessed(state.iterations() * kSlots * kSamples);
}
BENCHMARK(BM_LoadAndCalculate)->Unit(benchmark::kMillisecond);

// The same samples' bytes read once, a word at a time.
void BM_PlainRead(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("no Posturo table");
        return;
    }
    // Loaded once before the loop, which fills the raw buffers read below and leaves only the
    // memory read in the timing.
    posturo::LoadSlots(f.acqui, f.posturo, f.ids);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int s = 0; s < kSlots; ++s) {
            const QByteArray& raw = *f.acqui.PostRaw[std::size_t(s)];
            sum += bench::ReadWide(raw.constData(), std::size_t(raw.size()));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSlots * kSamples);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No window is shown, so the core application is enough; it has to exist before the fixture
    // opens its database through Qt.
    QCoreApplication app(argc, argv);
    return norv::bench::RunWithRatios(argc, argv, {{"BM_LoadAndCalculate", "BM_PlainRead"}});
}
