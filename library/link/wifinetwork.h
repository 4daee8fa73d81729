#pragma once
// The wireless network that a Wi-Fi plate runs: its name and server address from the library's
// settings, the adapter that must join it from the adapter settings file, checking that the
// network is visible and joined, joining and leaving it. NetworkManager does the work through its
// command-line tool.
#include "platform/os/process.h"

#include <QString>
#include <functional>
#include <memory>

namespace norv::link {

inline constexpr const char* kDefaultNetworkName = "PLATE_SVR_0";
inline constexpr const char* kDefaultInterfaceName = "zrwifi";
// The library settings section that holds the plate network, and its keys.
inline constexpr const char* kWifiSection = "wifi";
inline constexpr const char* kNetworkNameKey = "svr_name";
inline constexpr const char* kServerAddressKey = "svr_ip_address";
// The adapter settings file, under the program's settings folder.
inline constexpr const char* kAdapterSettingsFile = "driversZR/wifi/zrwificfg.ini";

// A join: a first check after 3 s, two more 8 s apart, 19 s at most.
inline constexpr int kJoinFirstWaitMs = 3000;
inline constexpr int kJoinNextWaitMs = 8000;
inline constexpr int kJoinPasses = 3;
inline constexpr int kNmcliTimeoutMs = 5000;

struct JoinProgress {
    int pass = 0;          // checks made so far (0 right after the connect command)
    int elapsedMs = 0;     // time waited so far
    int totalMs = kJoinFirstWaitMs + (kJoinPasses - 1) * kJoinNextWaitMs;
    int check = 0;         // result of the last check
    bool connected = false;
};

// What the caller of a join gets: progress after the connect command and after each check, and a
// way to stop it, polled during the waits.
struct JoinControl {
    std::function<void(const JoinProgress&)> progress;
    std::function<bool()> cancelled;
};

enum class JoinResult { Joined, NotJoined, Cancelled, Refused };

class TPlateNetwork {
public:
    // Waits `ms`, returning false as soon as `cancelled` holds.
    using WaitFn = std::function<bool(int ms, const std::function<bool()>& cancelled)>;

    // Real nmcli; the waits pump the GUI thread's events (and only sleep on other threads).
    TPlateNetwork();
    TPlateNetwork(std::shared_ptr<os::ProcessRunner> runner, WaitFn wait);

    QString NetworkName = kDefaultNetworkName;
    QString InterfaceName = kDefaultInterfaceName;
    QString AdapterDescription;  // as NetworkManager reports the adapter's product
    QString ServerAddress;
    bool Connected = false;      // the adapter is joined to the plate network

    // Reads `key` as the network name (kept when empty) and the server address from `section`.
    void ReadPlateNetworkSettings(const QString& iniPath, const QString& section, const QString& key);
    // Reads the adapter settings file under `settingsFolder`; a missing file keeps the values.
    void ReadAdapterSettings(const QString& settingsFolder);
    // Asks NetworkManager to join the network on the adapter, without waiting. False when a name
    // is not valid (nothing is run) or the tool could not be started. Clears Connected.
    bool ConnectCommand();
    // Asks NetworkManager to leave the network on the adapter. Clears Connected.
    bool DisconnectCommand();
    // 1 the network is visible on the adapter (Connected updated), 0 not visible, -1 NetworkManager
    // not reachable, -2 the adapters could not be listed, -3 a network list could not be read.
    int CheckPlateNetwork();
    // ConnectCommand, then up to three checks while not joined.
    JoinResult JoinPlateNetwork(const JoinControl& control = {});

    // The default wait.
    static bool PumpingWait(int ms, const std::function<bool()>& cancelled);

private:
    std::shared_ptr<os::ProcessRunner> runner_;
    WaitFn wait_;
};

// Path of the adapter settings file under a settings folder, matched without regard to case.
QString AdapterSettingsPath(const QString& settingsFolder);

// The process-wide plate network.
extern TPlateNetwork gPlateNetwork;

} // namespace norv::link
