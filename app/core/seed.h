#pragma once
// A fresh data folder: default settings files, the database alias and a new practice database.
#include <QString>

namespace norv::app {

// Creates what is missing in `folder`; existing files are kept. False with the reason.
bool seedDataFolder(const QString& folder, QString* error = nullptr);

constexpr const char* kDefaultAlias = "ZRDATA";

} // namespace norv::app
