// A walk on the simulated walkway board, from the board to the exports: kept in the scratch step
// table, stored, reloaded and queried; and the walks that do not complete or cannot be read.
#include "link/platetestsupport.h"
#include "link/logcapture.h"
#include "library/link/walkwaytransfer.h"

#include "engine/results/resultstestutil.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/settings.h"
#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/forms/parampos.h"
#include "library/forms/waitform.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/mesure/mesureform.h"
#include "library/walkway/acquilu.h"
#include "library/walkway/walkdraw.h"
#include "library/walkway/walkrun.h"
#include "library/face/norvbox.h"
#include "sim/walkwaysim.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>

using namespace norv;
using norv::test::PlateFixture;

namespace {

using norv::test::HostList;

// Reads the item as a 32-bit integer with no check of index or type, so the caller must know what
// the query put in the list and how many items it holds.
std::int32_t Cell(const HostList& list, int i) { return *static_cast<const std::int32_t*>(list.list.items[i]); }

class WalkRun : public PlateFixture {
protected:
    // Brings the program up on a simulated board. The backend and the settings have to be in place
    // before init(), which looks for the plate, and the recording parameters are set after it. The
    // board is returned so that a test can still change its behaviour before recording.
    std::shared_ptr<sim::WalkwayBoardSim> walkway(int modules = 3)
    {
        auto board = std::make_shared<sim::WalkwayBoardSim>(modules, 2);
        driverboard::installBackend(board);
        writeSettings("[PLATE]\nInterface=USB\nNAME=LUMBRA\n");
        EXPECT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
        // Two seconds at 100 Hz: four steps of the simulated patient.
        NBSetParamAcq(5, 2, 100);
        return board;
    }
    // Returns once the walk has ended. A positive result is the step's number in the scratch
    // table; the tests below meet -3 for a cancelled walk and -5 for one that cannot be read.
    int createWalk(HostList& first, HostList& second)
    {
        return NBCreateWalkLU(0, 70.0f, &first.list, &second.list, 1);
    }
    // The timer has to be armed before the recording call: that call holds the test's thread, so
    // the cancel can only run from events handled inside it.
    void cancelSoon() { QTimer::singleShot(150, [] { NBCancel(); }); }
};

} // namespace

TEST_F(WalkRun, AWalkIsKeptStoredReloadedAndQueried)
{
    auto board = walkway();
    HostList first, second;
    const int step = createWalk(first, second);
    ASSERT_GT(step, 0);
    EXPECT_EQ(lib::gCancel, 1);
    ASSERT_TRUE(engine::gAcqui);
    EXPECT_EQ(engine::gAcqui->ID_Acq, step);
    EXPECT_EQ(engine::gAcqui->StepRow, 1);
    EXPECT_EQ(engine::gAcqui->NbImages, 200);
    // One foot curve record per image position, the maximum image last.
    EXPECT_EQ(first.list.count, 201);
    EXPECT_EQ(second.list.count, 201);
    float firstForce = 0;
    for (int i = 0; i < first.list.count; ++i)
        firstForce = std::max(firstForce, first[i].force);
    EXPECT_GT(firstForce, 0.f);

    // Turns the scratch step into a stored recording; the queries below use the id returned here,
    // not the step number.
    const int id = NBModifyStepDyn(5, step, 0);
    ASSERT_GT(id, 0);
    // The walk is loaded again from Data.DB, whatever the scratch step's number.
    engine::gAcqui->ID_Acq = -1;
    std::uint8_t foot = 0;
    std::int32_t steps = 0;
    ASSERT_EQ(NBGetSummaryLUCalculation(id, &foot, &steps), 1);
    EXPECT_EQ(foot, 1);
    EXPECT_EQ(steps, 4);
    // The pressure under the pointer comes from the walk's own results: two pixels a cell.
    {
        const walkway::TLuResults& r = walkway::gAcquiLU->LuResults;
        // Index NbImages, 200 here, holds the maximum image; NBGetValue below counts from one and
        // calls the same image 201.
        const std::uint8_t* maxImage = engine::gAcqui->Image(engine::gAcqui->NbImages);
        int cell = 0;
        // The search has no bound of its own: it relies on the walk having at least one cell above
        // the threshold.
        while (maxImage[cell] <= lib::gNoiseThreshold)
            ++cell;
        const auto window = lib::gDrawWnd;
        const auto rect = engine::gDrawRect;
        lib::gDrawWnd = 5;
        // 384 by 128 pixels at two pixels a cell means 192 by 64 cells. Cell 200, for example, is
        // column 8 of row 1 and is read at pixel (17, 3), the second pixel of the cell both ways.
        engine::gDrawRect = {0, 0, 384, 128};
        ASSERT_GT(r.RefLoad, 0);
        EXPECT_FLOAT_EQ(NBGetValue(id, 201, 0, 2 * (cell % 192) + 1, 2 * (cell / 192) + 1),
                        float(maxImage[cell] * (double(r.WeightPerCell) / r.RefLoad) * lib::gUnitFactorPressure));
        lib::gDrawWnd = window;
        engine::gDrawRect = rect;
    }
    HostList starts, ends;
    EXPECT_GT(NBGetStartEndLUImages(id, &starts.list, &ends.list), 0);
    ASSERT_EQ(starts.list.count, 4);
    for (int s = 1; s < 4; ++s)
        EXPECT_GT(Cell(starts, s), Cell(starts, s - 1));

    HostList gait, speed;
    ASSERT_EQ(NBResultLU(id, -3, 0, &gait.list), 1);
    ASSERT_EQ(gait.list.count, 18);
    EXPECT_EQ(Cell(gait, 0), 550);   // half a cycle of 110 images at 10 ms
    ASSERT_EQ(NBResultLU(id, -4, 0, &speed.list), 1);
    EXPECT_GT(Cell(speed, 0), 0);
    // The same list goes through all three refused queries and must still be empty after them. -2
    // answers a selection that does not fit a stored walk, -1 an id under which no walk is found.
    HostList none;
    EXPECT_EQ(NBResultLU(id, 40, 7, &none.list), -2);
    EXPECT_EQ(NBResultLU(id, 40, -1, &none.list), -2);
    EXPECT_EQ(NBResultLU(id + 100, -3, 0, &none.list), -1);
    EXPECT_EQ(none.list.count, 0);

    float x = 0, y = 0;
    const int contact = Cell(starts, 0) + 20;
    EXPECT_EQ(NBGetCgCoordLU(id, contact, 0, &x, &y), 1);
    EXPECT_LT(x, 0.f);   // the first step lies on the left of the board's centre
    EXPECT_EQ(NBGetCgCoordLU(id, contact, 5, &x, &y), -2);
    // Image 201 is refused here, although NBGetValue above accepts it as the maximum image.
    EXPECT_EQ(NBGetCgCoordLU(id, 201, 0, &x, &y), -1);

    EXPECT_EQ(NBConvertTenD(id, 0, 2), -2);   // two left steps
    // Steps 0 and 1 are a left and a right foot, a pair the conversion accepts. The result is a
    // recording of its own, loaded below into a separate object so that gAcqui is left alone.
    const int tenD = NBConvertTenD(id, 0, 1);
    ASSERT_GT(tenD, 0);
    engine::TAcqui converted;
    ASSERT_GT(converted.LoadFromTable(tenD, lib::gMain->TAcq, lib::gMain->TPla, nullptr, nullptr), 0);
    EXPECT_EQ(converted.TypeAcq, engine::kAcqDynamic);
    EXPECT_EQ(converted.DimImage, 4096);
}

TEST_F(WalkRun, TheCreateExportRecordsAWalkIntoDataDb)
{
    walkway();
    NBInitDraw(1, 0, 0, 400, 400);
    std::uint16_t video = 0;
    const int id = NBCreate(1, 70.0f, &video, 1, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(engine::gAcqui->ID_Acq, id);
    // Stored directly, the recording has StepRow 0 and its Data.DB id, where the scratch walk of
    // the previous test had StepRow 1 and a step number.
    EXPECT_EQ(engine::gAcqui->StepRow, 0);
    EXPECT_EQ(engine::gAcqui->TypeAcq, engine::kAcqWalkway);
    std::int32_t steps = 0;
    EXPECT_EQ(NBGetSummaryLUCalculation(id, nullptr, &steps), 1);
    EXPECT_EQ(steps, 4);
}

TEST_F(WalkRun, AStaticPrintAndAPosturologyRunOnTheWalkwayAreStoredAfterTheOperatorValidates)
{
    walkway();
    NBInitDraw(1, 0, 0, 400, 400);
    // Two seconds at 10 Hz: the board's block of a posturology run is bounded.
    ASSERT_TRUE(lib::gParamPos);
    lib::gParamPos->rules().frequency = 10;
    lib::gParamPos->rules().duration = 2;
    struct Case {
        std::uint8_t mode, kind;
        int images;
    };
    // The smallest GIF, one transparent pixel: the program folder's wait animation.
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                         0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    test::writeFile(os::join(folder(), lib::kWaitAnimationFile),
                    QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif));
    const auto waitWindowShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<lib::TfmWait*>(w) && w->isVisible())
                return true;
        return false;
    };
    for (const Case c : {Case{0, engine::kAcqStatic, 1}, Case{2, engine::kAcqPosturo, 20}}) {
        SCOPED_TRACE(int(c.mode));
        // NBCreate does not return until the operator validates, so the validation is queued first
        // and runs from the events handled during the call.
        QTimer::singleShot(300, [] { NBValidate(); });
        // Told by the window's own show, however short the read it covers.
        struct ShowWatch : QObject {
            bool seen = false;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Show && qobject_cast<lib::TfmWait*>(watched))
                    seen = true;
                // Returning false lets the event go on to its window; the filter only watches.
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        // Cleared so that the 1 checked below can only come from this run.
        lib::gOverlays = 0;
        std::uint16_t video = 0;
        const int id = NBCreate(c.mode, 70.0f, &video, 1, 0);
        qApp->removeEventFilter(&watch);
        const bool waitSeen = watch.seen;
        ASSERT_GT(id, 0);
        EXPECT_EQ(engine::gAcqui->TypeAcq, c.kind);
        EXPECT_EQ(engine::gAcqui->NbImages, c.images);
        EXPECT_EQ(lib::gOverlays, 1) << "the walkway's views show their trace";
        EXPECT_EQ(waitSeen, c.kind == engine::kAcqPosturo) << "the wait window plays while a continuous recording is read";
        EXPECT_FALSE(waitWindowShown());
    }
}

TEST_F(WalkRun, ACancelledWalkResetsTheBoardAndTellsWhenPartOfItWasLost)
{
    struct Case {
        const char* name;
        int imagesPerStatus;
        bool told;
    };
    for (const Case& c : {Case{"nobody walks", 0, false}, Case{"a walk cut short", 5, true}}) {
        SCOPED_TRACE(c.name);
        auto board = walkway();
        board->setImagesPerStatus(c.imagesPerStatus);
        // Messages shown while the board was brought up must not count: the check below looks for
        // exactly one box.
        boxes_.clear();
        cancelSoon();
        HostList first, second;
        EXPECT_EQ(createWalk(first, second), -3);
        EXPECT_NE(board->state(), 1);
        EXPECT_EQ(first.list.count, 0);
        EXPECT_EQ(lib::gCancel, 1);
        EXPECT_EQ(boxes_.size() == 1 && boxes_[0].contains("remis à zéro"), c.told);
        // Each round brings the program up afresh, so it is closed before the next init().
        NBExit();
    }
}

TEST_F(WalkRun, AWalkThatCannotBeReadIsNeverKept)
{
    struct Case {
        const char* name;
        std::uint32_t shortBy, announced;
        bool refusedAtOnce; // before anything is allocated for the announced size
    };
    // All four end in -5, but by two routes. 0xFFFFFF01 rounded up to a multiple of 256 is 2^32,
    // which becomes 0 in 32 bits and would pass a limit test made after rounding; 0xFFFFFF00 is
    // already such a multiple and stays huge.
    for (const Case& c : {Case{"truncated data block", 300, 0, false},
                          Case{"size that wraps when rounded", 0, 0xFFFFFF01u, true},
                          Case{"size of 4 GB", 0, 0xFFFFFF00u, true},
                          Case{"one piece beyond the board's memory", 0, link::kWalkDataLimit[1] + 1, true}}) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        auto board = walkway();
        board->setDataShortBy(c.shortBy);
        board->setAnnouncedDataSize(c.announced);
        HostList first, second;
        EXPECT_EQ(createWalk(first, second), -5);
        // The logged size is what tells a refusal made on the announcement from a read that failed
        // later, since both return -5.
        EXPECT_EQ(log.contains(QString("Size Data %1").arg(c.announced)), c.refusedAtOnce);
        lib::gMain->tTmpStep.refresh();
        EXPECT_EQ(lib::gMain->tTmpStep.recordCount(), 0);
        EXPECT_EQ(first.list.count, 0);
        NBExit();
    }
}

TEST_F(WalkRun, TheCentreOfPressureNeedsAnAnalysedWalk)
{
    walkway::gAcquiLU.reset();
    float x = 0, y = 0;
    EXPECT_EQ(NBGetCgCoordLU(1, 0, 0, &x, &y), -1);
}

TEST_F(WalkRun, ReadTensionReadsTheBoardsLevelSets)
{
    walkway();
    link::gOffsetLevels.fill(0);
    EXPECT_EQ(NBReadTension(), 0);
    EXPECT_EQ(link::gOffsetLevels[0], 20);
    EXPECT_TRUE(walkway::gAcquiLU);
}

TEST_F(WalkRun, ContinuousReadingStartsTheBoardThroughAOneImageStaticRecording)
{
    walkway();
    ASSERT_EQ(NBStartAcqContinue(), 1);
    ASSERT_TRUE(walkway::gAcquiLU);
    EXPECT_EQ(walkway::gAcquiLU->TypeAcq, engine::kAcqStatic);
    EXPECT_EQ(walkway::gAcquiLU->NbImages, 1);
    // No weight is passed to NBStartAcqContinue, so the 80 is the program's own value.
    EXPECT_FLOAT_EQ(walkway::gAcquiLU->Poids, 80.0f);
    EXPECT_EQ(NBStopAcqContinue(), 1);
}

TEST_F(WalkRun, AStoredWalkIsDrawnIntoFilesAndItsPhaseDiagram)
{
    walkway();
    NBInitDraw(1, 0, 0, 400, 400);
    std::uint16_t video = 0;
    const int id = NBCreate(1, 70.0f, &video, 1, 0);
    ASSERT_GT(id, 0);
    const QString system = os::join(folder(), "_system.bmp");
    struct Case {
        const char* name;
        int image, step, view, result;
    };
    // Images count from one: 1 to 200 are the walk's own and 201 is its maximum image, so 0 and
    // 202 both give -5. A view number that is not handled gives -6.
    const Case cases[] = {
        {"first image of the step", 1, 0, 1, 1},
        {"maximum image of the walk", 201, 1, 7, 1},
        {"image past the maximum", 202, 0, 1, -5},
        {"image 0", 0, 0, 1, -5},
        {"iso zones", 30, 2, 2, 1},
        {"iso contour", 30, 3, 3, 1},
        {"contact time weighted by the peak", 201, 0, 5, 1},
        {"contact time", 201, 1, 6, 1},
        {"a view not drawn here", 1, 0, 9, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case has to go first, or its presence would prove nothing about
        // this call.
        QFile::remove(system);
        EXPECT_EQ(NBDrawLUFoot(id, c.image, c.step, c.view, 1), c.result);
        EXPECT_EQ(QFile::exists(system), c.result == 1);
        if (c.result == 1) {
            const QImage picture(system);
            EXPECT_EQ(picture.size(), QSize(400, 400));
            // The bottom right corner serves as the background; one differing pixel among those
            // sampled in every second row and column is enough to show that something was drawn.
            const QRgb background = picture.pixel(399, 399);
            bool drawn = false;
            for (int y = 0; y < 400 && !drawn; y += 2)
                for (int x = 0; x < 400 && !drawn; x += 2)
                    drawn = picture.pixel(x, y) != background;
            EXPECT_TRUE(drawn);
        }
    }
    // The last argument chooses the output: 1 writes the file, 2 fills the clipboard, which is
    // emptied here so that an older image cannot pass.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(NBDrawLUFoot(id, 1, 0, 1, 2), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(400, 400)) << "the clipboard output";
    QFile::remove(system);
    EXPECT_EQ(NBDrawLUButterfly(id, 60, 0, 1, 1), 1);
    EXPECT_TRUE(QFile::exists(system));

    const QString phases = os::join(folder(), "_bGraph.bmp");
    EXPECT_EQ(NBDisplayLUPhases(1, 0, 0, 600, 130, id, 2), -1);
    EXPECT_EQ(NBDisplayLUPhases(-1, 0, 0, 600, 130, id, 0), -2);
    EXPECT_EQ(NBDisplayLUPhases(1, 0, 0, 600, 130, id, 1), 1);
    EXPECT_EQ(QImage(phases).size(), QSize(600, 130));
    // The measuring tool measures over the phase view's rectangle from then on.
    ASSERT_TRUE(engine::gToolMes);
    // The same size as before but moved, which tells the rectangle's origin from its extent: 610 -
    // 10 = 600 and 150 - 20 = 130.
    EXPECT_EQ(NBDisplayLUPhases(1, 10, 20, 610, 150, id, 1), 1);
    const engine::TMesureTool& tool = engine::gToolMes->Tool;
    EXPECT_EQ(std::tuple(tool.AreaRect.Left, tool.AreaRect.Top, tool.AreaRect.Right, tool.AreaRect.Bottom),
              std::tuple(10, 20, 610, 150));
    EXPECT_EQ(std::pair(int(tool.AreaWidth), int(tool.AreaHeight)), std::pair(600, 130));

    // The link folder gets both feet as pictures beside their matrices; the scratch picture goes.
    EXPECT_EQ(NBExportMatrixDyn(1), 1);
    for (const char* name : {"link/DynLF.bmp", "link/DynRF.bmp"})
        EXPECT_EQ(QImage(os::join(folder(), name)).size(), QSize(400, 400)) << name;
    // The butterfly drawing left this file behind, so its absence shows that the export removed
    // it.
    EXPECT_FALSE(QFile::exists(system));
}

// A walkway configured under its former name keeps passes narrowed to the 128-column model, which
// a later session draws with that model's geometry.
TEST_F(WalkRun, APassOfTheFormerWalkwayNameIsDrawnWithTheNarrowModel)
{
    // The fixture's walkway() cannot be used here because it writes the current name into the
    // settings.
    auto board = std::make_shared<sim::WalkwayBoardSim>(3, 2);
    driverboard::installBackend(board);
    writeSettings("[PLATE]\nInterface=USB\nNAME=ORNEL100\n");
    ASSERT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
    ASSERT_TRUE(lib::gSettings.walkwayFormerName);
    NBSetParamAcq(5, 2, 100);
    HostList first, second;
    const int step = createWalk(first, second);
    ASSERT_GT(step, 0);
    walkway::gAcquiLU.reset(); // as in a later session
    NBInitDraw(1, 0, 0, 400, 400);
    EXPECT_EQ(NBDrawWalkLU(step, 0, 1, 1), 0);
    ASSERT_TRUE(walkway::gAcquiLU);
    EXPECT_EQ(walkway::gAcquiLU->Plate.NbCapX, 128);
    // The cell count has to be narrowed together with the plate, or the images would no longer
    // divide into rows of 128 cells.
    EXPECT_EQ(walkway::gAcquiLU->DimImage, walkway::gAcquiLU->Plate.NbCapX * walkway::gAcquiLU->Plate.NbCapY);
}

TEST(WalkPictures, NamedFilesStayInTheProgramFolder)
{
    // What is left of the names makes up the end of the file name: "../../etc/x" ends as etcx and
    // "a/b c" as abc. An empty name becomes 00, and the flag picks L or R.
    const QString name = walkway::NamedPictureFile("/prog/", "../../etc/x", "a/b c", true);
    EXPECT_TRUE(name.startsWith("/prog/"));
    EXPECT_FALSE(name.mid(6).contains('/'));
    EXPECT_TRUE(name.endsWith("_etcx_abc_L.bmp"));
    EXPECT_TRUE(walkway::NamedPictureFile("/prog/", "", "", false).endsWith("_00_00_R.bmp"));
}
