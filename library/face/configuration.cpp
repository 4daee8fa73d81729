/*
 * Routes numbered codes to the display switches, the language, the noise threshold, the view of
 * the loaded recording, the plate's sleep and the risk percentage, and reads back versions and
 * plate geometry. Both entry points cut the code to 16 bits and answer -1 for one they do not
 * handle. The state lives in globals shared with the rest of the library, so a new threshold also
 * reloads a stored recording already in memory.
 */
#include "configuration.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/storage.h"
#include "library/forms/libforms.h"
#include "library/link/plate.h"
#include "library/engine/draw/viewstate.h"

#include <cmath>

namespace norv::lib {

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

void setLanguage(int language)
{
    // The dictionary is loaded before the unit labels and the dialog texts are renewed, so that
    // they can take the new language. Before Init has made gMain this step is skipped.
    if (gMain)
        gMain->IvMainDico.load(resolvePath(gDataPath, "Norvbox.mld"), language);
    InitUnitLabels();
    if (gParamDyn)
        gParamDyn->RefreshTexts();
}

void setNoiseThreshold(std::int32_t value)
{
    // Keeps the low 8 bits, so 300 becomes 44.
    gNoiseThreshold = std::uint8_t(value);
    const int type = engine::gAcqui ? engine::gAcqui->Plate.PlateType : 0;
    // The plate type of the recording, or 0 without one, picks which saved threshold follows. With
    // None the new value lives in gNoiseThreshold alone.
    switch (FilterSettingForThreshold(type)) {
    case FilterSetting::UsbFilter: gSettings.usbFilter = gNoiseThreshold; break;
    case FilterSetting::Filter: gSettings.filter = gNoiseThreshold; break;
    case FilterSetting::VhmFilter: gSettings.vhmFilter = gNoiseThreshold; break;
    case FilterSetting::None: break;
    }
}

// The threshold shapes what a load keeps, so the recording in memory is read again with it. A load
// takes its plate's saved threshold, which for some plates the new one does not replace: the saved
// thresholds stand in for the reload only.
void reloadWithThreshold(std::uint8_t threshold)
{
    const LibrarySettings saved = gSettings;
    gSettings.usbFilter = gSettings.filter = gSettings.vhmFilter = threshold;
    engine::LoadCurrentRecording(engine::gAcqui->ID_Acq, nullptr);
    // Only the three thresholds are put back, not the whole structure, so any other setting the
    // load changed keeps its new value.
    gSettings.usbFilter = saved.usbFilter;
    gSettings.filter = saved.filter;
    gSettings.vhmFilter = saved.vhmFilter;
    gNoiseThreshold = threshold;
}

int geometry(int code)
{
    // Even codes describe the connected plate, odd codes the plate of the recording in memory: 48
    // and 49 give the type of one and of the other.
    const link::TPlate* plate = (code % 2 == 0) ? link::gPlate.get()
                                                : (engine::gAcqui ? &engine::gAcqui->Plate : nullptr);
    if (!plate)
        return -1;
    const double dimX = plate->DimCapX;
    const double dimY = plate->DimCapY;
    switch (code) {
    case 48:
    case 49: return plate->PlateType;
    case 50:
    case 51: return PackHalves(plate->NbCapY, plate->NbCapX);
    case 52:
    case 53: return PackHalves(roundHalfEven(dimY * 100.0), roundHalfEven(dimX * 100.0));
    case 54:
    case 55:
        // The pitch is rounded before the multiplication: 0.846 with 48 cells gives 85 * 48 =
        // 4080, not 4061. Codes 56 and 57 round the unscaled product instead, here 40.608 to 41.
        return PackHalves(roundHalfEven(dimY * 100.0) * plate->NbCapY, roundHalfEven(dimX * 100.0) * plate->NbCapX);
    case 56:
    case 57: return PackHalves(roundHalfEven(plate->NbCapY * dimY), roundHalfEven(plate->NbCapX * dimX));
    default: return -1;
    }
}

} // namespace

int SetConfiguration(std::int32_t codeArg, std::int32_t value)
{
    // Only the low 16 bits count: 65576 is taken as 40, and -1 becomes 65535, which no case
    // handles.
    const int code = std::uint16_t(codeArg);
    if (code <= 28)
        return Config(code, value);
    switch (code) {
    case 38:
        setLanguage(value);
        return 1;
    case 40:
        setNoiseThreshold(value);
        // Only a valid recording with a positive ID can be read again from storage.
        if (engine::gAcqui && engine::gAcqui->Valid && engine::gAcqui->ID_Acq > 0)
            reloadWithThreshold(gNoiseThreshold);
        return 1;
    case 41: {
        if (!engine::gAcqui)
            return 1;
        float zoom = float(value);
        // A zoom outside 100 to 500 falls back to 100 rather than to the nearest limit: 600 gives
        // 100.
        if (value < 100 || value > 500)
            zoom = 100.0f;
        ViewOf(*engine::gAcqui).Zoom = zoom;
        DebugOut(QString::number(double(zoom)));
        return 1;
    }
    case 42:
        if (engine::gAcqui) {
            // One value carries both offsets, X in the high half and Y in the low half: 0x00100020
            // gives 16 and 32. Each is unsigned, from 0 to 65535.
            ViewOf(*engine::gAcqui).PanX = std::int32_t((std::uint32_t(value) >> 16) & 0xFFFFu);
            ViewOf(*engine::gAcqui).PanY = std::int32_t(std::uint32_t(value) & 0xFFFFu);
        }
        return 1;
    case 47:
        // Without a plate, or with one that does not sleep, there is nothing to do and the answer
        // is 1.
        if (link::gPlate && link::gPlate->Sleeps()) {
            DebugOut(" set sleep mode");
            return link::gPlate->GoToSleep();
        }
        return 1;
    case 58:
        gSettings.percentRisk = std::uint8_t(value);
        return 1;
    default: return -1;
    }
}

int GetConfiguration(std::int32_t codeArg)
{
    const int code = std::uint16_t(codeArg);
    switch (code) {
    case 39: return kInterfaceVersion;
    case 40: return gNoiseThreshold;
    case 45:
    case 46: {
        std::int32_t fpga = -1, firmware = -1;
        if (!link::gPlate || link::gPlate->GetVersions(fpga, firmware) != 1)
            return -1;
        return code == 45 ? fpga : firmware;
    }
    default: return code >= 48 && code <= 57 ? geometry(code) : -1;
    }
}

} // namespace norv::lib
