// Image numbers given to the exports of the loaded recording: a refused number shows the
// image-number box under the export's own name, and the time base reads numbers as words.
#include "engine/results/resultstestutil.h"

#include "library/engine/draw/drawstate.h"
#include "library/base/globals.h"
#include "norvbox.h"
#include "platform/ui/msgbox.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::ThresholdGuard;

// Each export is wrapped in a call that takes just the image number, so one loop can put the same
// refused and accepted numbers to them all and compare both the return code and the text of the
// box.
TEST(ImageNumbers, EveryExportThatChecksTheNumberShowsTheBoxUnderItsName)
{
    ThresholdGuard threshold(10);
    // Two images per foot: numbers 1..6 are valid (the two maximum images after them).
    CurrentRecording a(MakePrintRecording(kAcqDynamic, 8, 8, 4));
    // Rows 1..2 and columns 1..2 of the first image are loaded at 100, above the threshold of 10,
    // before the maximum images and the results are worked out.
    Block(*a, 0, 1, 2, 1, 2, 100);
    a->BuildMaxImages();
    CalcResults(*a);
    ScopedValue<std::int32_t> target(lib::gDrawWnd, 1);
    QStringList boxes;
    // Declared before the answerer, whose lambda holds a reference to it, so the list outlives the
    // lambda.
    ui::ScopedAnswerer answer([&](const ui::Box& b) {
        boxes << b.text;
        return int(ui::Ok);
    });

    NBResultRec result;
    NBRepartRec front, rear;
    NBMedialRec zone1, zone2;
    float x = 0, y = 0;
    struct Case {
        const char* name;
        std::function<int(int)> call;
    };
    // The name is compared with the one in the box, so it must match the export that its lambda
    // calls.
    const Case cases[] = {
        {"NBResult", [&](int n) { return NBResult(42, n, 1, &result); }},
        {"NBResultDet", [&](int n) { return NBResultDet(42, n, 1, &front, &rear); }},
        {"NBResultRepart", [&](int n) { return NBResultRepart(42, n, 1, 0.5f, &front, &rear); }},
        {"NBResultMedial", [&](int n) { return NBResultMedial(42, n, 1, 1, 8, &zone1, &zone2); }},
        {"NBGetCgCoord", [&](int n) { return NBGetCgCoord(42, n, 1, &x, &y); }},
        {"NBGetValue", [&](int n) { return int(NBGetValue(42, n, 1, 0, 0)); }},
    };
    for (const Case& c : cases) {
        // 0 and 7 lie just outside 1..6 on either side. The list is emptied before each call, so a
        // size of 1 means that this call showed exactly one box.
        for (int bad : {0, 7, -3}) {
            boxes.clear();
            EXPECT_EQ(c.call(bad), -5) << c.name << " " << bad;
            ASSERT_EQ(boxes.size(), 1) << c.name << " " << bad;
            EXPECT_TRUE(boxes[0].startsWith(QString("Invalid img nr : %1\n\rFunction       :%2\n\rAcqui ID       :42\n\r")
                                                .arg(bad)
                                                .arg(c.name)))
                << qPrintable(boxes[0]);
        }
        boxes.clear();
        // 6 is the second maximum image, the last valid number. Any return but -5 passes, since
        // the exports return different things on success.
        EXPECT_NE(c.call(6), -5) << c.name;
        EXPECT_TRUE(boxes.isEmpty()) << c.name;
    }
}

TEST(ImageNumbers, CoupledCentresAreReadWithoutTheCheck)
{
    CurrentRecording a(MakePrintRecording(kAcqCoupled, 8, 8, 2));
    QStringList boxes;
    ui::ScopedAnswerer answer([&](const ui::Box& b) {
        boxes << b.text;
        return int(ui::Ok);
    });
    float x = 0, y = 0;
    // 9 is past the two images and still gives -5, so only the empty list of boxes tells this path
    // from the checked one.
    EXPECT_EQ(NBGetCgCoord(42, 9, 0, &x, &y), -5);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(ImageNumbers, TheTimeOfAnImageTakesItsNumberAsAWord)
{
    // 2 x 100 images at 50 Hz: a number past the foot's 100 images is lowered to 100.
    CurrentRecording a(MakePrintRecording(kAcqDynamic, 2, 2, 200));
    a->Frequence = 50;
    // One image lasts 1000 / 50 = 20 ms. Only the low 16 bits count: -1 becomes 0xFFFF, is lowered
    // to 100 and gives 2000; 0x10000 + 40 becomes 40 and gives 800; 0x10000 becomes 0.
    const struct {
        std::int32_t image;
        int ms;
    } cases[] = {{-1, 2000}, {0xFFFF, 2000}, {0x10000 + 40, 800}, {40, 800}, {0x10000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NBGetTime(42, c.image), c.ms) << c.image;
}

} // namespace
