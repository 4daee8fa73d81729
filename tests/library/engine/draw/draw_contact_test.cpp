// The contact maps of views 5 and 6 and the underlay of a recording replaced by a new run.
#include "engine/draw/draw_testutil.h"

#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/viewstate.h"
#include "sim/scene.h"

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

class Contact : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        savedRisk_ = lib::gSettings.percentRisk;
        lib::gOverlays = 0;
        lib::gDrawQuality = 0;
        lib::gCellRectangles = 1;
        lib::gRiskBands = 0;
    }
    void TearDown() override
    {
        lib::gSettings.percentRisk = savedRisk_;
        DrawFixture::TearDown();
    }

    // Sets a cell in `count` images from `first` on.
    static void Load(TAcqui& a, int first, int count, int row, int column, std::uint8_t v)
    {
        for (int i = first; i < first + count; ++i)
            test::Set(a, i, row, column, v);
    }
    static const std::uint8_t* Map(TAcqui& a, int foot) { return BuffersOf(a).contact.maps.data() + foot * a.DimImage; }

    int savedRisk_ = 8;
};

TEST_F(Contact, CountsPerFootAndTheirReference)
{
    auto a = Recording(kAcqDynamic, 4, 4, 200);
    Load(*a, 0, 60, 1, 1, 90);   // foot 1: images 0..99
    Load(*a, 90, 20, 2, 2, 90);  // 10 images in each foot
    Load(*a, 100, 30, 3, 3, 90); // foot 2
    Load(*a, 5, 10, 0, 0, 1);    // below the threshold
    lib::gNoiseThreshold = 2;
    a->BuildMaxImages();
    EXPECT_EQ(BuildContactMaps(*a, 1), 60);
    EXPECT_EQ(Map(*a, 0)[1 * 4 + 1], 60);
    EXPECT_EQ(Map(*a, 0)[2 * 4 + 2], 10);
    EXPECT_EQ(Map(*a, 1)[2 * 4 + 2], 10);
    EXPECT_EQ(Map(*a, 1)[3 * 4 + 3], 30);
    EXPECT_EQ(Map(*a, 0)[0], 0);

    // Mode 2 weights by the foot's peak and brings the largest product to 255.
    test::Set(*a, a->NbImages, 1, 1, 100); // foot 1 peak
    test::Set(*a, a->NbImages, 2, 2, 1);   // a peak below the threshold weighs nothing
    EXPECT_EQ(BuildContactMaps(*a, 2), 255);
    EXPECT_EQ(Map(*a, 0)[1 * 4 + 1], 255);               // 60 x 100 = 6000
    EXPECT_EQ(Map(*a, 1)[3 * 4 + 3], int(30 * 90 / (6000 / 255.0))); // 2700
    EXPECT_EQ(Map(*a, 0)[2 * 4 + 2], 0);

    // Other kinds count every image; a static recording has no map.
    auto p = Recording(kAcqPosturo, 4, 4, 50);
    Load(*p, 0, 50, 0, 0, 9);
    EXPECT_EQ(BuildContactMaps(*p, 1), 50);
    EXPECT_EQ(BuildContactMaps(*Recording(kAcqStatic, 4, 4, 1), 1), 0);
}

TEST_F(Contact, CountsPastAByteAreScaledOnBothFeet)
{
    auto a = Recording(kAcqDynamic, 2, 2, 1200);
    Load(*a, 0, 510, 0, 0, 50);
    Load(*a, 0, 255, 0, 1, 50);
    Load(*a, 600, 600, 1, 1, 50); // foot 2 would wrap to 88 in a byte
    Load(*a, 600, 300, 1, 0, 50);
    a->BuildMaxImages();
    EXPECT_EQ(BuildContactMaps(*a, 1), 255);
    EXPECT_EQ(Map(*a, 0)[0], 255);
    EXPECT_EQ(Map(*a, 0)[1], 127);
    EXPECT_EQ(Map(*a, 1)[3], 255);
    EXPECT_EQ(Map(*a, 1)[2], 127);
}

TEST_F(Contact, MapsAreKeptUntilWhatTheyCountChanges)
{
    auto a = Recording(kAcqDynamic, 2, 2, 10);
    Load(*a, 0, 4, 0, 0, 50);
    a->BuildMaxImages();
    EXPECT_EQ(BuildContactMaps(*a, 1), 4);
    // The same images in place, with new maximum images: counted again.
    Load(*a, 0, 5, 0, 0, 60);
    a->BuildMaxImages();
    EXPECT_EQ(BuildContactMaps(*a, 1), 5);
    // Another threshold, another count.
    lib::gNoiseThreshold = 61;
    EXPECT_EQ(BuildContactMaps(*a, 1), 0);
    lib::gNoiseThreshold = 1;
    EXPECT_EQ(BuildContactMaps(*a, 2), 255);
    EXPECT_EQ(BuildContactMaps(*a, 1), 5);
}

TEST_F(Contact, BandsLowCellsAndTheRiskSwitch)
{
    // One row of cells loaded in 2, 3, 4, 50, 75 and 100 images of 100: percentages of the
    // reference 100.
    auto a = Recording(kAcqPosturo, 6, 1, 100);
    const int counts[] = {2, 3, 4, 50, 75, 100};
    for (int c = 0; c < 6; ++c)
        Load(*a, 0, counts[c], 0, c, 90);
    a->BuildMaxImages();
    const auto at = [](const QImage& p, int c) { return p.pixel(c * 10 + 5, 5); };

    QImage mode1 = Render(*a, 0, 6, 60, 10);
    EXPECT_EQ(at(mode1, 0), Colour(0));
    EXPECT_EQ(at(mode1, 1), Colour(0)); // 3 % is not drawn
    EXPECT_EQ(at(mode1, 2), Colour(kColBlueRamp + 0));
    EXPECT_EQ(at(mode1, 3), Colour(kColBlueRamp + 5));
    EXPECT_EQ(at(mode1, 4), Colour(kColBlueRamp + 8)); // Round(7.5) goes to even
    EXPECT_EQ(at(mode1, 5), Colour(kColBlueRamp + 9));

    // Mode 2 with the same peak everywhere: the same bands in the risk colours.
    lib::gSettings.percentRisk = 8;
    QImage mode2 = Render(*a, 0, 5, 60, 10);
    EXPECT_EQ(at(mode2, 3), Colour(kColRiskRamp + 5));
    EXPECT_EQ(at(mode2, 4), Colour(kColRiskRamp + 8));
    lib::gRiskBands = 1;
    mode2 = Render(*a, 0, 5, 60, 10);
    EXPECT_EQ(at(mode2, 3), Colour(kColRiskRamp + 5));
    EXPECT_EQ(at(mode2, 4), qRgb(255, 255, 0));
    EXPECT_EQ(at(mode2, 5), qRgb(255, 255, 0));
    // The risk switch leaves mode 1 alone.
    EXPECT_EQ(at(Render(*a, 0, 6, 60, 10), 5), Colour(kColBlueRamp + 9));
}

TEST_F(Contact, TheSecondFootShowsItsOwnMap)
{
    auto a = Recording(kAcqDynamic, 2, 1, 20);
    Load(*a, 0, 10, 0, 0, 90);
    Load(*a, 10, 10, 0, 1, 90);
    a->BuildMaxImages();
    a->Foot = 1;
    QImage foot1 = Render(*a, 0, 6, 20, 10);
    a->Foot = 2;
    QImage foot2 = Render(*a, 0, 6, 20, 10);
    EXPECT_NE(foot1.pixel(5, 5), Colour(0));
    EXPECT_EQ(foot1.pixel(15, 5), Colour(0));
    EXPECT_EQ(foot2.pixel(5, 5), Colour(0));
    EXPECT_NE(foot2.pixel(15, 5), Colour(0));
}

TEST_F(Contact, TheUnderlayFollowsANewRunOfTheSameRecording)
{
    lib::gCellFullSize = 1;
    auto a = Recording(kAcqDynamic, 4, 4, 4);
    Load(*a, 0, 1, 0, 0, 200);
    a->BuildMaxImages();
    lib::gMaxUnderlay = 1;
    EXPECT_EQ(Render(*a, 1, 1, 40, 40).pixel(5, 5), Colour(kColFootprint));
    // A new run writes other images into the same object: no load, the same quality.
    Load(*a, 0, 1, 0, 0, 0);
    Load(*a, 0, 1, 3, 3, 200);
    a->BuildMaxImages();
    const QImage after = Render(*a, 1, 1, 40, 40);
    EXPECT_EQ(after.pixel(5, 5), Colour(0));
    EXPECT_EQ(after.pixel(35, 35), Colour(kColFootprint));
}

TEST_F(Contact, EveryViewOfASimulatedWalkToPictures)
{
    // A dynamic recording of the simulator's rolling foot: foot 1 then foot 2, for a person to look at.
    sim::SceneParams params;
    const sim::SceneGenerator scene(params);
    const int perFoot = 80;
    auto a = Recording(kAcqDynamic, params.columns, params.rows, 2 * perFoot);
    for (int i = 0; i < 2 * perFoot; ++i)
        scene.renderFrame(i % perFoot, 100, a->Image(i));
    a->BuildMaxImages();
    lib::gNoiseThreshold = 5;
    lib::gIsoLabels = 1;
    lib::gIsoContour = 1;
    lib::gRiskBands = 1;
    for (int view = 0; view <= 6; ++view) {
        const QImage picture = Render(*a, 40, view, 480, 480, 0);
        EXPECT_TRUE(picture.save(RenderFile(QString("walk_view%1.png").arg(view))));
        int loaded = 0;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                loaded += picture.pixel(x, y) != Colour(0);
        EXPECT_GT(loaded, view == 3 ? 10 : 100) << "view " << view; // view 3: the contour dots only
    }
}

} // namespace
