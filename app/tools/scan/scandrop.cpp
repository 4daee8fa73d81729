/*
 * Names a measurement's scan file and decides which outside pictures count as dropped, by
 * comparing resolved paths with the drop folder.
 */
#include "app/tools/scan/scandrop.h"

#include "app/core/define.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace norv::app {

QString ScanFileName(int recording) { return QString("Scan%1.jpg").arg(recording); }

bool IsScanName(const QString& field, int recording)
{
    return field.trimmed().compare(ScanFileName(recording), Qt::CaseInsensitive) == 0;
}

QString ScanDropFolder()
{
    const QString folder = IniFile(SettingsPath()).readString("Scan", "DropDir").trimmed();
    return folder.isEmpty() ? ScansDir + "Depot" : folder;
}

std::optional<QString> DroppedScan(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    if (root.isEmpty() || path.isEmpty() || !QFileInfo(path).isAbsolute() || !file.isFile())
        return std::nullopt;
    const QString canonical = file.canonicalFilePath();
    // Both paths are resolved first, so ".." and links cannot mislead the comparison. The added
    // slash keeps a neighbour such as "Depot2" from matching "Depot".
    if (canonical.isEmpty() || !canonical.startsWith(root + '/'))
        return std::nullopt;
    return canonical;
}

} // namespace norv::app
