// The centre-of-pressure trace drawing: its labels and steps, and how it joins, breaks and guards
// its series.
#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/engine/draw/palette.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/recording/acqui.h"
#include "library/posturo/cgtrace.h"
#include "library/posturo/posturosway.h"

#include <gtest/gtest.h>

namespace {

using namespace norv;
using namespace norv::posturo;
using engine::ScopedValue;

// Labels count samples from 1, so index 79 reads "80", and the time follows from that count: 80
// samples at 40 Hz make 2000 ms. Index 400 of a 400-sample series gives "G" and the time of the
// whole series, 400 / 40 = 10 s. A frequency of 0 leaves the time text empty, since there is
// nothing to divide by.
TEST(CGTrace, GridStepZoomTextAndLabels)
{
    // The step falls as the zoom grows, but 0.4 gives 10 rather than something above 50, so the
    // function is not monotonic below scale 1.
    const std::pair<float, int> steps[] = {{1, 50}, {1.2f, 50}, {2, 25}, {3, 15}, {4, 10}, {0.4f, 10}};
    for (const auto& [scale, step] : steps)
        EXPECT_EQ(GridStep(scale), step) << scale;
    EXPECT_EQ(ZoomText(2), "Zoom x 2.00");

    QString label, time;
    TraceLabel(79, 400, 40, &label, &time);
    EXPECT_EQ(label, "80");
    EXPECT_EQ(time, "2000 ms");
    TraceLabel(400, 400, 40, &label, &time);
    EXPECT_EQ(label, "G");
    EXPECT_EQ(time, "10000 ms");
    TraceLabel(3, 400, 0, &label, &time);
    EXPECT_TRUE(time.isEmpty());
}

// Draws into an in-memory image and counts pixels of the trace colour. The palette is a global
// that may already exist, so the fixture creates one only when it is null and then frees only its
// own.
class CGTraceDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!engine::gPalette) {
            engine::gPalette = std::make_unique<engine::TPalette>();
            ownPalette_ = true;
        }
        // One pair per sample with no header values is the {1, 0} layout that Series writes.
        // Changing either without the other would make the drawing read the wrong floats.
        a.PairsPerSample = 1;
        a.HeaderValues = 0;
        a.Frequence = 10;
        engine::ViewOf(a).ToolFlags.fill(0);
    }
    void TearDown() override
    {
        if (ownPalette_)
            engine::gPalette.reset();
    }
    void Series(std::initializer_list<QPointF> points)
    {
        // Each sample is two 4-byte floats, hence 8 bytes a point. NbImages is set from the same
        // list, so the count always matches the buffer.
        a.PostSamples = QByteArray(qsizetype(points.size()) * 8, '\0');
        int i = 0;
        for (const QPointF& p : points)
            WritePair(a.PostSamples, {1, 0}, i++, float(p.x()), float(p.y()));
        a.NbImages = std::uint16_t(points.size());
    }
    // Whether the trace colour is on the row between x0 and x1 at y (a 2-pixel pen: y or y + 1).
    int TracePixels(const QImage& image, int x0, int x1, int y) const
    {
        // Three rows are looked at for each column, so a 2-pixel pen can score twice a column and
        // the count may exceed the width of the span.
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            for (int dy : {-1, 0, 1})
                n += image.pixel(x, y + dy) == engine::gPalette->Rgb(engine::kColTrace);
        return n;
    }

    engine::TAcqui a;
    bool ownPalette_ = false;
    ScopedValue<std::uint8_t> mode_{lib::gPosturoMode, 1};
    ScopedValue<std::uint8_t> trace_{lib::gPlatformTrace, 1};
    ScopedValue<std::uint8_t> joined_{lib::gJoinedTraces, 1};
    ScopedValue<std::uint8_t> label_{lib::gImageLabel, 0};
};

TEST_F(CGTraceDrawing, AZeroPairLeavesAGapInTheLine)
{
    // 440 px for 440 mm: x maps to 220 + x, y = 10 mm to about row 295.
    const engine::TDrawRect rect{0, 0, 440, 440};
    // Columns 200 to 240 surround x = 0, far from both end points at 120 and 320, so a trace pixel
    // there can only come from a joining line.
    QImage image(440, 440, QImage::Format_RGB32);
    Series({{-100, 10}, {100, 10}});
    image.fill(Qt::black);
    DrawCGTrace(a, image, 10, rect, 0);
    EXPECT_GT(TracePixels(image, 200, 240, 295), 30) << "joined";

    Series({{-100, 10}, {0, 0}, {100, 10}});
    image.fill(Qt::black);
    DrawCGTrace(a, image, 10, rect, 0);
    EXPECT_EQ(TracePixels(image, 200, 240, 295), 0) << "broken at the missing sample";

    // With joining off, the sample at 100 mm still shows around column 220 + 100 = 320, which is
    // why 318 to 323 is checked next.
    lib::gJoinedTraces = 0;
    Series({{-100, 10}, {100, 10}});
    image.fill(Qt::black);
    DrawCGTrace(a, image, 10, rect, 0);
    EXPECT_EQ(TracePixels(image, 200, 240, 295), 0) << "single points without switch 21";
    EXPECT_GT(TracePixels(image, 318, 323, 295), 0);

    // The range stops at the last sample asked for.
    lib::gJoinedTraces = 1;
    image.fill(Qt::black);
    DrawCGTrace(a, image, 0, rect, 0);
    EXPECT_EQ(TracePixels(image, 318, 323, 295), 0);
}

TEST_F(CGTraceDrawing, EmptySeriesAndZeroWidthAreGuarded)
{
    // No pixel is compared here: the test passes if the calls return. Every tool flag is on so
    // that the overlays also meet an empty series, a rectangle of zero width and a drawing scale
    // of 0.
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    engine::ViewOf(a).ToolFlags.fill(1);
    Series({});
    DrawCGTrace(a, image, 5, {0, 0, 50, 50}, 0);
    DrawCGTrace(a, image, 5, {0, 0, 0, 50}, 0);
    engine::ViewOf(a).DrawScale = 0;
    Series({{1, 1}, {2, 2}});
    DrawCGTrace(a, image, 5, {0, 0, 50, 50}, 0);
    SUCCEED();
}

TEST_F(CGTraceDrawing, TheNormRectangleTakesTheTracePenAndTheAxesAThinOne)
{
    const engine::TDrawRect rect{0, 0, 440, 440};
    QImage image(440, 440, QImage::Format_RGB32);
    Series({{0, 10}, {1, 10}});
    // With the platform trace off, pixels in the trace colour cannot come from the two samples,
    // only from the norm rectangle.
    const ScopedValue<std::uint8_t> noTrace(lib::gPlatformTrace, 0);
    const std::optional<NormArea> savedNorm = gCurrentNorm;
    // A norm of 100 mm by 40 mm: its top and bottom edges span x = 170..270.
    gCurrentNorm = NormArea{-50, 50, -20, 20};
    auto& tools = engine::ViewOf(a).ToolFlags;
    tools[kToolNorm] = 1;
    image.fill(Qt::black);
    DrawCGTrace(a, image, 10, rect, 0);
    // The best row of the whole image is taken, so the test does not depend on where the edge
    // lands. Columns 180 to 260 are 81 wide and stay clear of the vertical sides at 170 and 270.
    int edge = 0;
    for (int y = 0; y < 440; ++y)
        edge = std::max(edge, TracePixels(image, 180, 260, y));
    EXPECT_GT(edge, 80) << "the norm is drawn with the trace's pen, even with the trace off";
    gCurrentNorm = savedNorm;

    tools[kToolNorm] = 0;
    tools[kToolAxes] = 1;
    image.fill(Qt::black);
    DrawCGTrace(a, image, 10, rect, 0);
    const QRgb axis = engine::gPalette->Rgb(engine::kColText);
    int columns = 0;
    // Row 5 is far above the centre, so the horizontal axis is not met, and 214 to 226 brackets
    // the middle column 220. One match means a pen one pixel wide.
    for (int x = 214; x <= 226; ++x)
        columns += image.pixel(x, 5) == axis;
    EXPECT_EQ(columns, 1) << "the vertical axis is one pixel wide";
}

} // namespace
