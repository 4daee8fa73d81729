// The result exports on the loaded recording: image mapping by foot, checks of image numbers and
// rectangles, unit conversion, and the lists and records they fill.
#include "engine/results/resultstestutil.h"

#include "library/base/config.h"
#include "library/face/norvbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::Print;
using norv::test::ThresholdGuard;

using norv::test::HostList;

class ResultExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        norv::lib::gUnitFactorArea = 1;
        norv::lib::gUnitFactorPressure = 1;
        norv::lib::gUnitFactorLength = 1;
    }
    ThresholdGuard threshold_{10};
};

// 8 x 8, two images per foot: foot 1 a 2 x 2 print, foot 2 a 3 x 3 print.
std::unique_ptr<TAcqui> TwoFeetDynamic()
{
    auto a = MakePrintRecording(kAcqDynamic, 8, 8, 4);
    Block(*a, 0, 1, 2, 1, 2, 100);
    Block(*a, 3, 4, 6, 4, 6, 50);
    a->BuildMaxImages();
    CalcResults(*a);
    return a;
}

TEST_F(ResultExports, DynamicImageNumbersFollowTheFoot)
{
    CurrentRecording a(TwoFeetDynamic());
    struct Case {
        int image, part;
        int result;
        float surface; // 4 cells: 3 cm²; 9 cells: 6 cm²
    };
    const Case cases[] = {
        {1, 1, 1, 3},  // foot 1's first image
        {2, 2, 1, 6},  // foot 2's second image
        {3, 1, 1, 3},  // past the first half: foot 1's maximum image
        {3, 2, 1, 6},  // ... or foot 2's
        {6, 1, 1, 3},  // the last number of the kind
        {1, 2, -2, 0}, // foot 2's first image is empty
        {0, 1, -5, 0},
        {7, 1, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "image " << c.image << " part " << c.part);
        NBResultRec rec{7, 7, 7};
        EXPECT_EQ(NBResult(42, c.image, c.part, &rec), c.result);
        EXPECT_FLOAT_EQ(rec.surface, c.surface);
        if (c.result != 1) {
            EXPECT_EQ(rec.maxPressure, 0);
            EXPECT_EQ(rec.meanPressure, 0);
        }
    }
    NBResultRec rec{};
    ASSERT_EQ(NBResult(42, 3, 1, &rec), 1);
    const TResults& max1 = a->Results[4];
    EXPECT_FLOAT_EQ(rec.maxPressure, float(100 * double(max1.WeightFactor) / a->MaxLoadSum));
    EXPECT_FLOAT_EQ(rec.meanPressure, float(max1.MeanPressure));
}

TEST_F(ResultExports, StaticHalvesAreComputedOnTheSpot)
{
    CurrentRecording a(MakePrintRecording(kAcqStatic, 8, 8, 1));
    Block(*a, 0, 1, 4, 0, 1, 100); // left: 8 cells, load 800
    Block(*a, 0, 1, 2, 5, 6, 50);  // right: 4 cells, load 200
    CalcResults(*a);
    NBResultRec whole{}, left{}, right{};
    ASSERT_EQ(NBResult(42, 1, 0, &whole), 1);
    ASSERT_EQ(NBResult(42, 1, 1, &left), 1);
    ASSERT_EQ(NBResult(42, 1, 2, &right), 1);
    EXPECT_FLOAT_EQ(whole.surface, 8);  // 12 x 0.64 = 7.68
    EXPECT_FLOAT_EQ(left.surface, 5);   // 5.12
    EXPECT_FLOAT_EQ(right.surface, 3);  // 2.56
    TResults l(a.operator->());
    l.CalcLeft(0);
    EXPECT_FLOAT_EQ(left.meanPressure, float(l.MeanPressure / 1000));
    EXPECT_FLOAT_EQ(left.maxPressure, float(100 * double(l.WeightFactor) / 1000));
    EXPECT_FLOAT_EQ(whole.meanPressure, float(a->Results[0].MeanPressure));
    EXPECT_EQ(NBResult(42, 2, 0, &whole), -5);
    a->TypeAcq = kAcqWalkway;
    a->NbImages = 0;
    EXPECT_EQ(NBResult(42, 1, 0, &whole), -2);
}

TEST_F(ResultExports, CentreOfPressureInPlateUnits)
{
    CurrentRecording a(MakePrintRecording(kAcqStatic, 8, 8, 1));
    Print(*a, 0, {{1, 6, 100}});
    CalcResults(*a);
    float x = 0, y = 0;
    ASSERT_EQ(NBGetCgCoord(42, 1, 0, &x, &y), 1);
    // column 6 of 8 at 8 mm: ((6 - 4) x 8 + 4) mm right of the centre line; row 1 as far up
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 20);
    norv::lib::gUnitFactorLength = 0.5f;
    ASSERT_EQ(NBGetCgCoord(42, 1, 2, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(NBGetCgCoord(42, 1, 1, &x, &y), -2); // nothing on the left half
    EXPECT_EQ(NBGetCgCoord(42, 3, 0, &x, &y), -5);
    a->TypeAcq = kAcqWalkway;
    EXPECT_EQ(NBGetCgCoord(42, 1, 0, &x, &y), -1);
}

TEST_F(ResultExports, CoupledCentresComeFromTheStoredSamples)
{
    CurrentRecording a(MakePrintRecording(kAcqCoupled, 8, 8, 2));
    a->PairsPerSample = 4;
    // two samples of four pairs: whole, left, right, platform
    const float samples[16] = {4, 4, 2, 3, 6, 5, 0, 0, 3.5f, 3.5f, 1, 1, 7, 7, 0, 0};
    a->PostSamples = QByteArray(reinterpret_cast<const char*>(samples), sizeof samples);
    a->FootPos = 10;
    float x = 0, y = 0;
    ASSERT_EQ(NBGetCgCoord(42, 1, 2, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, float(a->Plate.ColToCm(6) * 10));
    const double front = a->Plate.RowToCm(5) * 10;
    EXPECT_FLOAT_EQ(y, float(8 * 8 * 0.5 + front + (11 - std::sqrt(120000.0) / 3) - 10));
    a->FeetLayout = 4;
    a->ColShift = 1;
    ASSERT_EQ(NBGetCgCoord(42, 2, 0, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, float(a->Plate.ColToCm(4.5) * 10));
    // samples past the series are refused, not read
    EXPECT_EQ(NBGetCgCoord(42, 3, 0, &x, &y), -5);
    EXPECT_EQ(NBGetCgCoord(42, 0, 0, &x, &y), -5);
    a->PostSamples.chop(12); // the second sample's right-half pair is cut
    EXPECT_EQ(NBGetCgCoord(42, 2, 2, &x, &y), -5);
}

TEST_F(ResultExports, MatrixCopiesTheMappedImage)
{
    CurrentRecording a(TwoFeetDynamic());
    std::vector<std::uint8_t> out(64, 0xEE);
    EXPECT_EQ(NBGetMatrix(42, 3, 2, out.data()), 6); // past the first half: foot 2's maximum image
    EXPECT_EQ(0, std::memcmp(out.data(), a->Image(5), 64));
    EXPECT_EQ(NBGetMatrix(42, 1, 2, out.data()), 3);
    EXPECT_EQ(NBGetMatrix(42, 2, 1, out.data()), 2);
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(NBGetMatrix(42, 0, 1, out.data()), -5); // no image 0
    EXPECT_EQ(out[0], 0xEE);
    a->Images.chop(64); // a stream without foot 2's maximum image
    EXPECT_EQ(NBGetMatrix(42, 3, 2, out.data()), -5);

    CurrentRecording s(MakePrintRecording(kAcqStatic, 8, 8, 1));
    s->Image(0)[9] = 77;
    EXPECT_EQ(NBGetMatrix(42, 0, 0, out.data()), 1); // a static recording: image 1 whatever n
    EXPECT_EQ(out[9], 77);
}

TEST_F(ResultExports, RectangleOfTheFoot)
{
    CurrentRecording a(MakePrintRecording(kAcqStatic, 8, 8, 1));
    int32_t top = -9, left = -9, height = -9, width = -9;
    // empty: width 1 at the last column of the range, top past the last row, height 0
    ASSERT_EQ(NBGetMesureRect(1, &top, &left, &height, &width), 1);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(top, 8);
    EXPECT_EQ(height, 0);
    Block(*a, 0, 2, 5, 1, 2, 100);
    Block(*a, 0, 3, 6, 5, 6, 100);
    ASSERT_EQ(NBGetMesureRect(1, &top, &left, &height, &width), 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(top, 2); // rows over the whole width
    EXPECT_EQ(height, 5);
    ASSERT_EQ(NBGetMesureRect(2, &top, &left, &height, &width), 1);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(width, 2);
}

TEST_F(ResultExports, AxisPointsOfTheShownFoot)
{
    CurrentRecording a(MakePrintRecording(kAcqStatic, 48, 48, 1));
    Block(*a, 0, 4, 43, 8, 13, 100);
    CalcResults(*a);
    NBPoint p1{-1, -1}, p2{-1, -1};
    ASSERT_EQ(NBGetAxisPoints(2, &p1, &p2), 1);
    EXPECT_EQ(p1.x, 13);
    EXPECT_EQ(p1.y, 4);
    EXPECT_EQ(p2.x, 13);
    EXPECT_EQ(p2.y, 24);
    ASSERT_EQ(NBGetAxisPoints(6, &p1, &p2), 1);
    EXPECT_EQ(p1.x, 8);
    EXPECT_EQ(p2.y, 43);
    ASSERT_EQ(NBGetAxisPoints(12, &p1, &p2), 1); // the row after the lowest loaded row
    EXPECT_EQ(p1.x, 5);
    EXPECT_EQ(p1.y, 44);
    EXPECT_EQ(p2.x, 43);
    ASSERT_EQ(NBGetAxisPoints(14, &p1, &p2), 1);
    EXPECT_EQ(p1.y, 4);
    p1 = {-1, -1};
    ASSERT_EQ(NBGetAxisPoints(99, &p1, &p2), 1); // other kinds write nothing
    EXPECT_EQ(p1.x, -1);
    EXPECT_EQ(NBGetAxisCoeff(1, 2, 3), 0);

    CurrentRecording empty(MakePrintRecording(kAcqStatic, 48, 48, 1));
    CalcResults(*empty);
    EXPECT_EQ(NBGetAxisPoints(14, &p1, &p2), 0);
}

TEST_F(ResultExports, ZoneRecordsOfARectangle)
{
    CurrentRecording a(TwoFeetDynamic());
    HostList list;
    ASSERT_EQ(NBResultZone(0, 1, 1, 1, 8, 8, &list.list), 1);
    ASSERT_EQ(list.list.count, 3); // two images and the maximum image
    EXPECT_FLOAT_EQ(list[0].surface, 3);
    EXPECT_FLOAT_EQ(list[1].surface, 0);
    EXPECT_FLOAT_EQ(list[2].surface, 3);
    EXPECT_FLOAT_EQ(list[0].meanPressure, float(400 * double(a->DynFactor) / 3 * 1000));
    EXPECT_EQ(list[1].meanPressure, 0);
    EXPECT_EQ(list[0].loadSum, 0); // not written
    ASSERT_EQ(NBResultZone(0, 2, 5, 5, 2, 2, &list.list), 1);
    ASSERT_EQ(list.list.count, 6);
    EXPECT_FLOAT_EQ(list[4].surface, 3); // 4 cells of foot 2's second image: 2.56 cm²
}

TEST_F(ResultExports, RectanglesOffThePlateAreRefused)
{
    CurrentRecording a(TwoFeetDynamic());
    HostList list;
    struct Case {
        int row, column, rows, columns;
    };
    const Case cases[] = {{0, 1, 2, 2}, {1, 0, 2, 2}, {7, 1, 3, 1}, {1, 8, 1, 2}, {1, 1, -1, 2}, {1, 1, 9, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(NBResultZone(0, 1, c.row, c.column, c.rows, c.columns, &list.list), -2)
            << c.row << "," << c.column << " " << c.rows << "x" << c.columns;
    EXPECT_EQ(list.list.count, 0);
    EXPECT_EQ(NBResultZone(0, 1, 8, 8, 1, 1, &list.list), 1); // the last cell is on the plate
    EXPECT_EQ(NBResultZone(0, 1, 1, 1, 0, 0, nullptr), 1);     // nothing to append to
}

} // namespace
