#pragma once
// The rules of the communication settings that do not depend on the page's widgets: the Wi-Fi
// server name, the server change, and the platform results turned into messages.
#include <QString>
#include <functional>

namespace norv::app::comm {

// A server name split into its root and its number ("plate_svr_1": "plate_svr_", "1"); names of
// three characters or less are left alone (`split` false).
struct ServerName {
    bool split = false;
    QString root;
    QString number;
};
ServerName SplitServerName(const QString& name);

// A name the electronics and the Wi-Fi tool can take: 1 to 15 letters, digits, '_' or '-'.
bool ValidServerName(const QString& name);

// The outside Wi-Fi tool, from the program's settings ([wifi] ToolPath).
QString WifiToolPath();

// Changes the server name and channel after an administrator's login. The message to show:
// 64770 when the electronics took it and the tool was started, 65032 on any failure, 0 when the
// login was refused.
int ChangeServer(const QString& name, int channel, const std::function<bool()>& administrator);

// Messages of the empty-platform test and of the coefficient reading.
int TestMessage(int result, bool acqPossible);
int CoefMessage(int result);

// The firmware and FPGA texts of a version number read from the electronics; empty for none.
QString VersionText(const char* what, int version);

} // namespace norv::app::comm
