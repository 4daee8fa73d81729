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
        // An entry set to {} gets these defaults. So does a missing identifier in NbImg and
        // GetFreq, because value() builds a default Rec; only LoadData reports the absence.
        int images = 10;
        int freq = 100;
    };
    QMap<int, Rec> recordings;
    bool posturo = false;
    int calculResult = 1;
    int pointure = -1;
    // The four handles of each LoadMultiPost call, in call order, so a test can check what the
    // library was last told to hold.
    QList<QList<int>> multiPosts;

    QList<int> loads;

    int LoadData(int id) override
    {
        // Noted before the lookup, so attempts that fail are listed too.
        loads << id;
        return recordings.contains(id) ? recordings[id].images : -1;
    }
    int NbImg(int id) override { return recordings.value(id).images; }
    int GetTime(int, int image) override { return image * 10; }
    int GetFreq(int id) override { return recordings.value(id).freq; }
    void SetPointure(int size) override { pointure = size; }
    // The foot can be read back from the figure: 101 is foot 1, 102 foot 2.
    int CalcCpei(int, int foot) override { return 100 + foot; }
    bool PosturoLoadable() override { return posturo; }
    // No series is refused until a test names one here.
    int badSeries = -1;
    int LoadDataPost(int handle) override { return handle == badSeries ? -2 : 0; }
    int ResultPost(int, float* r) override
    {
        // Written even when calculResult reports a failure, as in CalculPost, so a model that kept
        // the figures of a failed computation would be caught.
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
    // Index 0 stays '\0' so that the other indexes match slot numbers; a free slot reads '-'.
    std::array<char, 5> kinds() const
    {
        std::array<char, 5> k{};
        for (int s = 1; s <= 4; ++s)
            k[size_t(s)] = m.IsLoaded(s) ? m.Slots[size_t(s)].TypeMes : '-';
        return k;
    }

    norv::test::AppEnv env;
    RecordingLibrary lib;
    // Declared after lib and before m. Members are destroyed in reverse order, so the model goes
    // first, while the fake library is still in place.
    ScopedLibrary scoped{lib};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(Mesures, ADynamicMeasurementFillsItsPairAndMovesTheOccupant)
{
    ASSERT_EQ(m.LoadMesure(2, 12, row("S", 2)), 1);
    ASSERT_EQ(m.LoadMesure(3, 13, row("S", 3)), 1);
    ASSERT_EQ(m.LoadMesure(1, 11, row("D", 1)), 1);
    // Loading into slot 1 needs slots 1 and 2. Slot 3 is taken, so the occupant of slot 2 lands in
    // slot 4.
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'D', 'D', 'S', 'S'}));
    EXPECT_EQ(m.Slots[4].PkMes, 2) << "slot 2 went to slot 4";
    EXPECT_EQ(m.Slots[1].Handle, 11);
    EXPECT_EQ(m.Slots[2].Handle, 11);
    EXPECT_EQ(m.Slots[1].FootSide, 1);
    EXPECT_EQ(m.Slots[2].FootSide, 2);
    // Slot 2 shows foot 2 but holds foot 1's figure as well: 100 + 1.
    EXPECT_EQ(m.Slots[2].Cpei1, 101);
    EXPECT_EQ(m.LoadedCount, 4);
    EXPECT_EQ(lib.pointure, 42);

    // With the other pair full, the occupant is dropped.
    TMesures full{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int s : {2, 3, 4})
        ASSERT_EQ(full.LoadMesure(s, 10 + s, row("S", s)), 1);
    ASSERT_EQ(full.LoadMesure(1, 11, row("D")), 1);
    EXPECT_EQ(full.Slots[3].PkMes, 3);
    EXPECT_EQ(full.Slots[4].PkMes, 4);
    EXPECT_EQ(full.Slots[2].TypeMes, 'D');
    // Two slots for the dynamic measurement plus the static ones in 3 and 4; the one dropped from
    // slot 2 no longer counts.
    EXPECT_EQ(full.LoadedCount, 4);

    // Unloading either foot frees the pair.
    full.UnloadSlot(2);
    EXPECT_FALSE(full.IsLoaded(1));
    EXPECT_FALSE(full.IsLoaded(2));
    EXPECT_EQ(full.LoadedCount, 2);

    // Asked into the second slot of a pair, it still shows foot 1 in the first: the occupant of
    // that first slot moves out of the way.
    TMesures second{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(second.LoadMesure(3, 13, row("S", 3)), 1);
    ASSERT_EQ(second.LoadMesure(4, 14, row("D", 4)), 1);
    EXPECT_EQ(second.Slots[1].PkMes, 3) << "slot 3 went to slot 1";
    EXPECT_EQ(second.Slots[3].Handle, 14);
    EXPECT_EQ(second.Slots[4].Handle, 14);
    EXPECT_EQ(second.Slots[3].FootSide, 1);
    EXPECT_EQ(second.Slots[4].FootSide, 2);
}

TEST_F(Mesures, AFailedLoadLeavesEverySlotAsItWas)
{
    ASSERT_EQ(m.LoadMesure(2, 12, row("S", 2)), 1);
    ASSERT_EQ(m.LoadMesure(1, 11, row("S", 1)), 1);
    // Recording 99 is absent, so LoadData answers -1. A dynamic load into slot 1 would also have
    // displaced slot 2, which is why both occupants are checked afterwards.
    EXPECT_EQ(m.LoadMesure(1, 99, row("D", 9)), TMesures::LoadFailed);
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'S', 'S', '-', '-'}));
    EXPECT_EQ(m.Slots[1].PkMes, 1);
    EXPECT_EQ(m.Slots[2].PkMes, 2);
    EXPECT_EQ(env.boxes.last(), "Erreur LoadData : -1");

    // Kinds the library cannot load yet are refused before anything changes.
    EXPECT_EQ(m.LoadMesure(1, 11, row("C")), TMesures::KindNotLoadable);
    EXPECT_EQ(m.Slots[1].TypeMes, 'S');
    EXPECT_EQ(m.Slots[1].PkMes, 1);
}

TEST_F(Mesures, DynamicMeasurementsReloadFromTheirOwnSlots)
{
    MesureRow first = row("D", 5);
    first.patName = "Durand";
    first.pointure = "38";
    ASSERT_EQ(m.LoadMesure(1, 11, first), 1);
    ASSERT_EQ(m.LoadMesure(3, 13, row("S", 3)), 1);
    // Cleared so that the 38 expected below can only come from the reload passing the slot's own
    // size again.
    lib.pointure = -1; // another measurement's size given since
    lib.loads.clear();

    EXPECT_EQ(m.ReloadDynamic(), 1);
    // A single entry: both feet of a pair come from one LoadData call.
    EXPECT_EQ(lib.loads, (QList<int>{11})) << "the static measurement stays as it is";
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'D', 'D', 'S', '-'}));
    EXPECT_EQ(lib.pointure, 38);
    for (int slot : {1, 2}) {
        EXPECT_EQ(m.Slots[size_t(slot)].PatName, "Durand");
        EXPECT_EQ(m.Slots[size_t(slot)].PkMes, 5);
        EXPECT_EQ(m.Slots[size_t(slot)].Handle, 11);
    }
    EXPECT_EQ(m.Slots[2].FootSide, 2);

    // Both pairs reload; one whose recording no longer loads stays as it was.
    ASSERT_EQ(m.LoadMesure(3, 14, row("D", 4)), 1);
    lib.recordings.remove(11);
    lib.loads.clear();
    // The result is 1 although two loads are tried: 11 is gone and fails, 14 succeeds. The failed
    // pair still shows its earlier measurement.
    EXPECT_EQ(m.ReloadDynamic(), 1);
    EXPECT_EQ(lib.loads, (QList<int>{11, 14}));
    EXPECT_EQ(kinds(), (std::array<char, 5>{0, 'D', 'D', 'D', 'D'}));
    EXPECT_EQ(m.Slots[1].PkMes, 5);
    EXPECT_EQ(m.Slots[4].Handle, 14);
    EXPECT_EQ(m.LoadedCount, 4);
}

TEST_F(Mesures, ShoeSizesThatAreNoNumberAreLeftOut)
{
    for (const char* size : {"", "  ", "4_", "abc"}) {
        MesureRow r = row("D");
        r.pointure = size;
        // Reset on each pass; finding -1 afterwards means SetPointure was not called for that
        // text. Only "4_" yields a number, 4.
        lib.pointure = -1;
        ASSERT_EQ(m.LoadMesure(1, 11, r), 1) << size;
        EXPECT_EQ(lib.pointure, QString(size) == "4_" ? 4 : -1) << size;
    }
}

TEST_F(Mesures, AnIdentifierBelowOneFreesTheSlot)
{
    ASSERT_EQ(m.LoadMesure(3, 13, row("S")), 1);
    // Returns 0, which is neither the 1 of a successful load nor an error code, and the slot's
    // former measurement is gone.
    EXPECT_EQ(m.LoadMesure(3, 0, row("S")), 0);
    EXPECT_FALSE(m.IsLoaded(3));
    EXPECT_EQ(m.LoadedCount, 0);
}

TEST_F(Mesures, SteppingWrapsBothWaysAndKeepsThePairTogether)
{
    // Five images plus the maximum image make six positions, so stepping wraps between 6 and 1.
    lib.recordings[11].images = 5;
    ASSERT_EQ(m.LoadMesure(3, 11, row("D")), 1);
    EXPECT_EQ(m.Slots[3].CurImage, 6) << "a dynamic load shows the maximum image";
    m.NextImage(3);
    EXPECT_EQ(m.Slots[3].CurImage, 1);
    EXPECT_EQ(m.Slots[4].CurImage, 1);
    // Asked through the other foot on purpose: stepping either slot must move both.
    m.PrevImage(4);
    EXPECT_EQ(m.Slots[4].CurImage, 6);
    EXPECT_EQ(m.Slots[3].CurImage, 6);
    m.FirstImage(3);
    m.PrevImage(3);
    EXPECT_EQ(m.Slots[3].CurImage, 6);
    m.LastImage(4);
    m.NextImage(4);
    EXPECT_EQ(m.Slots[3].CurImage, 1);

    ASSERT_EQ(m.LoadMesure(1, 12, row("S")), 1);
    EXPECT_EQ(m.Slots[1].CurImage, 1);
    // Set through slot 3 and read from slot 4, as levels are shared by the pair too.
    m.SetIsoLevels(3, 80, 60, 40);
    EXPECT_EQ(m.Slots[4].IsoLevel1, 80);
    EXPECT_EQ(m.Slots[4].IsoLevel3, 40);
}

TEST_F(Mesures, CoupledStepsShowTheImageOfTheirTime)
{
    m.Slots[2].TypeMes = 'C';
    m.Slots[2].Frequency = 20;
    m.Slots[2].NbImages = 400;
    // At 20, four steps pass for each image at 5. The expected values follow step / 4 + 1 in whole
    // numbers: 3 gives 1 and 4 gives 2. Step 400 would give 101, the maximum image, so it is held
    // at 100; only step 401, past the last one, shows 101.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {400, 100}, {401, 101}};
    for (auto [step, image] : cases) {
        m.Slots[2].CurImage5Hz = step;
        EXPECT_EQ(m.StepImage(2), image) << step;
    }
    // At 5 there is one step per image, so the step number is the image number.
    m.Slots[2].Frequency = 5;
    m.Slots[2].CurImage5Hz = 17;
    EXPECT_EQ(m.StepImage(2), 17);

    m.Slots[2].Frequency = 20;
    m.Slots[2].CurImage5Hz = 401;
    // A coupled slot wraps on its steps, 401 back to 1, and the image shown follows the step.
    m.NextImage(2);
    EXPECT_EQ(m.Slots[2].CurImage5Hz, 1);
    EXPECT_EQ(m.Slots[2].CurImage, 1);
    m.PrevImage(2);
    EXPECT_EQ(m.Slots[2].CurImage5Hz, 401);
}

TEST_F(Mesures, CoupledLoadsKeepTheHandlesAndDropResultsThatFailed)
{
    lib.posturo = true;
    // 100 images with a frequency of 20, which the load turns into 400 steps, four for each image.
    lib.recordings[20] = {100, 20};
    MesureRow r = row("C");
    r.vp = 77;
    r.situation = "1000000";
    bool asked = false;
    // The assignment's value is also the answer: the callback records that it was asked and
    // returns true.
    r.completeHeight = [&] { return asked = true; };
    ASSERT_EQ(m.LoadMesure(1, 20, r), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(m.Slots[1].NbImages, 400);
    EXPECT_EQ(m.Slots[1].CurImage5Hz, 401);
    EXPECT_EQ(m.Slots[1].CurImage, 101);
    EXPECT_EQ(m.Slots[1].EyesClosed, 1);
    // 7 is CalculPost's figure; ResultPost writes 4.5 at the same index, so this tells which of
    // the two was kept.
    EXPECT_EQ(m.Slots[1].PostResults[4], 7);
    EXPECT_EQ(m.PostHandles[0], 77);
    ASSERT_FALSE(lib.multiPosts.isEmpty());
    EXPECT_EQ(lib.multiPosts.last(), (QList<int>{77, 0, 0, 0}));

    // A computation that fails leaves no figures of the slot's former measurement behind.
    lib.calculResult = -1;
    ASSERT_EQ(m.LoadMesure(1, 20, r), 1);
    EXPECT_EQ(m.Slots[1].PostResults[4], 0);
    EXPECT_EQ(m.Slots[1].CalcResults[10], 0);
    EXPECT_TRUE(env.boxes.last().contains("posturologie"));

    // A series the library refuses leaves the slot, and the library's slots, as they were.
    lib.badSeries = 78;
    r.vp = 78;
    EXPECT_EQ(m.LoadMesure(1, 20, r), TMesures::PostLoadFailed);
    EXPECT_EQ(env.boxes.last(), "Erreur LoadDataPost : -2");
    EXPECT_EQ(m.Slots[1].PostHandle, 77);
    EXPECT_EQ(lib.multiPosts.last(), (QList<int>{77, 0, 0, 0}));
    // Back to an accepted series, so that the next refusal can only come from the missing height.
    r.vp = 77;

    // No height: nothing changes.
    r.completeHeight = [] { return false; };
    ASSERT_EQ(m.LoadMesure(2, 12, row("S")), 1);
    EXPECT_EQ(m.LoadMesure(2, 20, r), TMesures::NoHeight);
    EXPECT_EQ(m.Slots[2].TypeMes, 'S');
    // Freeing the coupled slot must also tell the library, which gets four zero handles.
    m.UnloadSlot(1);
    EXPECT_EQ(lib.multiPosts.last(), (QList<int>{0, 0, 0, 0}));
}

} // namespace
