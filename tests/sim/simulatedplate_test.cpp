// The settings choose, at start, the simulator of the configured family behind the platform's
// transports, and the Wi-Fi server the radio link connects to.
#include "radiotestsupport.h"
#include "library/link/linkchoice.h"
#include "platform/driverboard/driverboard.h"
#include "platform/ini/inifile.h"
#include "platform/mux/mux.h"
#include "sim/muxsim.h"
#include "sim/simulatedplate.h"
#include "sim/vhmsim.h"
#include "sim/walkwaysim.h"
#include "support/testenv.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::link;

namespace {

// The file lives as long as this object. A temporary Settings lasts until the end of the full
// statement, which is long enough for a call that reads the settings while it runs.
struct Settings {
    explicit Settings(const QByteArray& text)
    {
        path = dir.filePath("NORVBOX.INI");
        test::writeFile(path, text);
    }
    IniFile ini() const { return IniFile(path); }
    QTemporaryDir dir;
    QString path;
};

// The system picks the port, and the probe has let go of it by the time the simulated server is
// started on it.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The radio board type on the installed FTDI devices, 0 when there is none.
int radioBoardType()
{
    // The cast gives null both when nothing is installed and when the backend is of another kind.
    // An empty first slot is tested as well, so these cases all end in 0.
    auto usb = std::dynamic_pointer_cast<sim::SimFtdiBackend>(ftdi::installedBackend());
    return usb && usb->board(0) ? usb->board(0)->config().boardType : 0;
}

} // namespace

TEST(SimulatedPlate, EachFamilyGetsItsSimulatorAndLosesItWithoutTheSetting)
{
    // Each row states what must be there and what must be absent. As the cases run one after
    // another without a release, the zeros and falses also show that the simulator of the row
    // before is gone. An empty code still gives a board: DRAVO4 gets type 15.
    const struct {
        const char* name;
        const char* code;
        int radioType;  // 0: none
        int vhmSize;    // 0: no VHM board
        bool walkway;
        bool multiplexer;
    } cases[] = {
        {"BXEN15", "19", 19, 0, false, false},
        {"DRAVO4", "", 15, 0, false, false},
        {"K40", "88", sim::kRadioBoardK40, 0, false, false},
        {"VHM48SNX", "", 0, 48, false, false},
        {"VHM40PCB", "", 0, 40, false, false},
        {"VHM64PCB", "", 0, 64, false, false},
        {"LUMBRA", "", 0, 0, true, false},
        {"SNX4848S", "", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::chooseSimulatedPlate(
            Settings(QByteArray("[PLATE]\nInterface=USB\nNAME=") + c.name + "\nCODE=" + c.code + "\nSimulator=1\n").ini());
        EXPECT_EQ(radioBoardType(), c.radioType);
        // The VHM and walkway simulators are installed in the same place, so the kind has to be
        // found by a cast; a test for null could not tell them apart.
        auto vhm = std::dynamic_pointer_cast<sim::VhmBoardSim>(driverboard::installedBackend());
        EXPECT_EQ(vhm ? vhm->size() : 0, c.vhmSize);
        EXPECT_EQ(std::dynamic_pointer_cast<sim::WalkwayBoardSim>(driverboard::installedBackend()) != nullptr, c.walkway);
        EXPECT_EQ(std::dynamic_pointer_cast<sim::MuxBoardSim>(mux::installedBackend()) != nullptr, c.multiplexer);
    }
    // The name is that of the last case, whose multiplexer is still installed here. The changed
    // Simulator value is what removes it.
    sim::chooseSimulatedPlate(Settings("[PLATE]\nInterface=USB\nNAME=SNX4848S\nSimulator=0\n").ini());
    EXPECT_EQ(ftdi::installedBackend(), nullptr);
    EXPECT_EQ(driverboard::installedBackend(), nullptr);
    EXPECT_EQ(mux::installedBackend(), nullptr);
}

TEST(SimulatedPlate, ABackendInstalledByOthersIsLeftAlone)
{
    auto installed = sim::makeSimulatedPlate(sim::RadioBoardConfig::forType(21));
    ftdi::ScopedBackend scoped(installed);
    // The simulator is off, but the installed backend was not put there by chooseSimulatedPlate,
    // so it must not be removed.
    sim::chooseSimulatedPlate(Settings("[PLATE]\nNAME=BXEN15\nSimulator=0\n").ini());
    EXPECT_EQ(ftdi::installedBackend(), installed);
    EXPECT_EQ(FtdiBackend(), installed);
    // The simulated plate replaces it when asked for, and gives nothing back but its own.
    sim::chooseSimulatedPlate(Settings("[PLATE]\nNAME=BXEN15\nSimulator=1\n").ini());
    EXPECT_NE(ftdi::installedBackend(), installed);
    sim::releaseSimulatedPlate();
    // The release leaves the place empty: the backend that was replaced is not put back.
    EXPECT_EQ(ftdi::installedBackend(), nullptr);
}

TEST(SimulatedPlate, WithoutItTheRealDevicesAreUsed)
{
    // Makes the test independent of a simulated plate left by an earlier one.
    sim::releaseSimulatedPlate();
    auto backend = FtdiBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<sim::SimFtdiBackend>(backend), nullptr);
    // A value the call must overwrite, so that the zero below is a real answer.
    std::uint32_t count = 99;
    backend->createDeviceInfoList(&count); // no plate here: none, or no USB at all
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(driverboard::boards()->devicePresent(0)) << "no driver for the driver boards here";
}

TEST(SimulatedPlate, TheWifiServerComesFromTheSettings)
{
    {
        const Settings s("[wifi]\nsvr_ip_address=192.168.4.20\nsvr_port=6001\n");
        TBXEN15 link;
        EXPECT_TRUE(ApplyWifiSettings(link, s.ini()));
        EXPECT_EQ(link.ServerAddress(), "192.168.4.20");
        EXPECT_EQ(link.ServerPort(), 6001);
    }
    {
        const Settings s("[wifi]\nsvr_ip_address=10.1.1.1\n");
        TBXEN15 link;
        // An address without a port is refused as a whole, and the link keeps the default for
        // both.
        EXPECT_FALSE(ApplyWifiSettings(link, s.ini()));
        EXPECT_EQ(link.ServerAddress(), kDefaultServerAddress);
        EXPECT_EQ(link.ServerPort(), kDefaultWifiPort);
    }
}

TEST(SimulatedPlate, TheSimulatorServesTheWifiLinkOnLoopback)
{
    const quint16 port = freePort();
    // The address given here must lose against loopback while the simulator is on, whereas the
    // port is taken as written.
    const Settings s("[PLATE]\nInterface=WIFI\nNAME=BXEN15\nCODE=15\nSimulator=1\n[wifi]\nsvr_ip_address=192.168.4.1\n"
                     "svr_port=" + QByteArray::number(port) + "\n");
    // Has to come before OpenWifi, since ApplyWifiSettings is also used without a simulator and
    // just tells the link where to connect.
    sim::chooseSimulatedPlate(s.ini());
    EXPECT_EQ(WifiServerAddressFor(s.ini()), "127.0.0.1");
    auto link = std::make_unique<TBXEN15>();
    ASSERT_TRUE(ApplyWifiSettings(*link, s.ini()));
    EXPECT_EQ(link->ServerAddress(), "127.0.0.1");
    EXPECT_EQ(link->ServerPort(), port);
    link->OpenWifi();
    // The wait returns the image size once the board information has come, 2304 for a type 15
    // board.
    EXPECT_EQ(link->WaitWifiMatrix(10000), 2304);
    EXPECT_EQ(link->BoardType, 15);
    // The client is closed before the simulated plate it is connected to is released.
    link.reset();
    sim::releaseSimulatedPlate();
}
