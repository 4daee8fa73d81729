// The iso levels the library keeps reach the program: read at start, given to the slots it loads,
// and drawn as the iso view's colour bands.
#include "simlibrary.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"

#include <QHash>

using namespace norv::app;

namespace {

class SimulatedIso : public norv::test::SimulatedLibrary {};

// How many pixels each colour covers.
QHash<QRgb, int> bands(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    return counts;
}

TEST_F(SimulatedIso, LevelsSetThroughTheLibraryReachTheSlotsAndTheDrawnBands)
{
    const ScopedLibrary scoped(real);
    start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
    NBSetParamAcq(1, 1, 20);
    const int dynamic = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
    AppSettings().load();

    NBIsoSetPc(90, 60, 20);
    std::uint8_t l1 = 0, l2 = 0, l3 = 0;
    EXPECT_EQ(real.IsoGetPc(l1, l2, l3), 20);
    EXPECT_EQ(QList<int>({l1, l2, l3}), QList<int>({90, 60, 20}));
    real.IsoGetPc(IsoPc1, IsoPc2, IsoPc3); // as the program's start reads them
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    MesureRow row;
    row.type = "D";
    ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded);
    EXPECT_EQ(m.Slots[1].IsoLevel1, 90);
    EXPECT_EQ(m.Slots[1].IsoLevel2, 60);
    EXPECT_EQ(m.Slots[1].IsoLevel3, 20);

    const int image = m.Slots[1].NbImages + 1; // the maximum image
    const auto iso = [&] { return real.Picture(dynamic, image, 1, 2, 240, 240); };
    const QImage high = iso();
    ASSERT_TRUE(norv::test::drawn(high));
    NBIsoSetPc(40, 20, 5);
    const QImage low = iso();
    EXPECT_NE(bands(high), bands(low)) << "the bands follow the levels";
    NBIsoSetPc(90, 60, 20);
    EXPECT_EQ(bands(iso()), bands(high));
}

} // namespace
