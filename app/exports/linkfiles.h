#pragma once
// The files this program leaves in folders that outside programs read. Each such folder keeps the
// list of the files written into it, so that clearing it deletes those and nothing else.
#include <QString>
#include <QStringList>

namespace norv::app {

// Adds names (files directly in `folder`) to the folder's list.
void NoteMadeFiles(const QString& folder, const QStringList& names);
// The matrix and picture files the library writes into a link folder, those that are there.
void NoteLibraryLinkFiles(const QString& folder);

// Deletes the files of the folder's list; entries that cannot be deleted stay. Refuses (false) an
// empty, relative or root folder.
bool ClearFolder(const QString& folder);

} // namespace norv::app
