// The exported functions of the life cycle and settings: thin wrappers that keep every error
// inside the library.
#include "norvbox.h"

#include "library/base/exportboundary.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "lifecycle.h"
#include "library/forms/libforms.h"
#include "library/base/settings.h"

#include <cstring>

using namespace norv::lib;

extern "C" {

int32_t NBInit(int32_t, int32_t window, const char* alias, int32_t options)
{
    // The first parameter is ignored. Init returns -2 if the library is already initialised, until
    // Exit allows it again.
    return Init(window, QString::fromUtf8(alias ? alias : ""), options);
}

// Works once, after an NBInit with option bit 11 (2048) set; otherwise it returns -2.
int32_t NBDetectPlate(void) { return DetectPlate(); }

// Refused with -1 while gCancel is 0 or while the plate detection is running.
int32_t NBExit(void) { return Exit(); }

void NBGetVersion(char* version, int32_t size) { CopyTextOut(VersionText(), version, size); }

NBBool NBTranslate(int32_t)
{
    try {
        // The language argument is not used, and the answer is 1 even if the refresh fails.
        InitUnitLabels();
        if (gParamDyn)
            gParamDyn->RefreshTexts();
    } catch (...) {
    }
    return 1;
}

int32_t NBCheckDBVersion(const char* alias, NBBool create, int32_t minimumVersion)
{
    try {
        // The minimum is in tenths: a stored version 7.5 counts as 75.
        return CheckDBVersion(QString::fromUtf8(alias ? alias : ""), create != 0, minimumVersion);
    } catch (...) {
        return -1;
    }
}

void NBSaveIni(void)
{
    try {
        SaveLibrarySettings();
    } catch (...) {
    }
}

} // extern "C"
