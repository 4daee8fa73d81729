#include "library.h"

#include "norvbox.h"

namespace norv::app {

namespace {
LibraryApi* gCurrent = nullptr;
} // namespace

int LibraryApi::CheckDBVersion(const QString& alias, bool createAlias, int minimumVersion)
{
    return NBCheckDBVersion(alias.toUtf8().constData(), createAlias ? 1 : 0, minimumVersion);
}

int LibraryApi::Init(int window, const QString& alias, int flags)
{
    return NBInit(0, window, alias.toUtf8().constData(), flags);
}

int LibraryApi::Exit() { return NBExit(); }
void LibraryApi::SaveIni() { NBSaveIni(); }
void LibraryApi::SetLastUser(int user) { NBSetLastUser(user); }
int LibraryApi::GetLastUser() { return NBGetLastUser(); }
int LibraryApi::GetUnitPressure() { return NBGetUnitPressure(); }
int LibraryApi::GetMesureSystem() { return NBGetMesureSystem(); }

// The library does not export the step phases nor the examination date yet; the program's calls
// are in place for when it does.
void LibraryApi::SetPhasePas(int, int, int) {}
void LibraryApi::SetDateAcqui(double) {}

LibraryApi& Library()
{
    static LibraryApi real;
    return gCurrent ? *gCurrent : real;
}

ScopedLibrary::ScopedLibrary(LibraryApi& library) : previous_(gCurrent) { gCurrent = &library; }
ScopedLibrary::~ScopedLibrary() { gCurrent = previous_; }

} // namespace norv::app
