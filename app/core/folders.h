#pragma once
// Special folders and folder sizes.
#include <QString>
#include <QtGlobal>

namespace norv::app {

// The path of a shell special folder by its number (0 desktop, 5 documents, 13 music, 14 videos,
// 26 application data, 28 local application data, 39 pictures), without a trailing '/'; empty
// for any other number.
QString GetSpecialFolder(int id);

// Sum of the sizes of the folder's files; with recurse, also of the sub-folders whose name does
// not begin with '.'.
qint64 FolderSize(const QString& folder, bool recurse);

// Makes the folder, owner only, when it is missing; false when it cannot be made.
bool MakePrivateFolder(const QString& folder);

// A data folder this big (bytes, its own files only) is about to fill the database.
bool DatabaseSaturated(qint64 folderBytes);

// "< 1 mo", "%5.1f Mo" or "%5.1f Go".
QString SizeText(qint64 size);

} // namespace norv::app
