/*
 * Holds the settings of the plate's wireless network and drives nmcli to join, leave and check it.
 * A join starts the connect command without waiting for its end, then learns the outcome from
 * repeated checks. A check lists the adapters, keeps those whose product matches the configured
 * description and looks for the network name among the networks they see. Connected links these
 * steps: both commands clear it, and a check sets it again once the adapter is on the network.
 */
#include "wifinetwork.h"

#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "platform/ini/inifile.h"
#include "pump.h"
#include "wifinetworknmcli.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace norv::link {

TPlateNetwork gPlateNetwork;

namespace {

constexpr int kWaitSliceMs = 50;

} // namespace

QString AdapterSettingsPath(const QString& settingsFolder)
{
    QString path = settingsFolder;
    // Each component is resolved against the path found so far, since the letter case may differ
    // in a folder name as well as in the file name.
    for (const QString& part : QString(kAdapterSettingsFile).split('/'))
        path = lib::resolvePath(path, part);
    return path;
}

TPlateNetwork::TPlateNetwork() : TPlateNetwork(std::make_shared<os::SystemProcessRunner>(), &PumpingWait) {}

TPlateNetwork::TPlateNetwork(std::shared_ptr<os::ProcessRunner> runner, WaitFn wait)
    : runner_(std::move(runner)), wait_(std::move(wait))
{
}

bool TPlateNetwork::PumpingWait(int ms, const std::function<bool()>& cancelled)
{
    QElapsedTimer clock;
    clock.start();
    const bool pump = OnGuiThread();
    for (;;) {
        // Cancellation is tested before the time left, so it wins even when the wait has just run
        // out, and a wait of 0 ms still polls it once.
        if (cancelled && cancelled())
            return false;
        // The time left comes from the clock, not from a sum of slices, so a slice that overruns
        // does not lengthen the whole wait. With 2980 of 3000 ms gone, the last slice is 20 ms.
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return true;
        const int slice = int(std::min<qint64>(kWaitSliceMs, left));
        if (pump) {
            PumpMessages(slice);
        } else {
            QThread::msleep(static_cast<unsigned long>(slice));
        }
    }
}

void TPlateNetwork::ReadPlateNetworkSettings(const QString& iniPath, const QString& section, const QString& key)
{
    const IniFile ini(iniPath);
    const QString name = ini.readString(section, key);
    if (!name.isEmpty())
        NetworkName = name;
    // Unlike the name, the address is taken as read, even when it is empty.
    ServerAddress = ini.readString(section, kServerAddressKey);
}

void TPlateNetwork::ReadAdapterSettings(const QString& settingsFolder)
{
    const QString path = AdapterSettingsPath(settingsFolder);
    if (!QFile::exists(path))
        return;
    const IniFile ini(path);
    const QString description = ini.readString("default", "zrwifi");
    if (!description.isEmpty())
        AdapterDescription = description;
    const QString interfaceName = ini.readString("default", "interface");
    if (!interfaceName.isEmpty())
        InterfaceName = interfaceName;
}

bool TPlateNetwork::ConnectCommand()
{
    // Cleared before the names are tested, so a refused command also leaves the plate marked as
    // not joined.
    Connected = false;
    if (!IsValidNetworkName(NetworkName) || !IsValidInterfaceName(InterfaceName)) {
        lib::DebugOut("wlan connect refused: invalid network or interface name");
        return false;
    }
    const QStringList arguments = ConnectArguments(NetworkName, InterfaceName);
    lib::DebugOut(QString(kNmcli) + ' ' + arguments.join(' '));
    return runner_->start(kNmcli, arguments);
}

bool TPlateNetwork::DisconnectCommand()
{
    Connected = false;
    if (!IsValidInterfaceName(InterfaceName)) {
        lib::DebugOut("wlan disconnect refused: invalid interface name");
        return false;
    }
    return runner_->start(kNmcli, DisconnectArguments(InterfaceName));
}

int TPlateNetwork::CheckPlateNetwork()
{
    const os::ProcessOutput list = runner_->run(kNmcli, AdapterListArguments(), kNmcliTimeoutMs);
    // The exit code counts only for a run that did not time out.
    if (!list.started || (!list.timedOut && list.exitCode == kNmcliNotRunning))
        return -1;
    if (!list.succeeded())
        return -2;
    // No description configured: no adapter is the plate's.
    if (AdapterDescription.isEmpty())
        return 0;
    for (const WifiAdapter& adapter : ParseAdapterList(list.standardOutput)) {
        // The adapter is picked by its product, whereas the connect command uses InterfaceName:
        // both settings have to designate the same device, or the check looks at another adapter
        // than the one being joined.
        if (adapter.type != "wifi" || adapter.product != AdapterDescription)
            continue;
        const os::ProcessOutput networks = runner_->run(kNmcli, NetworkListArguments(adapter.device), kNmcliTimeoutMs);
        if (!networks.succeeded())
            return -3;
        for (const VisibleNetwork& network : ParseNetworkList(networks.standardOutput)) {
            if (network.ssid == NetworkName) {
                // Joined means joined to this network, not to whatever the adapter is on.
                Connected = adapter.connected() && network.inUse;
                return 1;
            }
        }
    }
    // No matching adapter and a matching adapter that does not see the network both end here.
    return 0;
}

JoinResult TPlateNetwork::JoinPlateNetwork(const JoinControl& control)
{
    // Whether the tool started is not the test: only the adapter's state tells.
    const bool valid = IsValidNetworkName(NetworkName) && IsValidInterfaceName(InterfaceName);
    // Called even when a name is invalid: it then runs nothing, but it clears Connected and logs
    // the refusal.
    ConnectCommand();
    if (!valid)
        return JoinResult::Refused;
    JoinProgress progress;
    const auto report = [&] {
        if (control.progress)
            control.progress(progress);
    };
    report();
    // After the three waits elapsedMs is 3000, 11000 and 19000; the time spent in nmcli is not
    // counted. A negative check result does not end the loop: it is passed on in the progress and
    // the next pass tries again.
    for (int pass = 0; pass < kJoinPasses && !Connected; ++pass) {
        const int ms = pass == 0 ? kJoinFirstWaitMs : kJoinNextWaitMs;
        if (!wait_(ms, control.cancelled))
            return JoinResult::Cancelled;
        progress.elapsedMs += ms;
        progress.check = CheckPlateNetwork();
        progress.pass = pass + 1;
        progress.connected = Connected;
        report();
    }
    return Connected ? JoinResult::Joined : JoinResult::NotJoined;
}

} // namespace norv::link
