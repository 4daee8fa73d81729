// The exported functions of the display switches, configuration codes and units: thin wrappers
// that keep every error inside the library.
#include "norvbox.h"

#include "library/base/exportboundary.h"

#include "library/base/config.h"
#include "library/face/configuration.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"

#include <algorithm>
#include <cstring>
#include <exception>

using namespace norv::lib;

extern "C" {

int32_t NBConfig(int32_t switchNumber, int32_t on) { return Config(switchNumber, on); }

int32_t NBSetConfiguration(int32_t code, int32_t value)
{
    // SetConfiguration itself returns -1 for a code it does not know, so the host cannot tell that
    // case from an error caught here.
    return norv::lib::Guarded([&] { return SetConfiguration(code, value); }, -1);
}

int32_t NBGetConfiguration(int32_t code)
{
    // Here too -1 covers an unknown code, a missing plate or recording, and a caught error.
    return norv::lib::Guarded([&] { return GetConfiguration(code); }, -1);
}

void NBConfigConstPost(void)
{
    // Guarded works with a returned value, so the lambda supplies a 0 that nobody reads.
    norv::lib::Guarded([] { ConfigConstPost(); return 0; }, 0);
}

void NBSaveConfig(void) { SaveConfig(); }
void NBRestoreConfig(void) { RestoreConfig(); }

int32_t NBGetUnitPressure(void) { return gSettings.unitPressure; }
int32_t NBGetMesureSystem(void) { return gSettings.mesureSystem; }
int32_t NBGetLastUser(void) { return gSettings.lastUser; }
// The setters change gSettings in memory and check no range; whatever code the host passes is what
// the getters then return.
void NBSetUnitPressure(int32_t code) { gSettings.unitPressure = code; }
void NBSetMesureSystem(int32_t code) { gSettings.mesureSystem = code; }
void NBSetPositioneur(int32_t mode) { gSettings.positioneur = mode; }
void NBSetLastUser(int32_t user) { gSettings.lastUser = user; }

// InitUnitLabels runs again on configuration code 38 and in NBTranslate, so a host that keeps a
// copy of these formats should read them again afterwards.
void NBGetPressureFormat(char* format, int32_t size) { CopyTextOut(gUnitLabels.pressureFormat, format, size); }
void NBGetSurfFormat(char* format, int32_t size) { CopyTextOut(gUnitLabels.surfaceFormat, format, size); }
void NBGetPathFieldFormat(char* format, int32_t size) { CopyTextOut(gUnitLabels.pathFormat, format, size); }

} // extern "C"
