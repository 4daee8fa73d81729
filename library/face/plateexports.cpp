// The exported functions of the plate: presence, noise filters, plate types, scan speed, ghost
// cells and the Wi-Fi parameters of a radio board. Thin wrappers that keep every error inside the
// library; the ones that talk to the electronics refuse to overlap another plate operation.
#include "norvbox.h"
#include "library/base/exportboundary.h"

#include "library/base/config.h"
#include "library/face/configuration.h"
#include "library/forms/detectwait.h"
#include "library/face/plateselection.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/link/plate.h"
#include "library/link/platelink.h"

#include <algorithm>
#include <cstring>
#include <exception>

using namespace norv;
using namespace norv::lib;

namespace {

// An open radio board that keeps Wi-Fi parameters.
bool openRadioPlate() { return link::gPlate && link::gPlate->Opened && link::gPlate->HasWifiSettings(); }

} // namespace

extern "C" {

int32_t NBTestPresencePlate(void)
{
    return norv::lib::Guarded(
        [] {
            link::PlateUse use;
            if (!use)
                return link::kPlateBusy;
            TDetectWait wait;
            const int result = link::TestPlatePresence(DetectControlOf(wait));
            wait.Finish(result, link::gPlate ? link::gPlate->DetectMessage : QString());
            if (result > 0 && gParamDyn)
                gParamDyn->FillFrequencies();
            return result;
        },
        -1);
}

int32_t NBSetFilter(int32_t, int32_t filter)
{
    return norv::lib::Guarded([&] { return SetConfiguration(40, filter & 0xFF); }, -1);
}

int32_t NBGetFilter(void) { return gNoiseThreshold; }
int32_t NBGetUsbFilter(void) { return gNoiseThreshold; }

int32_t NBGetPlateAcq(void) { return link::gPlate ? link::gPlate->PlateType : -1; }

int32_t NBGetPlateMeasure(void) { return engine::gAcqui ? engine::gAcqui->Plate.PlateType : -1; }

int32_t NBScanSpeed(void)
{
    return link::gPlate ? link::gPlate->Link().ScanSpeed() : 0;
}

int32_t NBBuildGhostList(void)
{
    return norv::lib::Guarded(
        [] {
            link::PlateUse use;
            if (!use)
                return link::kPlateBusy;
            if (!link::gPlate || !link::HasSnxSensors(link::gPlate->PlateType))
                return -1;
            return link::gPlate->BuildGhostList();
        },
        -1);
}

int32_t NBChangeWifiParam(const char* name, int32_t channel)
{
    return norv::lib::Guarded(
        [&] {
            link::PlateUse use;
            if (!use)
                return link::kPlateBusy;
            if (!openRadioPlate())
                return -1;
            return link::gPlate->SetWifiParams(QByteArray(name ? name : ""), channel);
        },
        -1);
}

int32_t NBReadWifiParam(char* name, int32_t* channel)
{
    return norv::lib::Guarded(
        [&] {
            link::PlateUse use;
            if (!use)
                return link::kPlateBusy;
            if (!openRadioPlate())
                return -1;
            const int result = link::gPlate->ReadWifiParams();
            if (result > 0) {
                if (name) {
                    // The board's bytes as they are: at most 15 and their end.
                    const QByteArray bytes = link::gPlate->WifiName.toLatin1().left(15);
                    std::memcpy(name, bytes.constData(), std::size_t(bytes.size()));
                    name[bytes.size()] = '\0';
                }
                if (channel)
                    *channel = link::gPlate->WifiChannel;
            }
            return result;
        },
        -1);
}

} // extern "C"
