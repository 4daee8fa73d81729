#pragma once
// Window messages to coupled outside programs. An outside program's window is reached through a
// local socket that the program listens on, named after its window; a message is one record of
// three little-endian 32-bit integers (message, wParam, lParam).
#include <QString>
#include <QStringList>
#include <cstdint>

namespace norv::app {

inline constexpr std::uint32_t kMsgCoupling = 32531;
// The companion program's window.
inline const QString kCompanionWindow = QStringLiteral("HwndWrapper[Vorlances]");

QString OutsideWindowServer(const QString& window);
// False when no program listens under that window's name.
bool PostToOutsideWindow(const QString& window, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam);

// The windows of the two coupled programs: the program settings' [zrLink] Window1 and Window2.
QStringList LinkedProgramWindows();
// Posts 32531 (0, 0) to each of them; every one is tried.
void PostToLinkedPrograms();

} // namespace norv::app
