/*
 * Finds files whatever the case of their names and reduces several settings files to one. The
 * paths are worked out at each call from AppDir and IniName, so both must be set first. After a
 * merge the surviving file may bear another case than IniName, and FileInFolder still finds it.
 */
#include "app/core/define.h"

#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norv::app {

QString FileInFolder(const QString& dir, const QString& name)
{
    const QString exact = os::join(dir, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList found = QDir(dir).entryList({name}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase);
    // entryList treats the name as a wildcard pattern; this comparison keeps only true matches of
    // the name.
    for (const QString& f : found)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return os::join(dir, f);
    return exact;
}

bool MergeSettingsCopies(const QString& dir, const QString& name)
{
    QStringList copies;
    for (const QString& f : QDir(dir).entryList({name}, QDir::Files | QDir::Hidden, QDir::Name))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            copies << f;
    if (copies.size() < 2)
        return true;
    // The exact name is folded in last: its values are the latest.
    if (copies.removeOne(name))
        copies << name;
    IniFile keeper(os::join(dir, copies.takeFirst()));
    keeper.deferSaves();
    // A key present in several copies ends with the value of the last one read, hence the order of
    // the list.
    for (const QString& copy : copies) {
        const IniFile from(os::join(dir, copy));
        for (const QString& section : from.sectionNames())
            for (const QString& key : from.keys(section))
                keeper.writeString(section, key, from.readString(section, key));
    }
    // The copies are removed only once the merged file is written, so a failure loses no values.
    if (!keeper.flush())
        return false;
    for (const QString& copy : copies)
        QFile::remove(os::join(dir, copy));
    return true;
}

QString SettingsPath() { return FileInFolder(AppDir, IniName); }

QString LibrarySettingsPath() { return FileInFolder(AppDir, "norvbox.ini"); }

} // namespace norv::app
