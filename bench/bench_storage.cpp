// Storing and reloading a dynamic recording (500 to 8,000 images of 48 x 48 or 64 x 64 with sensor
// noise, deflated), beside the library's deflate and inflate alone on the same bytes, so that the
// database's share of the time shows; and the reload a user meets, beside the library's own
// inflate of the same blob (the fastest a caller has): another recording than
// the last, so that the scratch table of the feet is rewritten, with the library's hooks as it
// installs them (per-image results on).
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/storage.h"
#include "library/engine/storage/storageblob.h"
#include "library/face/hooks.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "ratios.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

using namespace norv;

// Plate types of the catalogue rows the benchmark makes, by side.
int PlateOf(int side) { return side == 48 ? 9 : 14; }

db::FieldDef Field(const char* name, db::FieldType type) { return {name, type, 0}; }

// The columns the storage reads and writes.
bool CreateTables(const QString& folder)
{
    using T = db::FieldType;
    QSqlDatabase d = db::connectionForFolder(folder);
    QList<db::FieldDef> data{Field("ID_Acq", T::AutoInc), Field("TypeAcq", T::Short), Field("NbImages", T::Short),
                             Field("Frequence", T::Short), Field("DimImage", T::Short), Field("ID_Pla", T::Integer),
                             Field("Poids", T::Float), Field("Data", T::Blob), Field("VP", T::Integer)};
    for (const char* m : {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "Zipped"})
        data << Field(m, T::Integer);
    const db::TableDef tables[] = {
        {"Data", data, {}, {}},
        {"Plates",
         {Field("ID_Pla", T::AutoInc), {"Name", T::Alpha, 20}, Field("ValMax", T::Short), Field("NbCapX", T::Short),
          Field("NbCapY", T::Short), Field("DimCapX", T::Float), Field("DimCapY", T::Float)},
         {},
         {}},
        {"TmpStep",
         {Field("ID_Acq", T::AutoInc), Field("NbImages", T::Integer), Field("Pied", T::Integer),
          Field("Data", T::Blob)},
         {},
         {}},
    };
    for (const auto& t : tables)
        if (!db::createTable(d, t))
            return false;
    db::Table plates(folder, "Plates");
    if (!plates.open())
        return false;
    for (int side : {48, 64}) {
        if (!plates.append())
            return false;
        plates.setValue("ID_Pla", PlateOf(side));
        plates.setValue("Name", side == 48 ? "VHM48SNX" : "VHM64PCB");
        plates.setValue("ValMax", 255);
        plates.setValue("NbCapX", side);
        plates.setValue("NbCapY", side);
        plates.setValue("DimCapX", 7.81);
        plates.setValue("DimCapY", 7.81);
        if (!plates.post())
            return false;
    }
    return true;
}

// Two feet rolling over the plate: an oval print whose load moves from heel to toes, over the
// plate's noise (a few units on every cell, as a real plate gives).
std::unique_ptr<engine::TAcqui> Walk(int images, int side, unsigned seed = 1)
{
    std::mt19937 noise(seed);
    auto a = std::make_unique<engine::TAcqui>();
    a->TypeAcq = engine::kAcqDynamic;
    a->Plate.PlateType = PlateOf(side);
    a->Plate.NbCapX = a->Plate.NbCapY = side;
    a->DimImage = side * side;
    a->NbImages = images;
    a->Frequence = 100;
    a->Poids = 70;
    a->SizeImageStream();
    for (int k = 0; k < images; ++k) {
        std::uint8_t* img = a->Image(k);
        const double phase = double(k % (images / 2)) / (images / 2);
        const double scale = side / 64.0;
        const double cx = (k < images / 2 ? 20 : 44) * scale;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                const double dx = (c - cx) / (10 * scale), dy = (r - 32 * scale) / (28.0 * scale);
                const double inside = 1 - dx * dx - dy * dy;
                const int grain = int(noise() % 6);
                if (inside <= 0) {
                    img[r * side + c] = std::uint8_t(grain);
                    continue;
                }
                const double load = std::exp(-std::pow((r - (58 - 54 * phase) * scale) / (8.0 * scale), 2));
                img[r * side + c] = std::uint8_t(std::min(255.0, 40 + 200 * load * inside + grain));
            }
    }
    a->BuildMaxImages();
    return a;
}

struct Setting {
    QTemporaryDir dir;
    QString folder = dir.path() + "/db";
    std::unique_ptr<db::Table> data, plates, steps;
    std::unique_ptr<engine::TAcqui> walk;
    engine::TAcqui loaded;
    bool hooks = false;

    ~Setting()
    {
        if (hooks)
            engine::TAcqui::ResultsHook = nullptr;
        data.reset();
        plates.reset();
        steps.reset();
        db::closeConnection(folder);
    }
    // `hooks`: the library's hooks as it installs them; none otherwise.
    explicit Setting(const benchmark::State& state, bool withHooks = false)
        : walk(Walk(int(state.range(0)), int(state.range(1)))), hooks(withHooks)
    {
        if (hooks)
            lib::InstallHooks();
        else
            engine::TAcqui::ResultsHook = nullptr;
        // The step table is scratch, as the library keeps it once started.
        if (!CreateTables(folder) || !db::keepScratch(db::connectionForFolder(folder), "TmpStep"))
            return;
        data = std::make_unique<db::Table>(folder, "Data");
        plates = std::make_unique<db::Table>(folder, "Plates");
        steps = std::make_unique<db::Table>(folder, "TmpStep");
        if (!data->open() || !plates->open() || !steps->open())
            data.reset();
    }
};

void BM_StoreAndReloadDynamicRecording(benchmark::State& state)
{
    Setting s(state);
    if (!s.data) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const std::int32_t id = s.walk->SaveToTable(*s.data);
        const std::int32_t n = s.loaded.LoadFromTable(id, *s.data, *s.plates, nullptr, s.steps.get());
        if (n != s.walk->NbImages) {
            state.SkipWithError("the recording did not come back");
            break;
        }
        state.PauseTiming();
        engine::DeleteRecording(id, *s.data, nullptr, false);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s.walk->Images.size());
}

// Opening one stored recording after another, as a user going through a patient's measurements:
// each load finds the other recording's feet in the scratch table and rewrites it. Both are opened
// once first: the scratch table grows to hold two recordings' feet at its first switch, once in a
// session, and a long recording gives a repetition a single iteration.
void BM_ReloadDynamicRecording(benchmark::State& state)
{
    Setting s(state, true);
    const auto other = Walk(int(state.range(0)), int(state.range(1)), 2);
    const std::int32_t ids[2] = {s.data ? s.walk->SaveToTable(*s.data) : -1, s.data ? other->SaveToTable(*s.data) : -1};
    const auto load = [&](std::int32_t id) {
        return s.loaded.LoadFromTable(id, *s.data, *s.plates, nullptr, s.steps.get());
    };
    if (ids[0] < 0 || ids[1] < 0 || load(ids[0]) < 0 || load(ids[1]) < 0) {
        state.SkipWithError("no database");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        const std::int32_t n = load(ids[next]);
        if (n != s.walk->NbImages || s.loaded.Results.empty()) {
            state.SkipWithError("the recording did not come back");
            break;
        }
        next = 1 - next;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s.walk->Images.size());
}

// Inflates `zipped` back to the walk's images with the library's own inflate, the fastest a caller
// has, into `back`, which is reused as the library reuses its own stream; false (and the benchmark
// stopped) when it fails.
bool InflateBack(benchmark::State& state, const QByteArray& zipped, const engine::TAcqui& walk, QByteArray& back)
{
    if (engine::Inflate(zipped, walk.Images.size(), &back) != engine::InflateResult::Ok ||
        back.size() != walk.Images.size()) {
        state.SkipWithError("inflate failed");
        return false;
    }
    benchmark::DoNotOptimize(back.constData());
    return true;
}

// The inflate alone: the same two blobs inflated in memory, one after the other.
void BM_InflateAlone(benchmark::State& state)
{
    const auto walk = Walk(int(state.range(0)), int(state.range(1)));
    const auto other = Walk(int(state.range(0)), int(state.range(1)), 2);
    const QByteArray zipped[2] = {engine::Deflate(walk->Images), engine::Deflate(other->Images)};
    QByteArray back;
    int next = 0;
    for (auto _ : state) {
        if (!InflateBack(state, zipped[next], next == 0 ? *walk : *other, back))
            break;
        next = 1 - next;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * walk->Images.size());
}

// The library's deflate and inflate alone on the same bytes, in memory.
void BM_ZlibAloneOnTheSameBytes(benchmark::State& state)
{
    const auto walk = Walk(int(state.range(0)), int(state.range(1)));
    QByteArray back;
    for (auto _ : state)
        if (!InflateBack(state, engine::Deflate(walk->Images), *walk, back))
            break;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * walk->Images.size());
}

BENCHMARK(BM_StoreAndReloadDynamicRecording)->ArgNames({"images", "side"})->Args({2000, 64})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibAloneOnTheSameBytes)->ArgNames({"images", "side"})->Args({2000, 64})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the SQL driver is a plugin
    for (int side : {48, 64})
        for (int images : {500, 2000, 8000})
            norv::bench::InTurns("BM_InflateAlone", BM_InflateAlone, "BM_ReloadDynamicRecording", BM_ReloadDynamicRecording,
                                 [&](auto* b) {
                                     b->ArgNames({"images", "side"})->Args({images, side})->Unit(benchmark::kMillisecond);
                                 });
    using norv::bench::Ratio;
    std::vector<Ratio> ratios{{"BM_StoreAndReloadDynamicRecording/images:2000/side:64",
                               "BM_ZlibAloneOnTheSameBytes/images:2000/side:64", Ratio::Cost, 0, true}};
    for (const char* size : {"images:500/side:48", "images:2000/side:48", "images:8000/side:48", "images:500/side:64",
                             "images:2000/side:64", "images:8000/side:64"})
        ratios.push_back({std::string("BM_ReloadDynamicRecording/") + size, std::string("BM_InflateAlone/") + size,
                          Ratio::Cost, 1.3, true});
    return norv::bench::RunWithRatios(argc, argv, ratios);
}
