// Opening a stored dynamic measurement of 2,000 images in the program (the loaded-measurements
// model through the library, both feet into their slots with their indices), beside the library's
// own load of the same recordings alone. Each open takes another recording than the last, as a
// user going through a patient's measurements does, so every load rewrites the scratch step table.
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/data/seed.h"
#include "library/engine/recording/acqui.h"
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"
#include "ratios.h"

#include <QApplication>
#include <optional>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

using namespace norv;

constexpr int kImages = 2000;
constexpr int kPlate = 15; // the catalogue's 48 x 48 plate
constexpr int kSide = 48;

// Two feet rolling over the plate, over a few units of noise on every cell.
std::unique_ptr<engine::TAcqui> Walk(unsigned seed)
{
    auto owned = std::make_unique<engine::TAcqui>();
    engine::TAcqui& a = *owned;
    a.TypeAcq = engine::kAcqDynamic;
    a.Plate.PlateType = kPlate;
    a.Plate.NbCapX = a.Plate.NbCapY = kSide;
    a.DimImage = kSide * kSide;
    a.NbImages = kImages;
    a.Frequence = 200;
    a.Poids = 70;
    a.SizeImageStream();
    std::mt19937 noise(seed);
    for (int k = 0; k < kImages; ++k) {
        std::uint8_t* img = a.Image(k);
        const double phase = double(k % (kImages / 2)) / (kImages / 2);
        const double cx = k < kImages / 2 ? 15 : 33;
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                const double dx = (c - cx) / 7.5, dy = (r - 24) / 21.0;
                const double inside = 1 - dx * dx - dy * dy;
                const int grain = int(noise() % 6);
                const double load = std::exp(-std::pow((r - (44 - 40 * phase)) / 6.0, 2));
                img[r * kSide + c] = std::uint8_t(inside <= 0 ? grain : std::min(255.0, 40 + 200 * load * inside + grain));
            }
    }
    a.BuildMaxImages();
    return owned;
}

struct Practice {
    QTemporaryDir dir;
    int ids[2] = {-1, -1};
    bool ready = false;

    Practice()
    {
        QString error;
        if (!app::SeedDataFolder(dir.path(), app::kDefaultPlate, &error))
            qFatal("%s", qPrintable(error));
        qputenv("NORV_HOME", dir.path().toUtf8());
        lib::SetProgramFolder(dir.path());
        {
            db::Table data(dir.path() + "/DATA", "Data");
            if (!data.open())
                return;
            for (int k = 0; k < 2; ++k) {
                ids[k] = Walk(unsigned(k + 1))->SaveToTable(data);
            }
        }
        db::closeConnection(dir.path() + "/DATA");
        // Stored recordings load whether a plate answers or not; every box is answered at once.
        ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
        const int init = NBInit(0, -1, "ZRDATA", 0);
        ready = ids[0] > 0 && ids[1] > 0 && (init >= 0 || init == -5);
    }
    ~Practice() { NBExit(); }
};

// Made at first use and let go before the application, whose windows the library closes then.
std::optional<Practice>& practiceSlot()
{
    static std::optional<Practice> p;
    return p;
}

Practice& practice()
{
    if (!practiceSlot())
        practiceSlot().emplace();
    return *practiceSlot();
}

void BM_OpenDynamicMeasurement(benchmark::State& state)
{
    Practice& p = practice();
    if (!p.ready)
        return state.SkipWithError("no practice");
    app::LibraryApi library;
    const app::ScopedLibrary scoped(library);
    app::TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    app::MesureRow row;
    row.type = "D";
    row.pointure = "40";
    int next = 0;
    for (auto _ : state) {
        if (m.LoadMesure(1, p.ids[next], row) != app::TMesures::Loaded || m.Slots[2].NbImages != kImages / 2) {
            state.SkipWithError("the measurement did not open");
            break;
        }
        next = 1 - next;
    }
}
BENCHMARK(BM_OpenDynamicMeasurement)->Unit(benchmark::kMillisecond);

void BM_LibraryLoadAlone(benchmark::State& state)
{
    Practice& p = practice();
    if (!p.ready)
        return state.SkipWithError("no practice");
    int next = 0;
    for (auto _ : state) {
        if (NBLoadData(p.ids[next], nullptr) != kImages) {
            state.SkipWithError("the recording did not load");
            break;
        }
        next = 1 - next;
    }
}
BENCHMARK(BM_LibraryLoadAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    practice(); // made once, outside the timings
    using norv::bench::Ratio;
    const int result = norv::bench::RunWithRatios(
        argc, argv, {{"BM_OpenDynamicMeasurement", "BM_LibraryLoadAlone", Ratio::Cost, 1.5, true}});
    practiceSlot().reset();
    return result;
}
