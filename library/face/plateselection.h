#pragma once
// Which plate the settings name and its detection, with the window that shows a detection that
// waits. Reading the settings reaches it through SettingsHooks::SelectPlate.
#include "library/link/plate.h"

namespace norv {
class IniFile;
}

namespace norv::lib {

struct LibrarySettings;
struct PlateFacts;
class TDetectWait;

// The plate selection of the settings: 1 when the configured plate was loaded, -5 otherwise;
// `plateType` receives the type of the plate it chose (0 without one).
int SelectPlate(const IniFile& ini, LibrarySettings& s, int* plateType);

// The electronics probe of the plate selection: 16 a K40 radio board answered, 11 a 40 x 40
// driver board, -1 nothing.
int DetectBoard();

// The facts of gPlate that the parameter dialogs ask for (their source, gPlateFactsSource).
PlateFacts ConfiguredPlateFacts();

// What a detection reports to and polls: the wait window.
link::DetectControl DetectControlOf(TDetectWait& wait);

} // namespace norv::lib
