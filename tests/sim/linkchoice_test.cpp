// The settings choose the simulated plate or the real electronics, and the Wi-Fi server.
#include "radiotestsupport.h"
#include "library/link/linkchoice.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::link;

namespace {

// The temporary directory and the ini file in it are deleted with this object, so it must stay
// alive as long as its settings are read. ini() builds a new IniFile on the same path at each
// call.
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

// Listening on port 0 lets the system pick an unused port. The probe closes on return, which frees
// the number for the simulated server.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST(LinkChoice, TheSimulatorSettingGivesTheSimulatedPlate)
{
    const Settings s("[PLATE]\nInterface=USB\nNAME=BXEN15\nCODE=19\nSimulator=1\n");
    EXPECT_TRUE(SimulatorEnabled(s.ini()));
    auto backend = FtdiBackendFor(s.ini());
    EXPECT_NE(std::dynamic_pointer_cast<sim::SimFtdiBackend>(backend), nullptr);
    EXPECT_EQ(FtdiBackendFor(s.ini()), backend) << "one simulated plate per process";
    auto link = std::make_unique<TBXEN15>(backend);
    const int index = link->FindUsbDevice(19);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(link->OpenUsb(index), 19);
    EXPECT_EQ(link->ImageBytes, 1600);
    link->CloseUsb();
    // The link goes before the plate it talks to. The simulated plate is shared by the whole
    // process, so the reset keeps type 19 from reaching a later test.
    link.reset();
    ResetSimulatedPlate();
}

TEST(LinkChoice, WithoutTheSimulatorTheRealDevicesAreUsed)
{
    const Settings s("[PLATE]\nInterface=USB\nNAME=BXEN15\nCODE=15\nSimulator=0\n");
    EXPECT_FALSE(SimulatorEnabled(s.ini()));
    auto backend = FtdiBackendFor(s.ini());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<sim::SimFtdiBackend>(backend), nullptr);
    // Starts at 99 so that a zero below must have been written by the call.
    std::uint32_t count = 99;
    backend->createDeviceInfoList(&count); // no plate here: none, or no USB at all
    EXPECT_EQ(count, 0u);
}

TEST(LinkChoice, AnInstalledBackendComesFirst)
{
    auto installed = sim::makeSimulatedPlate(sim::RadioBoardConfig::forType(21));
    ftdi::ScopedBackend scoped(installed);
    const Settings s("[PLATE]\nSimulator=0\n");
    // Simulator=0 alone would lead to the real devices, so getting this very pointer back shows
    // that an installed backend outranks the setting.
    EXPECT_EQ(FtdiBackendFor(s.ini()), installed);
}

TEST(LinkChoice, TheWifiServerComesFromTheSettings)
{
    {
        const Settings s("[wifi]\nsvr_ip_address=192.168.4.20\nsvr_port=6001\n");
        TBXEN15 link;
        EXPECT_TRUE(ApplyWifiSettings(link, s.ini()));
        EXPECT_EQ(link.ServerAddress(), "192.168.4.20");
        EXPECT_EQ(link.ServerPort(), 6001);
    }
    {
        // The port is missing, so nothing is applied: even the address given here is dropped and
        // the link keeps both defaults.
        const Settings s("[wifi]\nsvr_ip_address=10.1.1.1\n");
        TBXEN15 link;
        EXPECT_FALSE(ApplyWifiSettings(link, s.ini()));
        EXPECT_EQ(link.ServerAddress(), kDefaultServerAddress);
        EXPECT_EQ(link.ServerPort(), kDefaultWifiPort);
    }
}

TEST(LinkChoice, TheSimulatorServesTheWifiLinkOnLoopback)
{
    const quint16 port = freePort();
    // No server address is given. With the simulator on, the address becomes loopback and just the
    // port is read from the file.
    const Settings s("[PLATE]\nInterface=WIFI\nNAME=BXEN15\nCODE=15\nSimulator=1\n[wifi]\nsvr_port="
                     + QByteArray::number(port) + "\n");
    EXPECT_EQ(WifiServerAddressFor(s.ini()), "127.0.0.1");
    auto link = std::make_unique<TBXEN15>();
    ASSERT_TRUE(ApplyWifiSettings(*link, s.ini()));
    EXPECT_EQ(link->ServerAddress(), "127.0.0.1");
    EXPECT_EQ(link->ServerPort(), port);
    link->OpenWifi();
    EXPECT_EQ(link->WaitWifiMatrix(10000), 2304);
    EXPECT_EQ(link->BoardType, 15);
    link.reset();
    ResetSimulatedPlate();
}
