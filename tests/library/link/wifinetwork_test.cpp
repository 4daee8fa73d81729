// The plate's wireless network against a fake nmcli: the checks, the names from the settings
// files, the commands and their argument lists, and the join with its waits, progress and cancel.
#include "library/link/wifinetwork.h"
#include "library/link/wifinetworknmcli.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace norv::link {
namespace {

// One command as the fake received it; `detached` tells start() from run().
struct Call {
    QString program;
    QStringList arguments;
    bool detached;
};

// Answers as nmcli would from a list of adapters and what each one sees.
class FakeNmcli final : public os::ProcessRunner {
public:
    std::vector<Call> calls;
    // When false, run() leaves `started` false and start() returns false, as if the program could
    // not be launched.
    bool installed = true;
    // Two exit codes, because listing the adapters and listing the networks of one adapter fail
    // with different results.
    int listExitCode = 0;
    int networkListExitCode = 0;
    QByteArray adapters;
    std::map<QString, QByteArray> networks; // by device
    std::function<void()> onStart;          // runs at each detached start

    os::ProcessOutput run(const QString& program, const QStringList& arguments, int) override
    {
        calls.push_back({program, arguments, false});
        os::ProcessOutput out;
        out.started = installed;
        if (!installed)
            return out;
        if (arguments.endsWith("show")) {
            out.exitCode = listExitCode;
            out.standardOutput = adapters;
        } else {
            // A command that does not end in "show" is taken for a network list, and its device is
            // the argument after "ifname". A device without an entry in `networks` gets an empty
            // answer, so it sees no network.
            const QString device = arguments.at(arguments.indexOf("ifname") + 1);
            out.exitCode = networkListExitCode;
            out.standardOutput = networks[device];
        }
        return out;
    }
    bool start(const QString& program, const QStringList& arguments) override
    {
        calls.push_back({program, arguments, true});
        if (onStart)
            onStart();
        return installed;
    }
    int detachedCount() const
    {
        return int(std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.detached; }));
    }
};

// One adapter record in nmcli's terse form. The blank line at its end separates records, so
// several can be joined with +. State 100 is NetworkManager's "connected" and 30 its
// "disconnected".
QByteArray Adapter(const char* device, const char* type, const char* product, int state)
{
    return QString("GENERAL.DEVICE:%1\nGENERAL.TYPE:%2\nGENERAL.PRODUCT:%3\nGENERAL.STATE:%4 (state)\n\n")
        .arg(device, type, product)
        .arg(state)
        .toUtf8();
}

constexpr const char* kDongle = "RTL8188EUS 802.11n Wireless Network Adapter";

// The fake wait notes the time asked for and returns at once, so the joins below run without
// delay. It answers false on a cancel, like the real one. `nmcli` and `waits` are declared before
// `network` because its initializer uses them.
class PlateNetworkTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeNmcli> nmcli = std::make_shared<FakeNmcli>();
    std::vector<int> waits;
    std::function<bool()> cancelAt; // polled by the fake wait
    TPlateNetwork network{nmcli, [this](int ms, const std::function<bool()>& cancelled) {
                              waits.push_back(ms);
                              return !(cancelled && cancelled());
                          }};

    void SetUp() override
    {
        // The adapter is chosen by its product text. The wired one and the other wireless one are
        // there to be passed over.
        network.AdapterDescription = kDongle;
        nmcli->adapters = Adapter("eth0", "ethernet", "I219-V", 100) + Adapter("wlan0", "wifi", "AX201", 100) +
                          Adapter("wlx00e04c", "wifi", kDongle, 30);
    }
};

TEST_F(PlateNetworkTest, CheckFindsTheNetworkOnTheConfiguredAdapter)
{
    struct Case {
        const char* name;
        int dongleState;
        QByteArray seen;
        int expected;
        bool connected;
    };
    // Joined takes a star on the plate network's own line: an adapter in state 100 with its star
    // on HomeNet counts as visible only. Names are compared whole, so PLATE:SVR does not pass for
    // PLATE_SVR_0.
    const std::vector<Case> cases = {
        {"not visible", 30, " :HomeNet\n :Other\n", 0, false},
        {"visible, not joined", 30, " :HomeNet\n :PLATE_SVR_0\n", 1, false},
        {"visible, adapter joined elsewhere", 100, "*:HomeNet\n :PLATE_SVR_0\n", 1, false},
        {"joined", 100, " :HomeNet\n*:PLATE_SVR_0\n", 1, true},
        {"a name holding colons", 100, "*:PLATE:SVR\n", 0, false},
    };
    for (const Case& c : cases) {
        nmcli->adapters = Adapter("wlan0", "wifi", "AX201", 100) + Adapter("wlx00e04c", "wifi", kDongle, c.dongleState);
        // wlan0 is shown as joined to the plate network, so a check that asked the wrong adapter
        // would answer 1 in the "not visible" case.
        nmcli->networks = {{"wlan0", "*:PLATE_SVR_0\n"}, {"wlx00e04c", c.seen}};
        // Set to the opposite of the expected value, so the check has to write it to pass.
        network.Connected = !c.connected;
        EXPECT_EQ(network.CheckPlateNetwork(), c.expected) << c.name;
        if (c.expected == 1) {
            EXPECT_EQ(network.Connected, c.connected) << c.name;
        }
    }
    // The last case's answers are still in place. Only the first colon parts the star from the
    // name; the second belongs to the name.
    network.NetworkName = "PLATE:SVR";
    EXPECT_EQ(network.CheckPlateNetwork(), 1);
    EXPECT_TRUE(network.Connected);
    // Only the configured adapter was asked for its networks.
    for (const Call& call : nmcli->calls)
        EXPECT_FALSE(call.arguments.contains("wlan0"));
}

TEST_F(PlateNetworkTest, CheckFailures)
{
    nmcli->networks = {{"wlx00e04c", "*:PLATE_SVR_0\n"}};
    network.AdapterDescription.clear();
    EXPECT_EQ(network.CheckPlateNetwork(), 0) << "no adapter description: no adapter matches";
    network.AdapterDescription = kDongle;

    // The faults pile up and each one added shows earlier in the check than the last: -3 for the
    // network list, -2 for the adapter list, -1 when nmcli reports NetworkManager stopped or
    // cannot be launched.
    nmcli->networkListExitCode = 10;
    EXPECT_EQ(network.CheckPlateNetwork(), -3);
    nmcli->listExitCode = 1;
    EXPECT_EQ(network.CheckPlateNetwork(), -2);
    nmcli->listExitCode = kNmcliNotRunning;
    EXPECT_EQ(network.CheckPlateNetwork(), -1);
    nmcli->installed = false;
    EXPECT_EQ(network.CheckPlateNetwork(), -1);
}

TEST_F(PlateNetworkTest, NamesComeFromTheSettingsFiles)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("NORVBOX.INI");
    test::writeFile(ini, "[wifi]\nsvr_name=\nsvr_ip_address=192.168.4.1\n");
    network.ReadPlateNetworkSettings(ini, kWifiSection, kNetworkNameKey);
    EXPECT_EQ(network.NetworkName, "PLATE_SVR_0");
    EXPECT_EQ(network.ServerAddress, "192.168.4.1");
    // Without its key the address becomes empty; the one from the previous read must not survive.
    // The adapter settings below behave differently and keep their current values.
    test::writeFile(ini, "[wifi]\nsvr_name=PLATE_SVR_7\n");
    network.ReadPlateNetworkSettings(ini, kWifiSection, kNetworkNameKey);
    EXPECT_EQ(network.NetworkName, "PLATE_SVR_7");
    EXPECT_EQ(network.ServerAddress, "");

    // The wait function can be empty because this object reads settings and does not join.
    TPlateNetwork fresh(nmcli, {});
    fresh.ReadAdapterSettings(dir.path());
    EXPECT_EQ(fresh.InterfaceName, "zrwifi") << "no adapter file: defaults kept";
    EXPECT_EQ(fresh.AdapterDescription, "");
    // Looked up in the settings folder whatever the case of its folders.
    test::writeFile(dir.filePath("DriversZR/WIFI/zrwificfg.ini"), QByteArray("[default]\nzrwifi=") + kDongle +
                                                                     "\ninterface=wlx00e04c\n");
    fresh.ReadAdapterSettings(dir.path());
    EXPECT_EQ(fresh.AdapterDescription, kDongle);
    EXPECT_EQ(fresh.InterfaceName, "wlx00e04c");
    test::writeFile(dir.filePath("DriversZR/WIFI/zrwificfg.ini"), "[default]\nzrwifi=\ninterface=\n");
    fresh.ReadAdapterSettings(dir.path());
    EXPECT_EQ(fresh.InterfaceName, "wlx00e04c") << "empty values keep the current ones";
}

TEST_F(PlateNetworkTest, CommandsPassNamesAsSeparateArgumentsAndRefuseInvalidOnes)
{
    // Quotes, $(...) and & have to arrive unchanged inside a single argument, since the arguments
    // go to the program as a list and not through a shell.
    network.NetworkName = "Plate \"1\"; $(reboot) & x";
    network.InterfaceName = "wlx00e04c";
    // Set to true so that the reset made by the command can be seen.
    network.Connected = true;
    EXPECT_TRUE(network.ConnectCommand());
    EXPECT_FALSE(network.Connected);
    ASSERT_EQ(nmcli->calls.size(), 1u);
    EXPECT_EQ(nmcli->calls[0].program, "nmcli");
    EXPECT_EQ(nmcli->calls[0].arguments,
              (QStringList{"device", "wifi", "connect", "Plate \"1\"; $(reboot) & x", "ifname", "wlx00e04c"}));
    network.Connected = true;
    EXPECT_TRUE(network.DisconnectCommand());
    EXPECT_FALSE(network.Connected);
    EXPECT_EQ(nmcli->calls[1].arguments, (QStringList{"device", "disconnect", "wlx00e04c"}));

    struct Case {
        QString ssid;
        QString interfaceName;
        bool valid;
    };
    // A network name may take 1 to 32 bytes, counted in UTF-8: 16 characters of two bytes make 32
    // and pass, 17 make 34 and are refused. An interface name may hold letters, digits, "_", "-"
    // and "."; an empty one, or one with a space, a semicolon or a quote, is refused.
    const std::vector<Case> cases = {
        {QString(32, 'a'), "wlan0", true},
        {QString(16, QChar(0xE9)), "wl_an-0.1", true}, // 32 bytes in UTF-8
        {QString(33, 'a'), "wlan0", false},
        {QString(17, QChar(0xE9)), "wlan0", false},
        {"", "wlan0", false},
        {"PLATE", "", false},
        {"PLATE", "wlan0 ifname eth0", false},
        {"PLATE", "wlan0;reboot", false},
        {"PLATE", "wlan\"0", false},
    };
    for (const Case& c : cases) {
        nmcli->calls.clear();
        network.NetworkName = c.ssid;
        network.InterfaceName = c.interfaceName;
        network.Connected = true;
        EXPECT_EQ(network.ConnectCommand(), c.valid) << c.ssid.toStdString() << "/" << c.interfaceName.toStdString();
        EXPECT_EQ(nmcli->calls.size(), c.valid ? 1u : 0u);
        // A refused command clears the flag as well, although nothing was run.
        EXPECT_FALSE(network.Connected);
    }
}

TEST_F(PlateNetworkTest, JoinChecksAfterThreeThenEightSeconds)
{
    // Never joined: three checks, 19 s of waits.
    nmcli->networks = {{"wlx00e04c", " :PLATE_SVR_0\n"}};
    std::vector<JoinProgress> seen;
    JoinControl control;
    control.progress = [&](const JoinProgress& p) { seen.push_back(p); };
    EXPECT_EQ(network.JoinPlateNetwork(control), JoinResult::NotJoined);
    EXPECT_EQ(waits, (std::vector<int>{3000, 8000, 8000}));
    // One report for pass 0 and one after each of the three checks. The waits add up to 3000 +
    // 8000 + 8000 = 19000 ms.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].pass, 0);
    EXPECT_EQ(seen[3].pass, 3);
    EXPECT_EQ(seen[3].elapsedMs, 19000);
    EXPECT_EQ(seen[3].totalMs, 19000);
    // 1 means the network is visible, which is not enough to count as joined.
    EXPECT_EQ(seen[3].check, 1);
    // The connect command is sent once; the later passes only check again.
    EXPECT_EQ(nmcli->detachedCount(), 1);

    // Joined by the second check: no third wait.
    waits.clear();
    int checks = 0;
    nmcli->networks = {{"wlx00e04c", " :PLATE_SVR_0\n"}};
    // The network turns joined during the report of pass 1. That report follows the first check,
    // so the second check is the first to see the change, after 3000 and 8000 ms.
    control.progress = [&](const JoinProgress& p) {
        if (p.pass == 1) {
            nmcli->adapters = Adapter("wlx00e04c", "wifi", kDongle, 100);
            nmcli->networks = {{"wlx00e04c", "*:PLATE_SVR_0\n"}};
        }
        checks = p.pass;
    };
    EXPECT_EQ(network.JoinPlateNetwork(control), JoinResult::Joined);
    EXPECT_TRUE(network.Connected);
    EXPECT_EQ(waits, (std::vector<int>{3000, 8000}));
    EXPECT_EQ(checks, 2);
}

TEST_F(PlateNetworkTest, JoinCanBeCancelledOrRefused)
{
    bool cancel = false;
    JoinControl control;
    // The cancel is raised in the report of pass 1. The next wait notes its 8000 ms before it
    // polls the cancel, so that time is in the list although the wait was given up.
    control.progress = [&](const JoinProgress& p) { cancel = p.pass == 1; };
    control.cancelled = [&] { return cancel; };
    EXPECT_EQ(network.JoinPlateNetwork(control), JoinResult::Cancelled);
    EXPECT_EQ(waits, (std::vector<int>{3000, 8000})) << "the second wait saw the cancel";

    waits.clear();
    nmcli->calls.clear();
    // `cancel` is still true from the join above, yet the answer is Refused: the names are checked
    // before a wait or a command, even the listing of the adapters.
    network.InterfaceName = "wlan0 && reboot";
    EXPECT_EQ(network.JoinPlateNetwork(control), JoinResult::Refused);
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(nmcli->calls.empty());
}

TEST(PlateNetworkWait, PumpsEventsOnTheGuiThreadAndStopsOnCancel)
{
    // An event posted before the wait can only end it if the wait runs the event loop.
    bool cancel = false;
    QTimer::singleShot(0, [&] { cancel = true; });
    EXPECT_FALSE(TPlateNetwork::PumpingWait(60000, [&] { return cancel; }));
    // True means the wait ran its time, false that it was cancelled. An empty cancel function is
    // accepted.
    EXPECT_TRUE(TPlateNetwork::PumpingWait(0, {}));
}

// Reads the global itself, so a test in the same process that replaces it, as PlateFixture does,
// has to put a default one back.
TEST(PlateNetworkDefaults, ProcessWideValues)
{
    EXPECT_EQ(gPlateNetwork.NetworkName, "PLATE_SVR_0");
    EXPECT_EQ(gPlateNetwork.InterfaceName, "zrwifi");
    EXPECT_FALSE(gPlateNetwork.Connected);
}

} // namespace
} // namespace norv::link
