#pragma once
// A seeded practice holding stored dynamic recordings of two feet rolling over the 64 x 64 plate
// along curved paths, as feet roll, loaded through the library as the program loads them.
#include "app/data/seed.h"
#include "library/engine/recording/acqui.h"
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace norv::bench {

constexpr int kWalkPlate = 15; // the catalogue's plate that reads 48 x 48 or 64 x 64 by cell count
constexpr int kWalkSide = 64;

// Two feet of half the images each, over a few units of noise on every cell. Each foot's load runs
// from heel to toe along an arc, so that its centre of pressure draws a curve, not a line.
inline std::unique_ptr<engine::TAcqui> Walk(int images, unsigned seed)
{
    auto owned = std::make_unique<engine::TAcqui>();
    engine::TAcqui& a = *owned;
    a.TypeAcq = engine::kAcqDynamic;
    a.Plate.PlateType = kWalkPlate;
    a.Plate.NbCapX = a.Plate.NbCapY = kWalkSide;
    a.DimImage = kWalkSide * kWalkSide;
    a.NbImages = images;
    a.Frequence = 200;
    a.Poids = 70;
    a.SizeImageStream();
    std::mt19937 noise(seed);
    constexpr double kPi = 3.14159265358979;
    for (int k = 0; k < images; ++k) {
        std::uint8_t* img = a.Image(k);
        const double phase = double(k % (images / 2)) / (images / 2);
        const bool left = k < images / 2;
        const double cx = left ? 20 : 44;
        // The loaded spot's row from heel to toe, its column bowed outwards half way.
        const double spotRow = 58 - 52 * phase;
        const double spotColumn = cx + (left ? -1 : 1) * 6 * std::sin(kPi * phase);
        for (int r = 0; r < kWalkSide; ++r)
            for (int c = 0; c < kWalkSide; ++c) {
                const double dx = (c - cx) / 10.0, dy = (r - 32) / 29.0;
                const double inside = 1 - dx * dx - dy * dy;
                const int grain = int(noise() % 6);
                const double sr = (r - spotRow) / 7.0, sc = (c - spotColumn) / 6.0;
                const double load = std::exp(-sr * sr - sc * sc);
                img[r * kWalkSide + c] =
                    std::uint8_t(inside <= 0 ? grain : std::min(255.0, 40 + 200 * load * inside + grain));
            }
    }
    a.BuildMaxImages();
    return owned;
}

// A practice with one stored walk per size asked for; the library started on it.
struct WalkPractice {
    QTemporaryDir dir;
    std::vector<int> ids;
    bool ready = false;

    explicit WalkPractice(const std::vector<int>& sizes)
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
            for (std::size_t k = 0; k < sizes.size(); ++k)
                ids.push_back(Walk(sizes[k], unsigned(k + 1))->SaveToTable(data));
        }
        db::closeConnection(dir.path() + "/DATA");
        // Stored recordings load whether a plate answers or not; every box is answered at once.
        ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
        const int init = NBInit(0, -1, "ZRDATA", 0);
        ready = std::all_of(ids.begin(), ids.end(), [](int id) { return id > 0; }) && (init >= 0 || init == -5);
    }
    ~WalkPractice() { NBExit(); }
};

} // namespace norv::bench
