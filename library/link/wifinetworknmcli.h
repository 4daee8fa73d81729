#pragma once
// The plate network through NetworkManager's command-line tool: the argument lists of the few
// commands used and the reading of their terse output. Names always travel as arguments of their
// own, never inside a command line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace norv::link {

inline constexpr const char* kNmcli = "nmcli";
// nmcli's exit code when NetworkManager is not running.
inline constexpr int kNmcliNotRunning = 8;
// NetworkManager's device state "activated".
inline constexpr int kDeviceStateConnected = 100;

struct WifiAdapter {
    QString device;   // interface name
    QString type;     // "wifi" for a wireless adapter
    QString product;  // the adapter's description
    int state = 0;    // NetworkManager device state

    bool connected() const { return state == kDeviceStateConnected; }
};

struct VisibleNetwork {
    QString ssid;
    bool inUse = false; // the adapter is joined to it
};

// Lists every device with its type, description and state.
QStringList AdapterListArguments();
QList<WifiAdapter> ParseAdapterList(const QByteArray& output);
// The networks an adapter sees, from its last scan.
QStringList NetworkListArguments(const QString& device);
QList<VisibleNetwork> ParseNetworkList(const QByteArray& output);
QStringList ConnectArguments(const QString& networkName, const QString& interfaceName);
QStringList DisconnectArguments(const QString& interfaceName);

// A network name (SSID) is 1 to 32 bytes.
bool IsValidNetworkName(const QString& name);
// An interface name is made of letters, digits, '.', '_' and '-'.
bool IsValidInterfaceName(const QString& name);

} // namespace norv::link
