#pragma once
// The start of the program's globals, before any form exists: folders, the choice of settings file
// and database alias, the norms object, the settings, the registered window messages. The log is
// emptied by the start-up once it knows no other instance runs on it.
namespace norv::app {

// All of it, in order.
void InitDefine();
// Reads the settings once (a missing file gives the defaults after one message) and switches the
// interface language.
void LoadConfig();
// The link folder of coupled programs; a folder under the program's data folder when none is set.
void ReadLinkPath();
// Whether the companion program is installed (and its path in `CompanionExe`).
bool FindCompanion();
// 1 when the three synchronisation messages got their numbers, -1 otherwise.
int RegisterSyncMessages();

} // namespace norv::app
