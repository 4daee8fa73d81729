/*
 * Opens and closes the log on every call, so no file handle is held between messages.
 */
#include "app/core/applog.h"

#include "app/core/define.h"
#include "platform/os/paths.h"

#include <QFile>

namespace norv::app {

QString LogPath() { return os::join(AppDir, "_appli.log"); }

void ResetLog()
{
    QFile f(LogPath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void WriteLog(const QString& text)
{
    QFile f(LogPath());
    // Append mode would create a missing file, hence the test for existence first.
    if (!f.exists() || !f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(text.toUtf8() + "\r\n");
}

} // namespace norv::app
