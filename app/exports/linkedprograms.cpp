/*
 * Delivers window-style messages to other programs over local sockets. The coupled windows' names
 * are read from the settings at each call, and each post opens its own short connection, writes
 * one record and closes it. No reply is read, so success means only that the bytes were handed
 * over.
 */
#include "app/exports/linkedprograms.h"

#include "app/core/define.h"
#include "platform/ini/inifile.h"

#include <QLocalSocket>
#include <QtEndian>

namespace norv::app {

QString OutsideWindowServer(const QString& window) { return "norv99-window-" + window; }

bool PostToOutsideWindow(const QString& window, std::uint32_t msg, std::int32_t wParam, std::int32_t lParam)
{
    QLocalSocket socket;
    socket.connectToServer(OutsideWindowServer(window), QIODevice::WriteOnly);
    // A program that listens answers at once; a post never holds the window up.
    if (!socket.waitForConnected(200))
        return false;
    // The byte order is fixed whatever the machine: 32531 is 0x7F13, so its record starts 13 7F 00
    // 00.
    char record[12];
    qToLittleEndian<std::uint32_t>(msg, record);
    qToLittleEndian<std::int32_t>(wParam, record + 4);
    qToLittleEndian<std::int32_t>(lParam, record + 8);
    const bool ok = socket.write(record, sizeof record) == qint64(sizeof record) && socket.waitForBytesWritten(200);
    socket.disconnectFromServer();
    return ok;
}

QStringList LinkedProgramWindows()
{
    const IniFile settings(SettingsPath());
    QStringList windows;
    for (const char* key : {"Window1", "Window2"}) {
        const QString w = settings.readString("zrLink", key).trimmed();
        if (!w.isEmpty())
            windows << w;
    }
    return windows;
}

void PostToLinkedPrograms()
{
    // A failed post does not stop the loop; each window can hold the caller for two waits of 200
    // ms.
    for (const QString& w : LinkedProgramWindows())
        PostToOutsideWindow(w, kMsgCoupling, 0, 0);
}

} // namespace norv::app
