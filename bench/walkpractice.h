#pragma once
// A seeded practice holding stored dynamic recordings of two feet rolling over the 48 x 48 plate,
// loaded through the library as the program loads them.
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

constexpr int kWalkPlate = 15; // the catalogue's 48 x 48 plate
constexpr int kWalkSide = 48;

// Two feet of half the images each, over a few units of noise on every cell.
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
    for (int k = 0; k < images; ++k) {
        std::uint8_t* img = a.Image(k);
        const double phase = double(k % (images / 2)) / (images / 2);
        const double cx = k < images / 2 ? 15 : 33;
        for (int r = 0; r < kWalkSide; ++r)
            for (int c = 0; c < kWalkSide; ++c) {
                const double dx = (c - cx) / 7.5, dy = (r - 24) / 21.0;
                const double inside = 1 - dx * dx - dy * dy;
                const int grain = int(noise() % 6);
                const double load = std::exp(-std::pow((r - (44 - 40 * phase)) / 6.0, 2));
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
