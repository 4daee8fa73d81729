/*
 * Holds the decisions behind the communication page as plain functions that return values or
 * message numbers and show nothing themselves. ChangeServer is the one with effects: it checks the
 * login, then the values, then writes to the electronics and starts the outside tool, stopping at
 * the first step that fails.
 */
#include "app/dialogs/optionscomm.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace norv::app::comm {

ServerName SplitServerName(const QString& name)
{
    ServerName s;
    if (name.size() <= 3)
        return s;
    const int n = name.size();
    // "plate_svr_12" has '_' third from the end, so the number is "12"; "plate_svr_1" has it
    // second from the end, giving "1". With neither, the whole name is the root and the number
    // stays empty. The length check above keeps both indexes in range.
    const int k = name[n - 3] == '_' ? 2 : name[n - 2] == '_' ? 1 : 0;
    s.split = true;
    s.root = name.left(n - k);
    s.number = k > 0 ? name.right(k) : QString();
    return s;
}

bool ValidServerName(const QString& name)
{
    static const QRegularExpression valid("^[A-Za-z0-9_-]{1,15}$");
    return valid.match(name).hasMatch();
}

QString WifiToolPath()
{
    const QString configured = IniFile(SettingsPath()).readString("wifi", "ToolPath");
    return configured.isEmpty() ? os::join(os::join(AppDir, "wifi"), "zrWifiCfg") : configured;
}

int ChangeServer(const QString& name, int channel, const std::function<bool()>& administrator)
{
    if (!administrator || !administrator())
        return 0;
    if (!ValidServerName(name) || channel < 1 || channel > 14) {
        WriteLog("Serveur WiFi refusé : " + name);
        return 65032;
    }
    // Only a positive answer means the electronics took the new name.
    if (Library().ChangeWifiParam(name, channel) <= 0)
        return 65032;
    const QString tool = WifiToolPath();
    // The electronics already hold the new name here, so 65032 from this step does not mean that
    // nothing changed.
    if (!QFileInfo(tool).isExecutable() ||
        !QProcess::startDetached(tool, {"profile=" + name, "path=" + AppDir})) {
        WriteLog("Outil WiFi introuvable : " + tool);
        return 65032;
    }
    return 64770;
}

int TestMessage(int result, bool acqPossible)
{
    // Result 2 passes only when `acqPossible` allows it; otherwise it gets its own message below.
    if (result == 1 || (result == 2 && acqPossible))
        return 64915;
    switch (result) {
    case -2:
    case -3: return 64916;
    case -4:
    case -5:
    case -6: return 64917;
    case 2: return 64918;
    default: return 64920;
    }
}

int CoefMessage(int result)
{
    switch (result) {
    case 1: return 65038;
    case 2: return 64918;
    case -4:
    case -5:
    case -6: return 64917;
    case -2:
    case -3: return 64916;
    default: return 64920;
    }
}

QString VersionText(const char* what, int version)
{
    // The number counts hundredths: 131 with "FPGA" gives "FPGA V1.31".
    return version > 0 ? QString::asprintf("%s V%3.2f", what, version / 100.0) : QString();
}

} // namespace norv::app::comm
