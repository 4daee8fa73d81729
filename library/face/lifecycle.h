#pragma once
// Loading and unloading of the library, initialisation and closing, the database check.
#include <QString>

namespace norv::lib {

// What happens when the library is loaded; runs once per process before any export.
void LibraryLoad();
// Frees the library-wide objects; runs when the library is unloaded.
void LibraryUnload();
// Points the library at another program folder (the settings file, the log and the step table
// live there) and recreates the log; used by hosts that choose their folder after loading.
void SetProgramFolder(const QString& folder);

int Init(int window, const QString& alias, int options);
// The plate detection that NBInit left for later (option bit 11): 1, 2, -5 or -6 as NBInit would
// have given; -2 when NBInit did not leave it.
int DetectPlate();
int Exit();
int CheckDBVersion(const QString& alias, bool create, int minimumVersion);
QString VersionText();

constexpr double kLibraryVersion = 8.44;

} // namespace norv::lib
