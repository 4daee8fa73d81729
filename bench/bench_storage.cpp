// Storing and reloading a dynamic recording of 2,000 images of 64 x 64 (deflated, 8 MB of images),
// beside zlib alone on the same bytes, so that the database's share of the time shows. The results
// hook is left out: its cost has its own benchmark.
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/storage.h"
#include "library/engine/storage/storageblob.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace norv;

constexpr int kImages = 2000;
constexpr int kSide = 64;
constexpr int kPlate = 14; // a 64 x 64 plate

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
    if (!plates.open() || !plates.append())
        return false;
    plates.setValue("ID_Pla", kPlate);
    plates.setValue("Name", "VHM64PCB");
    plates.setValue("ValMax", 255);
    plates.setValue("NbCapX", kSide);
    plates.setValue("NbCapY", kSide);
    plates.setValue("DimCapX", 7.81);
    plates.setValue("DimCapY", 7.81);
    return plates.post();
}

// Two feet rolling over the plate: an oval print whose load moves from heel to toes.
std::unique_ptr<engine::TAcqui> Walk()
{
    auto a = std::make_unique<engine::TAcqui>();
    a->TypeAcq = engine::kAcqDynamic;
    a->Plate.PlateType = kPlate;
    a->Plate.NbCapX = a->Plate.NbCapY = kSide;
    a->DimImage = kSide * kSide;
    a->NbImages = kImages;
    a->Frequence = 100;
    a->Poids = 70;
    a->SizeImageStream();
    for (int k = 0; k < kImages; ++k) {
        std::uint8_t* img = a->Image(k);
        const double phase = double(k % (kImages / 2)) / (kImages / 2);
        const double cx = k < kImages / 2 ? 20 : 44;
        for (int r = 4; r < 60; ++r)
            for (int c = int(cx) - 10; c < int(cx) + 10; ++c) {
                const double dx = (c - cx) / 10, dy = (r - 32) / 28.0;
                const double inside = 1 - dx * dx - dy * dy;
                if (inside <= 0)
                    continue;
                const double load = std::exp(-std::pow((r - (58 - 54 * phase)) / 8.0, 2));
                img[r * kSide + c] = std::uint8_t(std::min(255.0, 40 + 200 * load * inside));
            }
    }
    a->BuildMaxImages();
    return a;
}

struct Setting {
    QTemporaryDir dir;
    QString folder = dir.path() + "/db";
    std::unique_ptr<db::Table> data, plates, steps;
    std::unique_ptr<engine::TAcqui> walk = Walk();
    engine::TAcqui loaded;

    ~Setting()
    {
        data.reset();
        plates.reset();
        steps.reset();
        db::closeConnection(folder);
    }
    Setting()
    {
        engine::TAcqui::ResultsHook = nullptr;
        if (!CreateTables(folder))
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
    Setting s;
    if (!s.data) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const std::int32_t id = s.walk->SaveToTable(*s.data);
        const std::int32_t n = s.loaded.LoadFromTable(id, *s.data, *s.plates, nullptr, s.steps.get());
        if (n != kImages) {
            state.SkipWithError("the recording did not come back");
            break;
        }
        state.PauseTiming();
        engine::DeleteRecording(id, *s.data, nullptr, false);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s.walk->Images.size());
}
BENCHMARK(BM_StoreAndReloadDynamicRecording)->Unit(benchmark::kMillisecond);

// zlib alone: the same bytes deflated and inflated in memory.
void BM_ZlibAloneOnTheSameBytes(benchmark::State& state)
{
    const auto walk = Walk();
    for (auto _ : state) {
        const QByteArray zipped = engine::Deflate(walk->Images);
        QByteArray back;
        if (engine::Inflate(zipped, walk->Images.size(), &back) != engine::InflateResult::Ok) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(back.constData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * walk->Images.size());
}
BENCHMARK(BM_ZlibAloneOnTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the SQL driver is a plugin
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
