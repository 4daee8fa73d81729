// Recording access and the time base: stored rows read without loading, times of images, time
// markers and step phases, values under the mouse, trimming and the butterfly step sequence.
#include "engine/results/resultstestutil.h"

#include "library/engine/draw/drawstate.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/face/norvbox.h"
#include "platform/db/table.h"
#include "support/libfixture.h"
#include "library/engine/draw/viewstate.h"

#include <gtest/gtest.h>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::ThresholdGuard;

TEST(TimeBase, TimeOfAnImage)
{
    struct Case {
        std::uint8_t kind;
        int images, frequency, n, ms;
    };
    const Case cases[] = {
        {kAcqDynamic, 200, 50, 500, 2000}, // n lowered to the 100 images of a foot
        {kAcqDynamic, 200, 50, 40, 800},
        {kAcqPosturo, 100, 40, 500, 2500},
        {kAcqPosturo, 100, 30, 1, 33},
        {kAcqStatic, 1, 100, 1, 0},
        {kAcqPosturo, 100, 0, 5, 0},
    };
    for (const Case& c : cases) {
        auto a = MakePrintRecording(c.kind, 2, 2, c.images);
        a->Frequence = c.frequency;
        EXPECT_EQ(ImageTime(*a, c.n), c.ms) << int(c.kind) << " " << c.frequency << " Hz image " << c.n;
    }
    CurrentRecording a(MakePrintRecording(kAcqDynamic, 2, 2, 200));
    a->Frequence = 50;
    EXPECT_EQ(NBGetTime(42, 500), 2000);
    a->MsPerImage = 20;
    EXPECT_FLOAT_EQ(NBGetDelaiImage(42), 20);
}

TEST(TimeBase, StepPhasesMakeOneHundred)
{
    struct Case {
        int a, b, c;
        int result;
        int stored[3];
    };
    const Case cases[] = {
        {30, 30, 30, 1, {30, 30, 40}},
        {20, 50, 30, 1, {20, 50, 30}},
        {0, 0, 0, 1, {0, 0, 100}},
        {60, 50, 0, -1, {0, 0, 100}}, // 100 - 110 would be a negative share
        {-10, 50, 60, -1, {0, 0, 100}},
        {50, 50, 10, 1, {50, 50, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NBSetPhasePas(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(lib::gStepPhases[0], c.stored[0]);
        EXPECT_EQ(lib::gStepPhases[1], c.stored[1]);
        EXPECT_EQ(lib::gStepPhases[2], c.stored[2]);
    }
}

TEST(TimeBase, TimeMarkersOfEachFoot)
{
    CurrentRecording a(MakePrintRecording(kAcqDynamic, 2, 2, 20));
    EXPECT_EQ(NBSetTimeDyn(42, 1, 2, 150), 1);
    EXPECT_EQ(NBSetTimeDyn(42, 2, 4, 90), 1);
    EXPECT_EQ(NBSetTimeDyn(42, 1, 5, 1), 0); // a foot has four markers
    EXPECT_EQ(NBSetTimeDyn(42, 1, 0, 1), 0);
    EXPECT_EQ(a->I2, 150);
    EXPECT_EQ(a->I8, 90);
    int32_t t[4] = {};
    ASSERT_EQ(NBGetTimeDyn(42, 2, &t[0], &t[1], &t[2], &t[3]), 1);
    EXPECT_EQ(t[3], 90);
    EXPECT_EQ(t[0], -1);
    a->MsPerImage1 = 9;
    a->MsPerImage2 = 11;
    int32_t m1 = 0, m2 = 0;
    EXPECT_EQ(NBGetDureeImgDyn(&m1, &m2), 1);
    EXPECT_EQ(m2, 11);
    a->MsPerImage2 = -1;
    EXPECT_EQ(NBGetDureeImgDyn(&m1, &m2), -1);
}

TEST(TimeBase, ValueUnderThePointer)
{
    ThresholdGuard threshold(10);
    lib::gUnitFactorPressure = 1;
    CurrentRecording a(MakePrintRecording(kAcqStatic, 8, 8, 1));
    a->Image(0)[3 * 8 + 7] = 200;
    a->Image(0)[3 * 8 + 6] = 10;
    Block(*a, 0, 6, 7, 0, 1, 50); // four cells or more give the image its weight factor
    CalcResults(*a);
    ASSERT_GT(a->Results[0].WeightFactor, 0);
    // the drawing is 80 x 80 pixels: 10 pixels per cell
    ScopedValue<winmsg::Handle> window(lib::gDrawWnd, 5);
    ScopedValue<TDrawRect> rect(gDrawRect, TDrawRect{0, 0, 80, 80});
    EXPECT_FLOAT_EQ(NBGetValue(42, 1, 0, 75, 35), float(200 * double(a->Results[0].WeightFactor) / a->MaxLoadSum));
    EXPECT_EQ(NBGetValue(42, 1, 0, 65, 35), 0);   // at the threshold
    EXPECT_EQ(NBGetValue(42, 1, 0, 80, 35), -1);  // maps to column 8
    EXPECT_EQ(NBGetValue(42, 1, 0, 35, 200), -1);
    EXPECT_EQ(NBGetValue(42, 1, 0, -40, -40), 0); // negative cells are raised to 0
    EXPECT_EQ(NBGetValue(42, 2, 0, 35, 35), -5);
    ViewOf(*a).Zoom = 200; // cells twice as large
    EXPECT_GT(NBGetValue(42, 1, 0, 155, 75), 0);
    {
        ScopedValue<TDrawRect> none(gDrawRect, TDrawRect{});
        EXPECT_EQ(NBGetValue(42, 1, 0, 0, 0), -1);
    }
    ScopedValue<winmsg::Handle> noWindow(lib::gDrawWnd, winmsg::kNoWindow);
    EXPECT_EQ(NBGetValue(42, 1, 0, 75, 35), -1);
}

TEST(TimeBase, TrimmingKeepsTheLongerFoot)
{
    ThresholdGuard threshold(10);
    // five images a foot; foot 1 holds a print in its first three images, foot 2 is empty
    auto a = MakePrintRecording(kAcqDynamic, 4, 4, 10);
    for (int k = 0; k < 3; ++k)
        a->Image(k)[5] = std::uint8_t(50 + k);
    EXPECT_EQ(LastValidImage(*a, 1), 3);
    EXPECT_EQ(LastValidImage(*a, 2), 0);
    EXPECT_EQ(LastValidImage(*a, 3), -1);
    TrimDynamic(*a);
    EXPECT_EQ(a->NbImages, 6);
    EXPECT_EQ(a->Images.size(), 8 * 16);
    EXPECT_EQ(a->Image(2)[5], 52);
    for (int k = 3; k < 8; ++k)
        EXPECT_EQ(a->Image(k)[5], 0) << k;

    // foot 2 longer: its first four images follow foot 1's first four
    auto b = MakePrintRecording(kAcqDynamic, 4, 4, 10);
    b->Image(1)[5] = 60;
    for (int k = 5; k <= 8; ++k)
        b->Image(k)[6] = std::uint8_t(k * 10);
    EXPECT_EQ(LastValidImage(*b, 2), 4);
    TrimDynamic(*b);
    EXPECT_EQ(b->NbImages, 8);
    for (int k = 4; k < 8; ++k)
        EXPECT_EQ(b->Image(k)[6], (k + 1) * 10) << k;
    EXPECT_EQ(b->Image(1)[5], 60);

    auto s = MakePrintRecording(kAcqStatic, 4, 4, 1);
    EXPECT_EQ(LastValidImage(*s, 1), -1);
}

// The step table and the recording tables of a practice database.
class RecordingRows : public norv::test::LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(data_.open());
        ASSERT_TRUE(posturo_.open());
        ASSERT_TRUE(steps_.open());
    }
    int addData(int kind, int images, int frequency, int dim)
    {
        data_.append();
        data_.setValue("TypeAcq", kind);
        data_.setValue("NbImages", images);
        data_.setValue("Frequence", frequency);
        data_.setValue("DimImage", dim);
        EXPECT_TRUE(data_.post()) << qPrintable(data_.lastError());
        return data_.asInteger("ID_Acq");
    }
    // A step row of `h` images of 4 x 4 and its maximum image; image j of step `mark` has one
    // cell at column `mark`, row j.
    void addStep(int foot, int h, int mark)
    {
        QByteArray images(16 * (h + 1), '\0');
        for (int j = 0; j < h; ++j)
            images[j * 16 + j * 4 + mark] = char(100);
        steps_.append();
        steps_.setValue("NbImages", 2 * h);
        steps_.setValue("Pied", foot);
        steps_.setValue("Data", images);
        ASSERT_TRUE(steps_.post()) << qPrintable(steps_.lastError());
    }
    db::Table data_{dataFolder(), "Data"};
    db::Table posturo_{dataFolder(), "Posturo"};
    db::Table steps_{dataFolder(), "TmpStep"};
};

TEST_F(RecordingRows, StoredRowsWithoutLoading)
{
    const int dynamic = addData(kAcqDynamic, 200, 100, 2304);
    const int still = addData(kAcqStatic, 1, 100, 1024);
    const int noRate = addData(kAcqPosturo, 300, 0, 1024);
    EXPECT_EQ(RowImageCount(data_, false, dynamic), 100);
    EXPECT_DOUBLE_EQ(RowDuration(data_, false, dynamic), 2.0); // both feet counted
    EXPECT_EQ(RowImageCount(data_, false, still), 1);
    EXPECT_DOUBLE_EQ(RowDuration(data_, false, still), 0);
    EXPECT_DOUBLE_EQ(RowDuration(data_, false, noRate), 0);
    EXPECT_EQ(RowImageSize(data_, dynamic), 2304);
    EXPECT_EQ(RowImageSize(data_, 0), 0);
    EXPECT_EQ(RowKind(data_, still), kAcqStatic);
    EXPECT_EQ(RowFrequency(data_, dynamic), 100);
    // missing rows
    EXPECT_EQ(RowImageSize(data_, 999), -1);
    EXPECT_EQ(RowKind(data_, 999), -1);
    EXPECT_EQ(RowImageCount(data_, false, 999), -1);
    EXPECT_EQ(RowFrequency(data_, 999), 0);
    EXPECT_DOUBLE_EQ(RowDuration(data_, false, 999), -1);

    // a posturology series of 51.2 s at 100 Hz
    posturo_.append();
    posturo_.setValue("TypeAcq", kAcqPlatform);
    posturo_.setValue("Frequence", 100);
    posturo_.setValue("Duree", 51200);
    ASSERT_TRUE(posturo_.post());
    const int series = posturo_.asInteger("ID_Acq");
    EXPECT_EQ(RowImageCount(posturo_, true, series), 5120);
    EXPECT_DOUBLE_EQ(RowDuration(posturo_, true, series), 51.2);
    EXPECT_EQ(RowKind(posturo_, series), kAcqPlatform);
}

TEST_F(RecordingRows, ExportsReadTheLibrarysTables)
{
    const int dynamic = addData(kAcqDynamic, 200, 100, 2304);
    init();
    ASSERT_NE(lib::gMain, nullptr);
    EXPECT_EQ(NBNbImg(dynamic), 100);
    EXPECT_FLOAT_EQ(NBGetDuree(dynamic), 2.0f);
    EXPECT_EQ(NBSize(dynamic), 2304);
    EXPECT_EQ(NBType(dynamic), kAcqDynamic);
    EXPECT_EQ(NBGetFreq(dynamic), 100);
    EXPECT_EQ(NBSize(0), 0);
    EXPECT_EQ(NBNbImg(dynamic + 1), -1);
    EXPECT_FLOAT_EQ(NBGetDuree(dynamic + 1), -1);
}

TEST_F(RecordingRows, ALoadRebuildsTheResultsThatTheExportsRead)
{
    // a static footprint on the catalogue's 40 x 40 plate of 10 mm sensors (ID_Pla 11)
    QByteArray image(1600, '\0');
    image[1 * 40 + 6] = char(100);
    data_.append();
    data_.setValue("TypeAcq", kAcqStatic);
    data_.setValue("NbImages", 1);
    data_.setValue("Frequence", 100);
    data_.setValue("DimImage", 1600);
    data_.setValue("ID_Pla", 11);
    data_.setValue("Poids", 64.0);
    data_.setValue("Data", image);
    data_.setValue("Zipped", 0);
    ASSERT_TRUE(data_.post()) << qPrintable(data_.lastError());
    const int id = data_.asInteger("ID_Acq");
    init();
    lib::gUnitFactorLength = 1;
    float x = 0, y = 0;
    ASSERT_EQ(NBGetCgCoord(id, 1, 0, &x, &y), 1);
    EXPECT_EQ(engine::gAcqui->ID_Acq, id);
    ASSERT_EQ(engine::gAcqui->Results.size(), 1u);
    // column 6 of 40: ((6 - 20) x 10 + 5) mm from the centre line; row 1: ((20 - 1) x 10 - 5) mm
    EXPECT_FLOAT_EQ(x, -135);
    EXPECT_FLOAT_EQ(y, 185);
    EXPECT_EQ(NBGetCgCoord(id + 1, 1, 0, &x, &y), -1);
    EXPECT_EQ(NBGetTime(id + 1, 1), -1);
}

TEST_F(RecordingRows, ButterflyAlternatesTheFeetWithoutLosingAStep)
{
    // three left steps and one right step, stored left, left, right, left
    addStep(1, 3, 0);
    addStep(1, 3, 1);
    addStep(2, 3, 2);
    addStep(1, 3, 3);
    auto a = MakePrintRecording(kAcqDynamic, 4, 4, 6);
    ThresholdGuard threshold(10);
    ASSERT_EQ(CalcButterfly(*a, steps_), 12);
    ASSERT_EQ(a->StepResults.size(), 12u);
    // slots 1, 3, 5 hold the left steps and slot 2 the right one
    EXPECT_NE(a->StepOrder[0], 0);
    EXPECT_NE(a->StepOrder[1], 0);
    EXPECT_EQ(a->StepOrder[3], 0);
    EXPECT_NE(a->StepOrder[4], 0);
    // left, right, left, left: each step's images once
    const int order[] = {0, 2, 1, 3};
    for (int s = 0; s < 4; ++s) {
        for (int j = 0; j < 3; ++j) {
            const TResults& r = a->StepResults[std::size_t(s * 3 + j)];
            SCOPED_TRACE(testing::Message() << "step " << s << " image " << j);
            EXPECT_EQ(r.Valid, 1);
            EXPECT_FLOAT_EQ(r.CoP.Column, order[s]);
            EXPECT_FLOAT_EQ(r.CoP.Row, j);
        }
    }
    EXPECT_EQ(CalcButterfly(*a, steps_), 12); // again, from wherever the table stands

    auto walk = MakePrintRecording(kAcqWalkway, 4, 4, 6);
    EXPECT_EQ(CalcButterfly(*walk, steps_), 0);
    steps_.emptyTable();
    EXPECT_EQ(CalcButterfly(*a, steps_), 0);
    EXPECT_TRUE(a->StepResults.empty());
}

TEST_F(RecordingRows, ButterflyExportSetsItsSwitch)
{
    init(); // empties the step table
    ASSERT_NE(lib::gMain, nullptr);
    addStep(1, 2, 0);
    addStep(2, 2, 1);
    lib::gCoPTracePlate = 0;
    engine::gAcqui->TypeAcq = kAcqDynamic;
    engine::gAcqui->Plate.NbCapX = 4;
    engine::gAcqui->Plate.NbCapY = 4;
    engine::gAcqui->DimImage = 16;
    lib::gMain->tTmpStep.refresh();
    EXPECT_EQ(NBLoadDataButterfly(), 4);
    EXPECT_EQ(lib::gCoPTracePlate, 1);
}

} // namespace
