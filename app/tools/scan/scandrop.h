#pragma once
// What the scanner window takes from outside: the measurement's own scan file name, and the
// pictures the outside scanner program leaves in its drop folder.
#include <QString>
#include <optional>

namespace norv::app {

// "Scan" + recording + ".jpg": the name a measurement's scan is stored under.
QString ScanFileName(int recording);
// The media field holds this measurement's scan (and not a film or a photo).
bool IsScanName(const QString& field, int recording);

// The outside scanner program's drop folder ([Scan] "DropDir"; `ScansDir` "Depot" by default).
QString ScanDropFolder();
// The canonical path of an existing file that lies inside `folder` (links resolved); none for
// anything else, which is neither read nor deleted.
std::optional<QString> DroppedScan(const QString& path, const QString& folder);

} // namespace norv::app
