// The loaded-measurements model: where a load puts a measurement and what it moves, what a failed
// load leaves, image stepping and the coupled step images.
#include "appenv.h"

#include "app/core/mesures.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Recordings by identifier: image count and frequency; an absent one does not load.
struct RecordingLibrary : norv::test::FakeLibrary {
    struct Rec {
        int images = 10;
        int freq = 100;
    };
    QMap<int, Rec> recordings;
    bool posturo = false;
    int calculResult = 1;
    int pointure = -1;
    QList<QList<int>> multiPosts;

    QList<int> loads;

    int LoadData(int id) override
    {
        loads << id;
        return recordings.contains(id) ? recordings[id].images : -1;
    }
    int NbImg(int id) override { return recordings.value(id).images; }
    int GetTime(int, int image) override { return image * 10; }
    int GetFreq(int id) override { return recordings.value(id).freq; }
    void SetPointure(int size) override { pointure = size; }
    int CalcCpei(int, int foot) override { return 100 + foot; }
    bool PosturoLoadable() override { return posturo; }
    int badSeries = -1;
    int LoadDataPost(int handle) override { return handle == badSeries ? -2 : 0; }
    int ResultPost(int, float* r) override
    {
        r[4] = 4.5f;
        return calculResult;
    }
    int CalculPost(int, int, float* r48, float* r46) override
    {
        r48[4] = 7;
        r46[10] = 3;
        return calculResult;
    }
    int LoadMultiPost(const std::int32_t* h) override
    {
        multiPosts << QList<int>{h[0], h[1], h[2], h[3]};
        return 1;
    }
};

class Mesures : public ::testing::Test {
protected:
    Mesures()
    {
        for (int id : {11, 12, 13, 14, 15, 20})
            lib.recordings[id] = {};
    }
    MesureRow row(const char* kind, int pkMes = 1)
    {
        MesureRow r;
        r.type = kind;
        r.pkMes = pkMes;
        r.pointure = "42";
        return r;
    }
    std::array<char, 5> kinds() const
    {
        std::array<char, 5> k{};
        for (int s = 1; s <= 4; ++s)
            k[size_t(s)] = m.IsLoaded(s) ? m.TypeMes[size_t(s)] : '-';
        return k;
    }

    norv::test::AppEnv env;
    RecordingLibrary lib;
    ScopedLibrary scoped{lib};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(Mesures, ADynamicMeasurementFillsItsPairAndMovesTheOccupant)
{
    ASSERT_EQ(m.LoadMesure(2, 12, row("S", 2)), 1);
    ASSERT_EQ(m.LoadMesure(3, 13, row("S", 3)), 1);
    ASSERT_EQ(m.LoadMesure(1, 11, row("D", 1)), 1);
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'D', 'D', 'S', 'S'}));
    EXPECT_EQ(m.PkMes[4], 2) << "slot 2 went to slot 4";
    EXPECT_EQ(m.Handle[1], 11);
    EXPECT_EQ(m.Handle[2], 11);
    EXPECT_EQ(m.FootSide[1], 1);
    EXPECT_EQ(m.FootSide[2], 2);
    EXPECT_EQ(m.Cpei1[2], 101);
    EXPECT_EQ(m.LoadedCount, 4);
    EXPECT_EQ(lib.pointure, 42);

    // With the other pair full, the occupant is dropped.
    TMesures full{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int s : {2, 3, 4})
        ASSERT_EQ(full.LoadMesure(s, 10 + s, row("S", s)), 1);
    ASSERT_EQ(full.LoadMesure(1, 11, row("D")), 1);
    EXPECT_EQ(full.PkMes[3], 3);
    EXPECT_EQ(full.PkMes[4], 4);
    EXPECT_EQ(full.TypeMes[2], 'D');
    EXPECT_EQ(full.LoadedCount, 4);

    // Unloading either foot frees the pair.
    full.UnloadSlot(2);
    EXPECT_FALSE(full.IsLoaded(1));
    EXPECT_FALSE(full.IsLoaded(2));
    EXPECT_EQ(full.LoadedCount, 2);
}

TEST_F(Mesures, AFailedLoadLeavesEverySlotAsItWas)
{
    ASSERT_EQ(m.LoadMesure(2, 12, row("S", 2)), 1);
    ASSERT_EQ(m.LoadMesure(1, 11, row("S", 1)), 1);
    EXPECT_EQ(m.LoadMesure(1, 99, row("D", 9)), TMesures::LoadFailed);
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'S', 'S', '-', '-'}));
    EXPECT_EQ(m.PkMes[1], 1);
    EXPECT_EQ(m.PkMes[2], 2);
    EXPECT_EQ(env.boxes.last(), "Erreur LoadData : -1");

    // Kinds the library cannot load yet are refused before anything changes.
    EXPECT_EQ(m.LoadMesure(1, 11, row("C")), TMesures::KindNotLoadable);
    EXPECT_EQ(m.TypeMes[1], 'S');
    EXPECT_EQ(m.PkMes[1], 1);
}

TEST_F(Mesures, DynamicMeasurementsReloadFromTheirOwnSlots)
{
    MesureRow first = row("D", 5);
    first.patName = "Durand";
    first.pointure = "38";
    ASSERT_EQ(m.LoadMesure(1, 11, first), 1);
    ASSERT_EQ(m.LoadMesure(3, 13, row("S", 3)), 1);
    lib.pointure = -1; // another measurement's size given since
    lib.loads.clear();

    EXPECT_EQ(m.ReloadDynamic(), 1);
    EXPECT_EQ(lib.loads, (QList<int>{11, 11})) << "the static measurement stays as it is";
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'D', 'D', 'S', '-'}));
    EXPECT_EQ(lib.pointure, 38);
    for (int slot : {1, 2}) {
        EXPECT_EQ(m.PatName[size_t(slot)], "Durand");
        EXPECT_EQ(m.PkMes[size_t(slot)], 5);
        EXPECT_EQ(m.Handle[size_t(slot)], 11);
    }
    EXPECT_EQ(m.FootSide[2], 2);

    // Both pairs reload; one whose recording no longer loads stays as it was.
    ASSERT_EQ(m.LoadMesure(3, 14, row("D", 4)), 1);
    lib.recordings.remove(11);
    lib.loads.clear();
    EXPECT_EQ(m.ReloadDynamic(), 1);
    EXPECT_EQ(lib.loads, (QList<int>{11, 14, 14}));
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'D', 'D', 'D', 'D'}));
    EXPECT_EQ(m.PkMes[1], 5);
    EXPECT_EQ(m.Handle[4], 14);
    EXPECT_EQ(m.LoadedCount, 4);
}

TEST_F(Mesures, ShoeSizesThatAreNoNumberAreLeftOut)
{
    for (const char* size : {"", "  ", "4_", "abc"}) {
        MesureRow r = row("D");
        r.pointure = size;
        lib.pointure = -1;
        ASSERT_EQ(m.LoadMesure(1, 11, r), 1) << size;
        EXPECT_EQ(lib.pointure, QString(size) == "4_" ? 4 : -1) << size;
    }
}

TEST_F(Mesures, AnIdentifierBelowOneFreesTheSlot)
{
    ASSERT_EQ(m.LoadMesure(3, 13, row("S")), 1);
    EXPECT_EQ(m.LoadMesure(3, 0, row("S")), 0);
    EXPECT_FALSE(m.IsLoaded(3));
    EXPECT_EQ(m.LoadedCount, 0);
}

TEST_F(Mesures, SteppingWrapsBothWaysAndKeepsThePairTogether)
{
    lib.recordings[11].images = 5;
    ASSERT_EQ(m.LoadMesure(3, 11, row("D")), 1);
    EXPECT_EQ(m.CurImage[3], 6) << "a dynamic load shows the maximum image";
    m.NextImage(3);
    EXPECT_EQ(m.CurImage[3], 1);
    EXPECT_EQ(m.CurImage[4], 1);
    m.PrevImage(4);
    EXPECT_EQ(m.CurImage[4], 6);
    EXPECT_EQ(m.CurImage[3], 6);
    m.FirstImage(3);
    m.PrevImage(3);
    EXPECT_EQ(m.CurImage[3], 6);
    m.LastImage(4);
    m.NextImage(4);
    EXPECT_EQ(m.CurImage[3], 1);

    ASSERT_EQ(m.LoadMesure(1, 12, row("S")), 1);
    EXPECT_EQ(m.CurImage[1], 1);
    m.SetIsoLevels(3, 80, 60, 40);
    EXPECT_EQ(m.IsoLevel1[4], 80);
    EXPECT_EQ(m.IsoLevel3[4], 40);
}

TEST_F(Mesures, CoupledStepsShowTheImageOfTheirTime)
{
    m.TypeMes[2] = 'C';
    m.Frequency[2] = 20;
    m.NbImages[2] = 400;
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {400, 100}, {401, 101}};
    for (auto [step, image] : cases) {
        m.CurImage5Hz[2] = step;
        EXPECT_EQ(m.StepImage(2), image) << step;
    }
    m.Frequency[2] = 5;
    m.CurImage5Hz[2] = 17;
    EXPECT_EQ(m.StepImage(2), 17);

    m.Frequency[2] = 20;
    m.CurImage5Hz[2] = 401;
    m.NextImage(2);
    EXPECT_EQ(m.CurImage5Hz[2], 1);
    EXPECT_EQ(m.CurImage[2], 1);
    m.PrevImage(2);
    EXPECT_EQ(m.CurImage5Hz[2], 401);
}

TEST_F(Mesures, CoupledLoadsKeepTheHandlesAndDropResultsThatFailed)
{
    lib.posturo = true;
    lib.recordings[20] = {100, 20};
    MesureRow r = row("C");
    r.vp = 77;
    r.situation = "1000000";
    bool asked = false;
    r.completeHeight = [&] { return asked = true; };
    ASSERT_EQ(m.LoadMesure(1, 20, r), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(m.NbImages[1], 400);
    EXPECT_EQ(m.CurImage5Hz[1], 401);
    EXPECT_EQ(m.CurImage[1], 101);
    EXPECT_EQ(m.EyesClosed[1], 1);
    EXPECT_EQ(m.PostResults[1][4], 7);
    EXPECT_EQ(m.PostHandles[0], 77);
    ASSERT_FALSE(lib.multiPosts.isEmpty());
    EXPECT_EQ(lib.multiPosts.last(), (QList<int>{77, 0, 0, 0}));

    // A computation that fails leaves no figures of the slot's former measurement behind.
    lib.calculResult = -1;
    ASSERT_EQ(m.LoadMesure(1, 20, r), 1);
    EXPECT_EQ(m.PostResults[1][4], 0);
    EXPECT_EQ(m.CalcResults[1][10], 0);
    EXPECT_TRUE(env.boxes.last().contains("posturologie"));

    // A series the library refuses leaves the slot, and the library's slots, as they were.
    lib.badSeries = 78;
    r.vp = 78;
    EXPECT_EQ(m.LoadMesure(1, 20, r), TMesures::PostLoadFailed);
    EXPECT_EQ(env.boxes.last(), "Erreur LoadDataPost : -2");
    EXPECT_EQ(m.PostHandle[1], 77);
    EXPECT_EQ(lib.multiPosts.last(), (QList<int>{77, 0, 0, 0}));
    r.vp = 77;

    // No height: nothing changes.
    r.completeHeight = [] { return false; };
    ASSERT_EQ(m.LoadMesure(2, 12, row("S")), 1);
    EXPECT_EQ(m.LoadMesure(2, 20, r), TMesures::NoHeight);
    EXPECT_EQ(m.TypeMes[2], 'S');
    m.UnloadSlot(1);
    EXPECT_EQ(lib.multiPosts.last(), (QList<int>{0, 0, 0, 0}));
}

} // namespace
