#pragma once
// The coupling files that practice programs leave in a folder for this program.
#include <QString>

namespace norv::app {

// Reads and applies the folder's exchange files, deleting each after use; true when a command was
// read. Nothing is read yet.
bool ReadLinkFolder(const QString& folder);

} // namespace norv::app
