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

int LibraryApi::Config(int number, int on) { return NBConfig(number, on); }
int LibraryApi::SetConfiguration(int code, int value) { return NBSetConfiguration(code, value); }

// Neither the iso levels nor the image size are exported yet: the library's default levels, and no
// recording is ever loaded.
std::uint8_t LibraryApi::IsoGetPc(std::uint8_t& level1, std::uint8_t& level2, std::uint8_t& level3)
{
    level1 = 75;
    level2 = 50;
    level3 = 30;
    return level3;
}
int LibraryApi::Size(int) { return 0; }

LibraryApi& Library()
{
    static LibraryApi real;
    return gCurrent ? *gCurrent : real;
}

ScopedLibrary::ScopedLibrary(LibraryApi& library) : previous_(gCurrent) { gCurrent = &library; }
ScopedLibrary::~ScopedLibrary() { gCurrent = previous_; }

} // namespace norv::app
