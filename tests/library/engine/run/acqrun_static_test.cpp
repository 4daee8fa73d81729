// Static runs and the host's control of a run, end to end through the exports against the
// simulated radio board over USB and over Wi-Fi: the live preview drawn into the host's window,
// validate, pause and cancel from the host's timers, the three spaced readings, a second run
// refused while one goes, and a plate that falls silent.
#include "engine/run/acqruntestsupport.h"

#include "library/forms/libforms.h"
#include "library/link/bxen15.h"

#include <QElapsedTimer>
#include <QProgressBar>

using namespace norv;
using norv::test::RunFixture;

namespace {

using StaticRun = RunFixture;

// Pixels in colour: the pressure palette, not the grey lines and labels of an empty plate.
int ColouredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() != c.green() || c.green() != c.blue();
        }
    return n;
}

bool Drawn(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

TEST_F(StaticRun, AStanceIsRecordedAndStoredOverUsbAndOverWifi)
{
    for (bool wifi : {false, true}) {
        SCOPED_TRACE(wifi ? "Wi-Fi" : "USB");
        radioBoard(wifi, sim::SceneKind::StaticStance);
        ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
        const int before = rows("Data");
        // The preview shows the plate in the host's window while the host waits.
        // Once the feet show, every later look at the window still shows them.
        bool previewShown = false;
        int looks = 0, blankAfterFeet = 0, looksWithFeet = 0;
        bool validated = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (validated)
                return; // the recording clears the window
            const QImage shown = box.image();
            const bool feet = ColouredPixels(shown) > 50;
            blankAfterFeet += previewShown && !feet;
            previewShown = previewShown || feet;
            ++looks;
            // Validated once the feet have shown a while: a loaded machine may take its time.
            if (previewShown && ++looksWithFeet >= 25) {
                validated = true;
                NBValidate();
            }
        });
        watch.start(20);
        QTimer giveUp; // ends on this pass's scope, so it never reaches the next pass's run
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] {
            validated = true;
            NBValidate();
        });
        giveUp.start(10000);
        std::uint16_t delay = 0;
        const int id = NBCreate(0, 72.5f, &delay, 1, 0);
        watch.stop();
        ASSERT_GT(id, 0);
        EXPECT_TRUE(previewShown);
        EXPECT_EQ(blankAfterFeet, 0) << "of " << looks << " looks";
        EXPECT_EQ(delay, 0);
        EXPECT_EQ(rows("Data"), before + 1);
        EXPECT_EQ(NBType(id), 0);
        EXPECT_EQ(NBNbImg(id), 1);
        EXPECT_DOUBLE_EQ(engine::gAcqui->Poids, 72.5);

        // The stance the board sent: its centre of pressure, within the sway of the scene.
        const auto image = stored(id);
        sim::SceneGenerator scene(board->config().scene);
        std::vector<std::uint8_t> sent(std::size_t(scene.cells()));
        scene.render(0, sent.data());
        const auto got = test::CentreOf(image.data(), 48, 48);
        const auto want = test::CentreOf(sent.data(), 48, 48);
        ASSERT_TRUE(got.loaded);
        EXPECT_NEAR(got.column, want.column, 2.0);
        EXPECT_NEAR(got.row, want.row, 2.0);
        EXPECT_FALSE(board->measuring()) << "the plate is stopped after the run";

        NBExit();
        link::gPlate->Close();
        link::gBXEN15.reset();
        ftdi::installBackend(nullptr);
        server.reset();
    }
    EXPECT_TRUE(boxes_.isEmpty()) << qPrintable(boxes_.join('|'));
}

TEST_F(StaticRun, ThreeSpacedReadingsAreCombinedAndTheirWaitCanBeCancelled)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(), 1);

    // 99 ms is no delay: one reading.
    std::uint16_t delay = 99;
    after(300, [] { NBValidate(); });
    EXPECT_GT(NBCreate(0, 70, &delay, 1, 0), 0);
    EXPECT_LT(lib::gProgress->Progress->value(), 1) << "one reading shows no progress";

    delay = 100;
    after(300, [] { NBValidate(); });
    const int id = NBCreate(0, 70, &delay, 1, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(lib::gProgress->Progress->value(), 9);
    EXPECT_EQ(NBNbImg(id), 1);

    // A long delay cancelled by the host: nothing is stored, and the next run starts.
    const int before = rows("Data");
    delay = 5000;
    after(300, [] { NBValidate(); });
    after(900, [] { NBCancel(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(NBCreate(0, 70, &delay, 1, 0), -5);
    EXPECT_LT(clock.elapsed(), 5000) << "the cancel ends the wait";
    EXPECT_EQ(rows("Data"), before);
    delay = 0;
    after(300, [] { NBValidate(); });
    EXPECT_GT(NBCreate(0, 70, &delay, 1, 0), 0);
}

TEST_F(StaticRun, TheHostPausesValidatesAndCancelsWhileTheRunGoes)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(NBPause(), 1);
    EXPECT_EQ(NBPause(), 0);

    // A second run while one goes is refused; the host's cancel ends the preview with -3.
    int second = 0;
    after(300, [&] {
        second = NBCreate(0, 70, nullptr, 1, 0);
        NBCancel();
    });
    EXPECT_EQ(NBCreate(0, 70, nullptr, 1, 0), -3);
    EXPECT_EQ(second, -3);
    EXPECT_EQ(lib::gCancel, 1);

    // A frozen preview waits for the host to resume it, validate or not.
    bool resumed = false;
    after(200, [] { NBPause(); });
    after(300, [] { NBValidate(); });
    after(700, [&] {
        resumed = true;
        NBPause();
    });
    EXPECT_GT(NBCreate(0, 70, nullptr, 1, 0), 0);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(lib::gPause, 0);

    // No drawing window: nothing starts.
    NBInitDraw(-1, 0, 0, 10, 10);
    EXPECT_EQ(NBCreate(0, 70, nullptr, 1, 0), -2);
}

TEST_F(StaticRun, APlateThatFallsSilentEndsThePreviewAndTheNextRunStarts)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(), 1);
    const int before = rows("Data");
    after(300, [this] { board->silenceFor(1500); });
    EXPECT_EQ(NBCreate(0, 70, nullptr, 1, 0), -3);
    EXPECT_EQ(rows("Data"), before);
    EXPECT_TRUE(log().contains("la plaque ne répond plus"));

    test::waitFor([] { return false; }, 1500);

    // Silent when the static reading is taken: no reading, nothing stored.
    after(300, [this] { board->silenceFor(1500); });
    after(500, [] { NBValidate(); });
    EXPECT_EQ(NBCreate(0, 70, nullptr, 1, 0), -5);
    EXPECT_EQ(rows("Data"), before);
    test::waitFor([] { return false; }, 1500);

    // Once it answers again a run records, whatever the recording loaded before carried.
    engine::gAcqui->Compensated = 1;
    after(400, [] { NBValidate(); });
    EXPECT_GT(NBCreate(0, 70, nullptr, 1, 0), 0);
    EXPECT_EQ(engine::gAcqui->Compensated, 0);
    EXPECT_EQ(rows("Data"), before + 1);
}
