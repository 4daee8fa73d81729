// The drawing exports: the registered target, views of a recording, grids, the step sequence,
// picture files and the clipboard.
#include "engine/draw/draw_testutil.h"

#include "library/engine/draw/drawcommands.h"
#include "library/base/datamodule.h"
#include "library/face/norvbox.h"
#include "platform/paint/drawtarget.h"
#include "platform/paint/paintbox.h"
#include "platform/paint/picturefile.h"
#include "support/libfixture.h"
#include "support/testenv.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/draw/overlays.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

// Every setting a drawing may touch, to compare before and after.
std::vector<int> DrawSettings()
{
    std::vector<int> v;
    // Switches are numbered from 1 up to and including kSwitchCount. The vector is compared
    // position by position, so two snapshots match only if this function took both.
    for (int n = 1; n <= lib::kSwitchCount; ++n)
        v.push_back(*lib::SwitchByte(n));
    for (std::uint8_t b : {lib::gCoPTicks, lib::gShowImageCount, gIsoFill, gStepStream, gDrawToFile,
                           gDrawToClipboard, gDrawIsDC, gDrawStretch, gDrawDirect})
        v.push_back(b);
    // The registered handle and rectangle count as settings too: an export that redirects the
    // drawing to a picture has to put the caller's target back before it returns.
    v.push_back(lib::gDrawWnd);
    for (int c : {gDrawRect.Left, gDrawRect.Top, gDrawRect.Right, gDrawRect.Bottom})
        v.push_back(c);
    return v;
}

// The recordings the loader hook finds, by identifier.
std::map<std::int32_t, const TAcqui*> gStored;

// Takes the place of the library's storage behind drawlinks::LoadFromTable. It fills the recording
// it is handed and returns the image count, or -1 for an identifier that is not in gStored, which
// the exports report as a recording that cannot be loaded.
int LoadStored(TAcqui& a, std::int32_t id)
{
    auto it = gStored.find(id);
    if (it == gStored.end())
        return -1;
    const TAcqui& s = *it->second;
    // The identifier is the key asked for, not the one in the stored recording, so the map key
    // decides what the loaded recording is called.
    a.ID_Acq = id;
    a.TypeAcq = s.TypeAcq;
    a.Plate = s.Plate;
    a.DimImage = s.DimImage;
    a.NbImages = s.NbImages;
    a.Images = s.Images;
    // Without this mark the recording would be refused even though its images are there;
    // BadImageNumbersAndUnknownRecordings shows the "Acqui not loaded" answer.
    a.Valid = 1;
    return s.NbImages;
}

// Registers a 400 x 400 paint box as the drawing target. The recordings drawn into it are 4 x 4
// cells, so a single image over the whole box has cells of 100 x 100 pixels, and a grid of four
// columns gives each image 100 pixels.
class Targets : public DrawFixture {
protected:
    void SetUp() override
    {
        // Must come first: the base saves the registered handle and rectangle, which NBInitDraw
        // below replaces, and sets the loader hook to null, which would undo the assignment at the
        // end.
        DrawFixture::SetUp();
        box_ = std::make_unique<paint::PaintBox>();
        box_->resize(400, 400);
        // This grey marks pixels no drawing has touched. Tests look for it to tell "left alone"
        // from "cleared", which gives Colour(0).
        box_->image().fill(qRgb(9, 9, 9));
        NBInitDraw(box_->handle(), 0, 0, 400, 400);
        // Plain full-size rectangles without overlays: a pixel sampled anywhere in a cell then has
        // exactly that cell's scale colour.
        lib::gDrawQuality = 0;
        lib::gCellRectangles = 1;
        lib::gCellFullSize = 1;
        lib::gOverlays = 0;
        drawlinks::LoadFromTable = &LoadStored;
    }
    void TearDown() override
    {
        // The map holds plain pointers to recordings owned by the tests, so no entry may be
        // carried over into the next test.
        gStored.clear();
        box_.reset();
        DrawFixture::TearDown();
    }
    // Coordinates are those of the whole box, not of the registered rectangle.
    QRgb At(int x, int y) const { return box_->image().pixel(x, y); }

    std::unique_ptr<paint::PaintBox> box_;
};

TEST_F(Targets, NothingIsDrawnBeforeATargetIsRegistered)
{
    engine::gAcqui = Recording(kAcqDynamic, 4, 4, 10);
    // With -1 as handle no target is registered. Each of the three exports then answers -2, and
    // the grey pixel at the end shows that the box is not even cleared.
    lib::gDrawWnd = -1;
    EXPECT_EQ(NBDraw(77, 1, 1, 1), -2);
    EXPECT_EQ(NBDrawMulti(77, 1, 4), -2);
    EXPECT_EQ(NBDrawStepDyn(1, 1), -2);
    EXPECT_EQ(At(200, 200), qRgb(9, 9, 9));
}

TEST_F(Targets, DynamicImagesAreNumberedPerFoot)
{
    engine::gAcqui = Recording(kAcqDynamic, 4, 4, 100);
    Fill(*engine::gAcqui, 100, 255); // foot 1's maximum image
    struct Case {
        int image, foot, index;
    };
    // A hundred images make fifty per foot: foot 1 has indices 0 to 49, foot 2 has 50 to 99, and
    // the maximum images follow at 100 and 101. Image 10 is thus index 9 for foot 1 and 50 + 9 =
    // 59 for foot 2, while 51 is past either foot's fifty and selects its maximum image.
    for (const Case& c : {Case{51, 1, 100}, Case{51, 2, 101}, Case{60, 3, 101}, Case{10, 1, 9}, Case{10, 2, 59},
                          Case{50, 2, 99}, Case{102, 2, 101}}) {
        ASSERT_EQ(NBDraw(77, std::uint16_t(c.image), std::uint8_t(c.foot), 1), 1) << c.image;
        EXPECT_EQ(engine::gAcqui->WalkImage, c.index) << c.image << " foot " << c.foot;
        EXPECT_EQ(engine::gAcqui->Foot, c.foot);
        EXPECT_EQ(ViewOf(*engine::gAcqui).CurrentView, 1);
    }
    ASSERT_EQ(NBDraw(77, 51, 1, 1), 1);
    // Index 100 was filled with 255, which is entry 100 of the scale; index 101 was left blank, so
    // foot 2 shows entry 0 at the same place.
    EXPECT_EQ(At(200, 200), Colour(100));
    ASSERT_EQ(NBDraw(77, 51, 2, 1), 1);
    EXPECT_EQ(At(200, 200), Colour(0));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(Targets, BadImageNumbersAndUnknownRecordings)
{
    struct Case {
        std::uint8_t kind;
        int image;
    };
    // The recordings all have ten images, yet the limit depends on the kind: a static one refuses
    // image 2, a frame refuses even image 1, and a dynamic one refuses 13, which is past its ten
    // images and two maximum images.
    for (const Case& c : {Case{kAcqStatic, 0}, Case{kAcqStatic, 2}, Case{kAcqFrame, 1}, Case{kAcqDynamic, 13},
                          Case{kAcqPosturo, 12}, Case{kAcqWalkway, 0}}) {
        engine::gAcqui = Recording(c.kind, 4, 4, 10);
        boxes_.clear();
        EXPECT_EQ(NBDraw(77, std::uint16_t(c.image), 1, 1), -5) << int(c.kind) << " " << c.image;
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].startsWith(QString("Invalid img nr : %1\n\rFunction       :NBDraw\n\r").arg(c.image)))
            << qPrintable(boxes_[0]);
    }
    engine::gAcqui = Recording(kAcqStatic, 4, 4, 1);
    // The identifier still matches the one asked for, so only the cleared mark makes the call
    // fail. The code is -5 again; the message tells the two cases apart.
    engine::gAcqui->Valid = 0;
    boxes_.clear();
    EXPECT_EQ(NBDraw(77, 1, 1, 1), -5);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith("Acqui not loaded : 1\n\r"));

    // A recording that cannot be loaded clears the rectangle.
    NBInitDraw(box_->handle(), 10, 20, 110, 220);
    // NBInitDraw takes top, left, bottom, right, so the rectangle spans x 20 to 220 and y 10 to
    // 110. The point (25, 15) lies inside and is cleared; (15, 15) is left of it and keeps its
    // grey.
    EXPECT_EQ(NBDraw(99, 1, 1, 1), -1);
    EXPECT_EQ(At(25, 15), Colour(0));
    EXPECT_EQ(At(15, 15), qRgb(9, 9, 9));
    // One the storage has is loaded and drawn.
    auto stored = Recording(kAcqStatic, 4, 4, 1, 99);
    Fill(*stored, 0, 255);
    // Only the address is stored, so the recording has to stay alive until the draw below has
    // loaded it.
    gStored[99] = stored.get();
    EXPECT_EQ(NBDraw(99, 1, 1, 1), 1);
    // NBDraw makes the recording it loads the current one, unlike the picture exports, which leave
    // the current recording alone.
    EXPECT_EQ(engine::gAcqui->ID_Acq, 99);
    // The centre of the rectangle: (20 + 220) / 2 = 120 across and (10 + 110) / 2 = 60 down.
    EXPECT_EQ(At(120, 60), Colour(100));
}

TEST_F(Targets, GridOfImagesRowByRow)
{
    engine::gAcqui = Recording(kAcqPosturo, 4, 4, 10);
    // Each image has a value of its own, 20 to 200, so a swapped or repeated image in the grid
    // shows as a wrong colour.
    for (int k = 0; k < 10; ++k)
        Fill(*engine::gAcqui, k, std::uint8_t(20 * (k + 1)));
    const auto before = DrawSettings();
    ASSERT_EQ(NBDrawMulti(77, 1, 10), 1);
    EXPECT_EQ(DrawSettings(), before);
    // Ten images: four columns and four rows; the last two rows hold two images and none.
    for (int k = 0; k < 16; ++k) {
        // The centre of place k in squares of 100 pixels. Image index 9, for example, is in column
        // 1 of row 2, at (150, 250).
        const int x = (k % 4) * 100 + 50;
        const int y = (k / 4) * 100 + 50;
        EXPECT_EQ(At(x, y), k < 10 ? ColourOfValue(std::uint8_t(20 * (k + 1))) : Colour(0)) << k;
    }
    // The range needs a first image below the last, counted from 1 and within the recording: 3 to
    // 3, 0 to 4 and 5 to 11 of ten images each break one of these.
    EXPECT_EQ(NBDrawMulti(77, 3, 3), -5);
    EXPECT_EQ(NBDrawMulti(77, 0, 4), -5);
    EXPECT_EQ(NBDrawMulti(77, 5, 11), -5);
    // A walkway grid of two images would have no column: it gets one.
    engine::gAcqui = Recording(kAcqWalkway, 4, 4, 3);
    Fill(*engine::gAcqui, 0, 255);
    Fill(*engine::gAcqui, 1, 90);
    ASSERT_EQ(NBDrawMulti(77, 1, 2), 1);
    // One column and two rows: the first image fills the upper 200 pixels of the box and the
    // second the lower 200.
    EXPECT_EQ(At(200, 100), Colour(100));
    EXPECT_EQ(At(200, 300), ColourOfValue(90));
    engine::gAcqui = Recording(kAcqStatic, 4, 4, 1);
    EXPECT_EQ(NBDrawMulti(77, 1, 2), -3);
}

TEST_F(Targets, EveryViewLeavesTheSwitchesAsTheyWere)
{
    engine::gAcqui = Recording(kAcqDynamic, 4, 4, 10);
    // Index 2 is the image that NBDraw below calls 3 for foot 1.
    Fill(*engine::gAcqui, 2, 120);
    engine::gAcqui->BuildMaxImages();
    // A mix of ones and zeros, since a view that forced a switch and did not put it back would go
    // unnoticed if the switch already had that value. The snapshot has to follow these
    // assignments.
    lib::gMaxUnderlay = 1;
    lib::gMeasureMarks = 0;
    lib::gCoPTicks = 0;
    lib::gIsoLabels = 1;
    gIsoFill = 0;
    lib::gDrawQuality = 4;
    const auto before = DrawSettings();
    for (int view = 0; view <= 9; ++view) {
        // No step table for view 8, and no view 9: nothing to draw.
        EXPECT_EQ(NBDraw(77, 3, 1, std::uint8_t(view)), view >= 8 ? -3 : 1) << view;
        // Checked for the refused views as well: an early return must restore the switches just as
        // a finished drawing does.
        EXPECT_EQ(DrawSettings(), before) << "view " << view;
    }
}

// Keeps two recordings apart: number 5, which only the loader can supply, and number 77, the
// current one. A picture of 5 therefore has to go through the loader, and 77 must still be current
// afterwards.
class PictureOutput : public Targets {
protected:
    void SetUp() override
    {
        Targets::SetUp();
        stored_ = Recording(kAcqStatic, 4, 4, 1, 5);
        // Only cell (1, 1) is loaded, so one picture offers both a loaded pixel and an empty one
        // to sample.
        test::Set(*stored_, 0, 1, 1, 255);
        gStored[5] = stored_.get();
        engine::gAcqui = Recording(kAcqDynamic, 4, 4, 10);
    }
    std::unique_ptr<TAcqui> stored_;
    QTemporaryDir dir_;
};

TEST_F(PictureOutput, FileFormatByExtensionAndFailuresReported)
{
    // NBRect lists left, top, right, bottom, unlike the arguments of NBInitDraw: this is 80 pixels
    // wide and 60 high.
    const NBRect rect{0, 0, 80, 60};
    const auto before = DrawSettings();
    const auto colours = gPalette->Colors;
    struct Case {
        const char* name;
        QByteArray magic;
    };
    // The extension is matched without regard to case, and only the bitmap name gives a bitmap:
    // view.png starts with the same JPEG bytes as view.jpg.
    for (const Case& c : {Case{"view.BMP", "BM"}, Case{"view.jpg", "\xFF\xD8"}, Case{"view.png", "\xFF\xD8"}}) {
        const QString file = dir_.filePath(c.name);
        ASSERT_EQ(NBSaveToFile(5, 1, 1, 1, rect, file.toUtf8().constData(), 0), 1) << c.name;
        EXPECT_TRUE(test::readFile(file).startsWith(c.magic)) << c.name;
        EXPECT_EQ(DrawSettings(), before) << c.name;
        EXPECT_EQ(gPalette->Colors, colours) << c.name;
    }
    // A picture for printing: white background, the scale's colours.
    const QImage bmp(dir_.filePath("view.BMP"));
    ASSERT_EQ(bmp.size(), QSize(80, 60));
    // This pixel belongs to cell (0, 0), which is empty and so takes the white background instead
    // of entry 0 of the screen scale.
    EXPECT_EQ(bmp.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(bmp.pixel(30, 22), Colour(100)); // cell (1, 1): 20 x 15 pixels from (20, 15)
    // The current recording is not touched.
    EXPECT_EQ(engine::gAcqui->ID_Acq, 77);

    const QString unwritable = dir_.filePath("no/such/folder/view.bmp");
    EXPECT_EQ(NBSaveToFile(5, 1, 1, 1, rect, unwritable.toUtf8().constData(), 0), 0);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_EQ(DrawSettings(), before);
    EXPECT_EQ(gPalette->Colors, colours);
    // These failures give 0, where NBDraw answers -1 for an unknown recording and -5 for a bad
    // image number. Neither may leave a file behind.
    EXPECT_EQ(NBSaveToFile(6, 1, 1, 1, rect, dir_.filePath("x.bmp").toUtf8().constData(), 0), 0); // unknown
    EXPECT_EQ(NBSaveToFile(5, 2, 1, 1, rect, dir_.filePath("y.bmp").toUtf8().constData(), 0), 0); // bad image
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("x.bmp")));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("y.bmp")));

    // The grey scale of switch 28 lasts for the picture only.
    lib::gGreyPictures = 1;
    ASSERT_EQ(NBSaveToFile(5, 1, 1, 1, rect, dir_.filePath("grey.bmp").toUtf8().constData(), 0), 1);
    // The pixel of the loaded cell (1, 1), which had the scale's colour in the earlier picture.
    const QRgb grey = QImage(dir_.filePath("grey.bmp")).pixel(30, 22);
    EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey));
    EXPECT_EQ(gPalette->Colors, colours);
}

TEST_F(PictureOutput, ClipboardAndGridPictures)
{
    ASSERT_EQ(NBCopyToClipBoard(5, 1, 1, 1, NBRect{0, 0, 64, 48}), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(64, 48));

    for (int k = 0; k < 10; ++k)
        Fill(*engine::gAcqui, k, 200);
    lib::gMaxUnderlay = 1;
    const auto before = DrawSettings();
    const auto colours = gPalette->Colors;
    const QString file = dir_.filePath("grid.jpg");
    // The height comes before the width here: 120 and 200 give a picture 200 wide and 120 high.
    ASSERT_EQ(NBDrawMultiSave(77, 1, 4, 120, 200, file.toUtf8().constData()), 1);
    EXPECT_TRUE(test::readFile(file).startsWith("BM")); // a bitmap whatever the name
    // The format is named because the file is called .jpg but holds a bitmap.
    const QImage grid(file, "BMP");
    ASSERT_EQ(grid.size(), QSize(200, 120));
    EXPECT_EQ(grid.pixel(50, 30), ColourOfValue(200));
    EXPECT_EQ(DrawSettings(), before); // the caller's target is registered again
    EXPECT_EQ(gPalette->Colors, colours);
    // The same place in the paint box keeps its grey, so the grid was drawn into the picture and
    // not into the window as well.
    EXPECT_EQ(At(50, 30), qRgb(9, 9, 9));

    // Without a file name the picture goes to the clipboard, again height first: 40 wide and 30
    // high.
    ASSERT_EQ(NBDrawMultiSave(77, 1, 4, 30, 40, nullptr), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 30));

    const QString unwritable = dir_.filePath("no/folder/grid.bmp");
    EXPECT_EQ(NBDrawMultiSave(77, 1, 4, 120, 200, unwritable.toUtf8().constData()), 0);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    // 65535 x 65535 is more than four thousand million pixels, and the call has to answer with a
    // code of its own when the picture cannot be made.
    EXPECT_EQ(NBDrawMultiSave(77, 1, 4, 65535, 65535, file.toUtf8().constData()), -4); // no such picture
    EXPECT_EQ(NBDrawMultiSave(77, 4, 4, 120, 200, file.toUtf8().constData()), -5);
    engine::gAcqui = Recording(kAcqStatic, 4, 4, 1);
    EXPECT_EQ(NBDrawMultiSave(77, 1, 4, 120, 200, dir_.filePath("static.bmp").toUtf8().constData()), -3);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("static.bmp")));
    EXPECT_EQ(DrawSettings(), before);
}

TEST_F(PictureOutput, PrintPictureIntoADeviceContext)
{
    QImage target(100, 80, QImage::Format_RGB32);
    target.fill(Qt::black);
    const auto before = DrawSettings();
    const auto colours = gPalette->Colors;
    {
        const paint::DeviceContext dc(&target);
        ASSERT_EQ(NBSaveToDC(5, 1, 1, 1, NBRect{10, 10, 90, 70}, dc.handle()), 1);
        // The two refused calls come after the good one on purpose of order: the pixels checked
        // below are read after them, so a failure must not clear what was already drawn.
        EXPECT_EQ(NBSaveToDC(6, 1, 1, 1, NBRect{10, 10, 90, 70}, dc.handle()), 0); // unknown recording
        EXPECT_EQ(NBSaveToDC(5, 2, 1, 1, NBRect{10, 10, 90, 70}, dc.handle()), 0); // bad image
    }
    EXPECT_EQ(NBSaveToDC(5, 1, 1, 1, NBRect{0, 0, 80, 60}, 0), 0); // no context
    // The print colours within the rectangle, the caller's pixels around it.
    EXPECT_EQ(target.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(40, 32), Colour(100)); // cell (1, 1): 20 x 15 pixels from (30, 25)
    // Outside the rectangle, which starts at (10, 10), the black the caller filled in remains.
    EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(DrawSettings(), before);
    EXPECT_EQ(gPalette->Colors, colours);
    EXPECT_EQ(engine::gAcqui->ID_Acq, 77);
}

TEST_F(PictureOutput, LateralMedialPictureSplitsTheLeftFootByItsOwnSide)
{
    // Both feet loaded alike, so that only the foot drawn decides which half is lateral.
    auto dyn = Recording(kAcqDynamic, 4, 4, 2, 6);
    Fill(*dyn, 0, 200);
    Fill(*dyn, 1, 200);
    gStored[6] = dyn.get();
    // The left foot's lateral half is its left one, the right foot's its right one.
    drawlinks::ZonesOf = [](const TAcqui&, int, int foot, int scale) -> drawlinks::ZoneRule {
        // Columns arrive enlarged by scale, so the middle of the four cells is at 2 * scale. For
        // foot 1 a left column gives true == true, zone 1; for foot 2 it gives false == true, zone
        // 2. The values are captured by copy because the rule is called after this function has
        // returned.
        return [foot, scale](int column, int) { return (foot == 1) == (column < 2 * scale) ? 1 : 2; };
    };
    const NBRect rect{0, 0, 80, 80};
    // Needs no fill, as the rectangle covers the whole picture.
    QImage context(80, 80, QImage::Format_RGB32);
    {
        const paint::DeviceContext dc(&context);
        ASSERT_EQ(NBSaveToDC(6, 1, 1, 7, rect, dc.handle()), 1);
    }
    const QString file = dir_.filePath("lateral.bmp");
    ASSERT_EQ(NBSaveToFile(6, 1, 1, 7, rect, file.toUtf8().constData(), 0), 1);
    const QImage saved(file);
    // One point on each side of the middle at x = 40. The context and the file must agree before
    // either is compared with the zone colours.
    for (const QPoint at : {QPoint(10, 40), QPoint(70, 40)})
        EXPECT_EQ(context.pixel(at), saved.pixel(at)) << at.x();
    EXPECT_EQ(context.pixel(10, 40), qRgb(192, 192, 192)); // lateral
    EXPECT_EQ(context.pixel(70, 40), qRgb(255, 149, 2));   // medial
}

TEST_F(PictureOutput, StepSequencePictureGoesToTheTemporaryFolder)
{
    // The step hook is still null here, as the fixture's set-up left it.
    EXPECT_EQ(NBDrawStepDyn(2, 1), -1); // no step table: the rectangle is cleared
    EXPECT_EQ(At(200, 200), Colour(0));
    box_->image().fill(qRgb(9, 9, 9));
    // Static, so that the hook below can read it without a capture. It is assigned separately
    // because an initialiser would run only once in the life of the process.
    static std::uint8_t stepKind;
    stepKind = kAcqDynamic;
    drawlinks::EditStep = [](TAcqui& a, int operation, std::int32_t id, std::int32_t) {
        // Only operation 3 on step 1 succeeds; other requests fail as a missing step would, which
        // the call with step 2 relies on below.
        if (operation != 3 || id != 1)
            return -1;
        a.TypeAcq = kAcqDynamic;
        a.NbImages = 4;
        // The kind and image count must be set before the stream is sized, and the stream sized
        // before index 4, foot 1's maximum image, is written.
        a.SizeImageStream();
        std::fill(a.Image(4), a.Image(4) + a.DimImage, std::uint8_t(255));
        // Set last: the images are laid out as for a dynamic recording, and only then does the
        // step take the kind under test, which is static for the -4 case.
        a.TypeAcq = stepKind;
        return 1;
    };
    const auto before = DrawSettings();
    const auto colours = gPalette->Colors;
    ASSERT_EQ(NBDrawStepDyn(2, 1), 1);
    const QString file = QDir(paint::programTempDir()).filePath("_system.bmp");
    EXPECT_EQ(QImage(file).size(), QSize(400, 400));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("_system.bmp")));
    EXPECT_EQ(At(200, 200), qRgb(9, 9, 9)); // the window is not drawn in this mode
    EXPECT_EQ(DrawSettings(), before);
    EXPECT_EQ(gPalette->Colors, colours);

    // Mode 1 draws the same step into the registered window, where mode 2 wrote the bitmap.
    ASSERT_EQ(NBDrawStepDyn(1, 1), 1);
    EXPECT_EQ(At(200, 200), Colour(100));
    EXPECT_EQ(NBDrawStepDyn(0, 2), -1);
    stepKind = kAcqStatic;
    EXPECT_EQ(NBDrawStepDyn(0, 1), -4);
    EXPECT_EQ(DrawSettings(), before);
}

TEST_F(Targets, DrawingToolsFromTheBitMask)
{
    engine::gAcqui = Recording(kAcqPosturo, 4, 4, 10);
    TAcqui& a = *engine::gAcqui;
    // Mask bits are not flag positions: 8 sets flag 3, but 64 sets flag 4.
    NBSetOutilsDraw(8 | 64, 0.25f, nullptr, nullptr);
    EXPECT_EQ(ViewOf(a).ToolFlags, (std::array<std::uint8_t, 9>{0, 0, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(ViewOf(a).ToolValue, 0.25f);
    ViewOf(a).ToolFlags[7] = 1; // the guide belongs to the live display
    NBSetOutilsDraw(0xFF, 0.5f, nullptr, nullptr);
    // Flag 7 was set by hand just above and must survive the call; 0xFF accounts for the other
    // eight.
    EXPECT_EQ(ViewOf(a).ToolFlags, (std::array<std::uint8_t, 9>{1, 1, 1, 1, 1, 1, 1, 1, 1}));

    ViewOf(a).FootPicture[0] = std::make_unique<QImage>(); // as NBInit makes them in posturology mode
    ViewOf(a).FootPicture[1] = std::make_unique<QImage>();
    QTemporaryDir dir;
    // An unusual size, so that the loaded picture can be recognised by its size alone.
    QImage foot(5, 9, QImage::Format_RGB32);
    foot.fill(Qt::red);
    ASSERT_TRUE(foot.save(dir.filePath("left.bmp")));
    NBSetOutilsDraw(0, 0, dir.filePath("left.bmp").toUtf8().constData(), dir.filePath("none.bmp").toUtf8().constData());
    EXPECT_EQ(ViewOf(a).FootPicture[0]->size(), QSize(5, 9));
    EXPECT_TRUE(ViewOf(a).FootPicture[1]->isNull());
    // The right-hand file exists and can be read, yet its picture stays null: with one of the two
    // names missing neither picture is replaced.
    NBSetOutilsDraw(0, 0, nullptr, dir.filePath("left.bmp").toUtf8().constData()); // keeps both
    EXPECT_EQ(ViewOf(a).FootPicture[0]->size(), QSize(5, 9));
    EXPECT_TRUE(ViewOf(a).FootPicture[1]->isNull());
}

// The step view reads the library's step table.
class StepView : public test::LibraryFixture {};

TEST_F(StepView, DrawsTheStepOfTheImageInItsFootsHalf)
{
    init();
    ASSERT_TRUE(lib::gMain && lib::gMain->tTmpStep.isOpen());
    // This fixture does not save the drawing state as DrawFixture does, so the scopes here do it.
    // They come after init, whose table the test needs open first.
    DrawSwitchesScope switches;
    PaletteScope colours;
    ScopedValue<TDrawRect> rect(gDrawRect);
    ScopedValue<winmsg::Handle> handle(lib::gDrawWnd);
    ScopedValue<std::uint8_t> threshold(lib::gNoiseThreshold, 1);
    lib::gDrawQuality = 0;
    lib::gCellRectangles = lib::gCellFullSize = 1;
    lib::gOverlays = 0;
    auto mine = test::MakeRecording(kAcqDynamic, 4, 4, 4);
    // The library's own recording waits in mine until the swap at the end puts it back.
    std::swap(mine, engine::gAcqui);
    TAcqui& a = *engine::gAcqui;
    // The two maximum images lie one after the other behind the four recorded ones, at indices 4
    // and 5, so one fill covers both.
    std::fill(a.Image(4), a.Image(4) + 2 * a.DimImage, std::uint8_t(200)); // both maximum images

    paint::PaintBox box;
    box.resize(200, 100);
    // Top, left, bottom, right: 200 wide and 100 high, which gives each foot a half of 100 x 100
    // pixels with centres at (50, 50) and (150, 50).
    NBInitDraw(box.handle(), 0, 0, 100, 200);
    auto colour = [](int i) { return gPalette->Rgb(i); };
    // An empty step table has nothing to draw: the target is cleared.
    ASSERT_EQ(NBDraw(1, 1, 1, 8), -3);
    EXPECT_EQ(box.image().pixel(50, 50), colour(0));
    EXPECT_EQ(box.image().pixel(150, 50), colour(0));

    db::Table& steps = lib::gMain->tTmpStep;
    QByteArray step(3 * 16, '\0');
    std::fill(step.data(), step.data() + 16, char(255)); // image 0 of the step
    ASSERT_TRUE(steps.append());
    steps.setValue("NbImages", 4);
    steps.setValue("Pied", 1);
    steps.setValue("Data", step);
    ASSERT_TRUE(steps.post());
    // The sequence refers to a step by its table identifier, which is read once the record has
    // been posted.
    a.StepOrder[0] = steps.asInteger("ID_Acq");

    ASSERT_EQ(NBDraw(1, 1, 1, 8), 1); // image 0: step 0, foot 1, left half
    EXPECT_EQ(ViewOf(a).StepNumber, 0);
    EXPECT_EQ(box.image().pixel(50, 50), colour(100));
    EXPECT_EQ(box.image().pixel(150, 50), colour(0));
    ASSERT_EQ(NBDraw(1, 5, 1, 8), 1); // past the table: both feet's maximum images
    EXPECT_EQ(box.image().pixel(50, 50), gPalette->Rgb(ScaleIndexOfValue(nullptr, 200)));
    EXPECT_EQ(box.image().pixel(150, 50), gPalette->Rgb(ScaleIndexOfValue(nullptr, 200)));
    EXPECT_EQ(gStepStream, 0);
    // A step table of one-image recordings counts one image per foot.
    ASSERT_TRUE(steps.first() && steps.edit());
    steps.setValue("NbImages", 1);
    ASSERT_TRUE(steps.post());
    ASSERT_EQ(NBDraw(1, 1, 1, 8), 1);
    EXPECT_EQ(box.image().pixel(50, 50), colour(100));
    std::swap(mine, engine::gAcqui);
}

} // namespace

namespace {

using namespace norv;
using namespace norv::engine;

TEST_F(StepView, StepTraceStaysWithinTheStepsAndTheirSequence)
{
    init();
    ASSERT_TRUE(lib::gMain && lib::gMain->tTmpStep.isOpen());
    DrawSwitchesScope switches;
    PaletteScope colours;
    lib::gCoPTracePlate = lib::gJoinedTraces = 1;
    auto a = test::MakeRecording(kAcqDynamic, 4, 4, 4);
    // Every result gets a valid centre at (1, 1), so the number of trace operations depends on the
    // steps and not on missing points.
    a->StepResults.assign(64, TResults(a.get()));
    for (TResults& t : a->StepResults)
        t.CoP.Set(1, 1);
    db::Table& steps = lib::gMain->tTmpStep;
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns
    // one.
    auto addStep = [&](int images) {
        EXPECT_TRUE(steps.append());
        steps.setValue("NbImages", images);
        steps.setValue("Pied", 1);
        steps.setValue("Data", QByteArray(16, '\0'));
        EXPECT_TRUE(steps.post());
        return steps.asInteger("ID_Acq");
    };
    // Counts the overlay operations instead of looking at pixels. The step stream is switched on
    // only for the length of one call.
    auto draw = [&] {
        QImage picture(100, 100, QImage::Format_RGB32);
        std::vector<OverlayOp> ops;
        ScopedValue<std::uint8_t> stream(gStepStream, 1);
        DrawOverlays(*a, picture, 0, {0, 0, 100, 100}, 0, nullptr, &ops);
        return ops.size();
    };
    // A step of no image: no trace rather than a division by zero.
    a->StepOrder[0] = addStep(0);
    EXPECT_EQ(draw(), 0u);
    // More steps in the table than the sequence holds: the trace ends with the sequence.
    steps.first();
    ASSERT_TRUE(steps.edit());
    steps.setValue("NbImages", 4);
    ASSERT_TRUE(steps.post());
    // Nineteen more steps are added to the table. Once the slots of the sequence are used up,
    // later ones overwrite the last slot, so no index passes the end.
    for (int k = 1; k < 20; ++k)
        a->StepOrder[std::size_t(std::min(k, kStepOrderSlots - 1))] = addStep(4);
    const std::size_t drawn = draw();
    // The lower bound shows that the trace runs on over several steps, the upper one, 2 * 16 * 2 +
    // 2 = 66, that it stops although the table holds twenty.
    EXPECT_GT(drawn, 16u);
    EXPECT_LE(drawn, 2u * 16u * 2u + 2u);
}

} // namespace
