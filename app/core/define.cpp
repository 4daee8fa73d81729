#include "app/core/define.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>

namespace norv::app {

QString FileInFolder(const QString& dir, const QString& name)
{
    const QString exact = os::join(dir, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList found = QDir(dir).entryList({name}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& f : found)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return os::join(dir, f);
    return exact;
}

QString SettingsPath() { return FileInFolder(AppDir, IniName); }

QString LibrarySettingsPath() { return FileInFolder(AppDir, "norvbox.ini"); }

} // namespace norv::app
