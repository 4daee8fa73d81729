// A host that shows its window before the plate is looked for: NBInit leaves the plate to
// NBDetectPlate, which gives what NBInit would have, pumping the host's messages while it waits.
#include "engine/run/acqruntestsupport.h"

#include "library/base/settings.h"
#include "library/link/plate.h"

#include <QDialog>
#include <QTimer>

using namespace norv;
using norv::test::RunFixture;

namespace {
constexpr int kDetectLater = 2048;
using DetectLater = RunFixture;
} // namespace

TEST_F(DetectLater, TheStartLeavesThePlateToTheDetection)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(3 | kDetectLater), 1);
    EXPECT_FALSE(link::gPlate->Opened);
    EXPECT_TRUE(board->commands().empty()) << "nothing was sent to the plate yet";

    // The host's timers run while the detection waits; closing the library under it is refused.
    int exitMeanwhile = 0;
    after(1, [&] { exitMeanwhile = NBExit(); });
    EXPECT_EQ(NBDetectPlate(), 1) << qPrintable(link::gPlate->DetectMessage);
    EXPECT_EQ(exitMeanwhile, -1);
    EXPECT_TRUE(link::gPlate->Opened);
    EXPECT_EQ(NBGetPlateAcq(), 15);
    EXPECT_EQ(NBGetFilter(), lib::gSettings.vhmFilter) << "the radio plate's noise filter";
    EXPECT_EQ(NBDetectPlate(), -2) << "once";
    EXPECT_EQ(NBExit(), 1);

    // Without the option the start looks for the plate itself; a later detection has nothing to do.
    ASSERT_EQ(start(3), 1);
    EXPECT_EQ(NBDetectPlate(), -2);
}

TEST_F(DetectLater, APlateThatDoesNotAnswerIsReportedByTheDetection)
{
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n"); // no board behind the link
    ASSERT_EQ(start(3 | kDetectLater), 1);
    EXPECT_EQ(NBDetectPlate(), -5);
    EXPECT_FALSE(link::gPlate->Opened);
    EXPECT_EQ(NBExit(), 1);
}

TEST_F(DetectLater, ADialogOpenedWhileTheDetectionWaitsDoesNotHoldItUp)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(3 | kDetectLater), 1);
    // A host's timer opens a modal dialog while the detection waits for the board; the dialog
    // closes itself once the plate is open, or after five seconds.
    bool openUnderTheDialog = false;
    after(1, [&] {
        QDialog dialog;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (link::gPlate->Opened) {
                openUnderTheDialog = true;
                dialog.accept();
            }
        });
        poll.start(5);
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        dialog.exec();
    });
    EXPECT_EQ(NBDetectPlate(), 1) << qPrintable(link::gPlate->DetectMessage);
    EXPECT_TRUE(openUnderTheDialog);
    EXPECT_EQ(NBExit(), 1);
}
