// The colour table, its exports and the legend.
#include "engine/draw/draw_testutil.h"

#include "library/engine/draw/colourslegend.h"
#include "library/face/norvbox.h"
#include "platform/paint/paintbox.h"
#include "support/testenv.h"

#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

class Colours : public DrawFixture {};

TEST_F(Colours, DefaultTableHasItsTellingRows)
{
    ASSERT_EQ(NBInitColors(), 0);
    struct Row {
        int index;
        TColorRef colour;
    };
    // The rows sample the ends and turning points of the main scale, 1 to 100, and then the
    // special entries and ramps above it.
    for (const Row& r : {Row{0, RGBColor(0, 0, 0)}, Row{1, RGBColor(0, 0, 119)}, Row{5, RGBColor(0, 0, 255)},
                         Row{25, RGBColor(170, 170, 255)}, Row{50, RGBColor(0, 255, 0)}, Row{65, RGBColor(255, 255, 0)},
                         Row{70, RGBColor(255, 255, 0)}, Row{95, RGBColor(221, 48, 0)}, Row{96, RGBColor(228, 26, 0)},
                         Row{100, RGBColor(255, 0, 0)}, Row{101, RGBColor(255, 255, 255)},
                         Row{110, RGBColor(255, 0, 255)}, Row{112, RGBColor(128, 0, 128)},
                         Row{114, RGBColor(0, 0, 0)}, Row{116, RGBColor(128, 128, 128)}, Row{119, RGBColor(0, 0, 0)},
                         Row{120, RGBColor(255, 175, 175)}, Row{125, RGBColor(255, 0, 0)},
                         Row{130, RGBColor(160, 160, 255)}, Row{135, RGBColor(50, 50, 255)},
                         Row{136, RGBColor(0, 0, 255)}})
        EXPECT_EQ(TColorRef(NBGetColor(r.index)), r.colour) << r.index;
    // The index is a byte: 356 reads entry 100.
    EXPECT_EQ(NBGetColor(356), NBGetColor(100));
    // Twenty percent of the way from the first colour to the second: red 221 + 34 * 0.2 = 227.8
    // gives 228, green 32 - 6.4 = 25.6 gives 26. This is entry 96 of the table.
    EXPECT_EQ(BlendColor(RGBColor(221, 32, 0), RGBColor(255, 0, 0), 20), RGBColor(228, 26, 0));
}

TEST_F(Colours, SetAndGetStayInsideTheTable)
{
    EXPECT_EQ(NBSetColor(139, 0x123456), 139);
    EXPECT_EQ(NBGetColor(139), 0x123456);
    EXPECT_EQ(NBSetColor(115, 0xFFFFFF), 115);
    // Entry 139 is the last. These indexes fit in a byte, so they are not wrapped but refused with
    // -1, a value no 24-bit colour can have.
    for (int outside : {140, 200, 255}) {
        EXPECT_EQ(NBSetColor(std::uint8_t(outside), 0x00FF00), -1);
        EXPECT_EQ(NBGetColor(outside), -1);
    }
    EXPECT_EQ(NBGetColor(139), 0x123456);
}

TEST_F(Colours, ScaleIndexByBands)
{
    // Pairs of cell value and scale entry, placed mostly at band edges. The steps are uneven:
    // values 6 to 85 share 40 entries, two values each, while 86 to 95 get one entry each. Value 0
    // shares entry 1 with value 1, and 255 reaches the last entry, 100.
    const int cases[][2] = {{0, 1},   {1, 1},   {5, 5},    {6, 6},    {7, 6},    {85, 45},  {86, 46}, {95, 55},
                            {96, 56}, {110, 60}, {111, 61}, {130, 65}, {131, 66}, {165, 75}, {200, 85}, {215, 90},
                            {216, 91}, {255, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleIndexOfValue(nullptr, std::uint8_t(c[0])), c[1]) << c[0];
}

TEST_F(Colours, PrintColoursAreSavedAndPutBack)
{
    TPalette p;
    p.SetDefaultScale();
    p.Colors[112] = RGBColor(255, 255, 255);
    // The save has to come before the print colours, since RestoreColors puts back what was stored
    // here.
    p.SaveColors();
    p.SetPrintColors();
    // Black and white change places for paper: the background entry 0 turns white and the white
    // entry 101 turns black.
    EXPECT_EQ(p.Colors[0], RGBColor(255, 255, 255));
    for (int i : {101, 102, 103, 111, 112})
        EXPECT_EQ(p.Colors[std::size_t(i)], RGBColor(0, 0, 0)) << i;
    EXPECT_EQ(p.Colors[113], RGBColor(128, 0, 128)); // not a print colour
    p.RestoreColors();
    EXPECT_EQ(p.Colors[0], RGBColor(0, 0, 0));
    EXPECT_EQ(p.Colors[101], RGBColor(255, 255, 255));
    EXPECT_EQ(p.SavePending, 0);

    // Without a save, the six entries go back to the black of the empty save slots.
    TPalette fresh;
    fresh.SetDefaultScale();
    fresh.RestoreColors();
    EXPECT_EQ(fresh.Colors[101], RGBColor(0, 0, 0));
    // Entry 104 is not one of the six saved entries, so the restore leaves its red alone.
    EXPECT_EQ(fresh.Colors[104], RGBColor(255, 0, 0));

    // The grey scale darkens from 1 to 100 and a scope puts the whole table back.
    {
        PaletteScope scope;
        gPalette->SetGreyScale();
        // Neighbours may be equal after rounding to a byte, so the loop only forbids a step back
        // to lighter; the check after it demands a real overall drop.
        for (int i = 2; i <= 100; ++i)
            EXPECT_LE(qGray(gPalette->Rgb(i)), qGray(gPalette->Rgb(i - 1)));
        EXPECT_GT(qGray(gPalette->Rgb(1)), qGray(gPalette->Rgb(100)) + 150);
    }
    EXPECT_EQ(gPalette->Colors[50], RGBColor(0, 255, 0));
}

// A legend over the whole of a black w x h picture.
QImage Legend(int w, int h, int kind)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Starts black so that a pixel the legend fails to cover does not pass for one of its colours.
    image.fill(Qt::black);
    QPainter p(&image);
    DrawColorSample(p, 0, 0, w, h, kind);
    return image;
}

TEST_F(Colours, LegendStripsRunFromTheLowestColour)
{
    // 200 pixels for 100 colours give two columns each: columns 0 and 1 show entry 1, columns 198
    // and 199 entry 100.
    const QImage wide = Legend(200, 20, 0);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(wide.pixel(2 * i, 10), Colour(i + 1)) << i;
        EXPECT_EQ(wide.pixel(2 * i + 1, 0), Colour(i + 1)) << i;
    }
    // A picture taller than it is wide turns the strip, with the lowest colour at the top.
    const QImage tall = Legend(20, 200, 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(tall.pixel(10, 2 * i + 1), Colour(i + 1)) << i;

    // Kind 6 shows the ten entries 130 to 139, here ten pixels wide each, so x = 95 falls in the
    // last.
    const QImage blue = Legend(100, 10, 6);
    EXPECT_EQ(blue.pixel(5, 5), Colour(130));
    EXPECT_EQ(blue.pixel(95, 5), Colour(139));

    // Kind 5 shows entries 120 to 129. With the bands on, the tenths from percentRisk upward turn
    // yellow: x = 75 is tenth 7 and keeps entry 127, x = 85 is tenth 8 and is yellow.
    lib::gSettings.percentRisk = 8;
    lib::gRiskBands = 1;
    const QImage risk = Legend(100, 10, 5);
    EXPECT_EQ(risk.pixel(75, 5), Colour(127));
    EXPECT_EQ(risk.pixel(85, 5), qRgb(255, 255, 0));
    EXPECT_EQ(risk.pixel(95, 5), qRgb(255, 255, 0));
    lib::gRiskBands = 0;
    EXPECT_EQ(Legend(100, 10, 5).pixel(95, 5), Colour(129));
}

TEST_F(Colours, LegendExportsReachAWindowAContextAndAFile)
{
    paint::PaintBox box;
    box.resize(120, 40);
    NBColorSample(box.handle(), 10, 5, 110, 15, 0, 0, 0);
    // The strip runs from x = 10 to 110 with one pixel per colour, and the right bound is
    // excluded, so 109 holds the last entry.
    EXPECT_EQ(box.image().pixel(10, 10), Colour(1));
    EXPECT_EQ(box.image().pixel(109, 10), Colour(100));

    QImage image(30, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The block closes the device context before the picture is read.
        paint::DeviceContext dc(&image);
        NBColorSampleDC(dc.handle(), 0, 0, 30, 300, 0, 1, 6);
    }
    EXPECT_EQ(image.pixel(15, 0), Colour(130));
    EXPECT_EQ(image.pixel(15, 299), Colour(139));

    QTemporaryDir dir;
    const QString file = dir.filePath("legend.jpg");
    NBColorSampleToFile(0, 0, 200, 20, 0, 0, 0, file.toUtf8().constData());
    EXPECT_TRUE(norv::test::readFile(file).startsWith("BM")); // a bitmap whatever the name
    // The format is named because the extension does not match the content.
    const QImage back(file, "BMP");
    EXPECT_EQ(back.size(), QSize(200, 20));
    EXPECT_EQ(back.pixel(199, 10), Colour(100));
    // A folder that does not exist must leave no file behind.
    NBColorSampleToFile(0, 0, 200, 20, 0, 0, 0, dir.filePath("no/folder/x.bmp").toUtf8().constData());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/folder/x.bmp")));
}

} // namespace
