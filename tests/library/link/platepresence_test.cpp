// The presence test and the exports that talk to an open plate: USB and Wi-Fi boards, boards that
// go and come back, operations that overlap a detection, the Wi-Fi parameters, sleep at exit; and
// the window of a detection that waits.
#include "platetestsupport.h"

#include "library/face/norvbox.h"
#include "sim/vhmsim.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

using namespace norv;
using norv::test::PlateFixture;

namespace {

using Presence = PlateFixture;
using DetectWait = PlateFixture;

// The first visible progress window, or null. A hidden one counts as absent, so the same search
// also proves that the window has gone.
QProgressDialog* detectWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

TEST_F(Presence, AUsbBoardAnswersWithItsIdentificationBlockAndAWifiBoardWithOne)
{
    plugRadioBoard(15);
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(NBTestPresencePlate(), 8);
    NBExit();
    link::gPlate->Close();

    wifiBoard();
    ASSERT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
    EXPECT_EQ(nmcli->connects, 1);
    // One join is followed by one wait of 3000 ms, after which the network is there.
    EXPECT_EQ(waits, std::vector<int>{3000});
    EXPECT_EQ(NBTestPresencePlate(), 1);
    EXPECT_EQ(nmcli->connects, 1) << "the network was there: no new join";
}

TEST_F(Presence, ALostUsbBoardIsDetectedAgainWhenItComesBack)
{
    plugRadioBoard(15);
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n");
    ASSERT_EQ(init(), 1);
    // The failed test closes the plate. The next call therefore detects it again and returns 1,
    // and only the call after that gets the 8 of an open USB board.
    usb->setUnplugged(0, true);
    EXPECT_EQ(NBTestPresencePlate(), -1);
    EXPECT_FALSE(link::gPlate->Opened);
    usb->setUnplugged(0, false);
    EXPECT_EQ(NBTestPresencePlate(), 1) << "detected again";
    EXPECT_TRUE(link::gPlate->Opened);
    EXPECT_EQ(NBTestPresencePlate(), 8);
}

TEST_F(Presence, ALostDriverBoardGivesMinusSixUntilItAnswersAgain)
{
    auto board = std::make_shared<sim::VhmBoardSim>(64);
    driverboard::installBackend(board);
    writeSettings("[PLATE]\nInterface=USB\nNAME=VHM64PCB\n");
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(NBTestPresencePlate(), 1);
    board->setAnswering(false);
    EXPECT_EQ(NBTestPresencePlate(), -6);
    EXPECT_FALSE(link::gPlate->Opened);
    board->setAnswering(true);
    EXPECT_EQ(NBTestPresencePlate(), 1);
    EXPECT_TRUE(link::gPlate->Opened);
    // One pipe and not two: the lost connection was closed before the board was opened again.
    EXPECT_EQ(board->openPipeCount(), 1);
}

TEST_F(Presence, AFamilyWithoutAPresenceTest)
{
    addPlate(1, "KOR38", 32, 32);
    writeSettings("[PLATE]\nInterface=USB\nNAME=KOR38\n");
    EXPECT_EQ(init(), -5);
    // A code of its own, apart from the -1 and -6 of a plate that was lost.
    EXPECT_EQ(NBTestPresencePlate(), -9);
}

TEST_F(Presence, AnOperationDuringADetectionFindsThePlateBusy)
{
    wifiBoard();
    int presence = 0, change = 0, ghosts = 0;
    // Runs inside a wait of the detection, so these three calls arrive while init() is still at
    // work. Their results are kept and compared after it returns.
    duringWait = [&] {
        presence = NBTestPresencePlate();
        change = NBChangeWifiParam("PLATE", 3);
        ghosts = NBBuildGhostList();
    };
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(presence, link::kPlateBusy);
    EXPECT_EQ(change, link::kPlateBusy);
    EXPECT_EQ(ghosts, link::kPlateBusy);
    duringWait = nullptr;
    EXPECT_EQ(NBTestPresencePlate(), 1);
    // The plate is free again, so the call now gets as far as the check of the family.
    EXPECT_EQ(NBBuildGhostList(), -1) << "not a ghost-cell family";
}

TEST_F(Presence, WifiParametersKeepFifteenBytesOfTheNameAndSleepEndsTheLink)
{
    auto board = wifiBoard();
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(NBChangeWifiParam("ABCDEFGHIJKLMNOPQRST", 11), 1);
    // Fifteen letters and a closing zero fill the 16 bytes. The length is passed because the array
    // must include that zero.
    EXPECT_EQ(board->memory(64, 16), QByteArray("ABCDEFGHIJKLMNO\0", 16));
    // The channel is stored less one, low byte first: 11 becomes 10, the bytes 0x0A and 0x00, and
    // reads back as 11 below.
    EXPECT_EQ(board->memory(102, 2), QByteArray("\x0A\0", 2));
    char name[16];
    // Filled without a zero, so the string comparison passes only if the read writes the
    // terminator itself.
    std::memset(name, 'x', sizeof name);
    std::int32_t channel = 0;
    EXPECT_EQ(NBReadWifiParam(name, &channel), 2);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(channel, 11);

    EXPECT_EQ(NBExit(), 1);
    // The board may receive the sleep order after NBExit() has returned, so the test waits for it.
    EXPECT_TRUE(test::waitFor([&] { return board->asleep(); }));
    EXPECT_EQ(nmcli->disconnects, 1);
    EXPECT_FALSE(link::gPlate->Opened);
    EXPECT_EQ(NBReadWifiParam(name, &channel), -1) << "not open any more";
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNO") << "outputs unchanged";
}

TEST_F(DetectWait, TheNetworkJoinShowsItsProgressAndTheOperatorCanStopIt)
{
    wifiBoard();
    nmcli->joined = false;
    QString label;
    int maximum = 0;
    duringWait = [&] {
        QProgressDialog* window = detectWindow();
        // A failure here leaves only the lambda; init() goes on, and the checks of the label and
        // the maximum then fail.
        ASSERT_NE(window, nullptr);
        label = window->labelText();
        maximum = window->maximum();
        // The only button of the window is the one that cancels.
        window->findChild<QPushButton*>()->click();
    };
    EXPECT_EQ(init(), -5);
    EXPECT_TRUE(label.contains("PLATE_SVR_0")) << qPrintable(label);
    // The join may take 3000 + 8000 + 8000 = 19000 ms, the waits listed in the next test, and the
    // plate adds 10000.
    EXPECT_EQ(maximum, 29000) << "the join, then ten seconds for the plate";
    EXPECT_EQ(waits.size(), 1u) << "stopped at the first wait";
    EXPECT_TRUE(link::gPlate->DetectMessage.contains("annulée"));
    EXPECT_TRUE(boxes_.isEmpty()) << "the operator knows why";
    EXPECT_EQ(detectWindow(), nullptr);
}

TEST_F(DetectWait, AWaitThatFailsSaysWhyWithItsCode)
{
    wifiBoard();
    nmcli->joined = false;
    // The start gives -5 while the box carries the detection's own code, -1.
    EXPECT_EQ(init(), -5);
    EXPECT_EQ(waits, (std::vector<int>{3000, 8000, 8000}));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_.first(), "La plaque n'a pas été détectée (code -1).\n"
                              "L'ordinateur n'a pas rejoint le réseau Wi-Fi « PLATE_SVR_0 » de la plaque.");

    // The presence test that joins again goes through the same window.
    nmcli->joinsOnConnect = true;
    boxes_.clear();
    EXPECT_EQ(NBTestPresencePlate(), 1);
    EXPECT_TRUE(boxes_.isEmpty());
}
