// The exported functions of the posturology platform: initialisation, the empty-platform test and
// the calibration coefficients.
#include "norvbox.h"
#include "library/base/exportboundary.h"

#include "library/base/globals.h"
#include "library/engine/drift/drift.h"
#include "library/engine/run/recorders.h"
#include "library/base/settings.h"
#include "library/face/posturoplatform.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "library/posturo/plateposturo.h"
#include "platform/ini/inifile.h"
#include "sim/simulatedplatform.h"

#include <QFile>
#include <algorithm>

using namespace norv;
using namespace norv::lib;
using posturo::gPlatePosturo;

namespace norv::lib {

bool PlateHasLoadCells()
{
    return link::gPlate && link::CarriesLoadCells(link::gPlate->PlateType);
}

// The result points to one static object that the next call overwrites, so a caller must finish
// with it or copy it first. The channel bytes are deep copies, two per raw value, and do not
// follow later changes of the platform's vectors.
const engine::DriftPlatform* PlatformDriftFigures()
{
    static engine::DriftPlatform figures;
    if (!gPlatePosturo)
        return nullptr;
    const auto& p = *gPlatePosturo;
    figures.Offsets = {p.Offset0, p.Offset1, p.Offset2};
    const std::vector<std::uint16_t>* raw[3] = {&p.RawChannel0, &p.RawChannel1, &p.RawChannel2};
    for (int k = 0; k < 3; ++k)
        figures.Channels[std::size_t(k)] = QByteArray(reinterpret_cast<const char*>(raw[k]->data()),
                                                      qsizetype(raw[k]->size() * sizeof(std::uint16_t)));
    return &figures;
}

// `loadCells` must hold count * 6 readable bytes; a count of 10 takes 60. The bytes replace
// whatever the platform's own sample buffer held, because DecodeBinarySamples works on that
// buffer, so this must not be mixed with a stream still being decoded there.
QByteArray PlatformLoadCellPairs(const std::uint8_t* loadCells, int count)
{
    if (!gPlatePosturo || count <= 0)
        return {};
    auto& p = *gPlatePosturo;
    constexpr int kBytes = 6;
    p.Samples.assign(reinterpret_cast<const char*>(loadCells),
                     reinterpret_cast<const char*>(loadCells) + std::size_t(count) * kBytes);
    p.SamplesUsed = p.Samples.size();
    std::vector<posturo::CgPoint> pairs;
    float load = 0;
    p.DecodeBinarySamples(pairs, load, count);
    return QByteArray(reinterpret_cast<const char*>(pairs.data()), qsizetype(pairs.size() * sizeof(posturo::CgPoint)));
}


// Needs a plate in link::gPlate, which NBReadCoefCalibration checks before calling. Only a result
// of 1 touches the platform object, and the date is stored only once SetCoefficients has accepted
// the three values; a refusal turns the plate's 1 into kPosturoBadReply.
int TakePlateCoefficients()
{
    float coefficients[4] = {};
    QString date;
    const int result = link::gPlate->ReadLoadCellCoefficients(coefficients, &date);
    if (result == 1 && gPlatePosturo) {
        if (gPlatePosturo->SetCoefficients(coefficients[0], coefficients[1], coefficients[2]) != 1)
            return posturo::kPosturoBadReply;
        gPlatePosturo->CalibrationDate = date;
    }
    return result;
}

} // namespace norv::lib

extern "C" {

// Returns -8 without a settings file and -1 without a platform object. The simulation choice has
// to precede Init, and ReadSettings has to precede the flag handling, which overrides the two
// calibration settings. Only the low byte of `flags` counts: 0x100 acts as 0.
int32_t NBInitPlate(int32_t flags)
{
    return Guarded(
        [&]() -> int32_t {
            if (!QFile::exists(SettingsFilePath()))
                return -8;
            if (!gPlatePosturo)
                return -1;
            if (!sim::simulatedPlatform())
                sim::chooseSimulatedPlatform(IniFile(SettingsFilePath()));
            auto& platform = *gPlatePosturo;
            platform.ReadSettings();
            // The host that opened the port hands over only the choice of the calibration source; the
            // port itself is always opened here by its name.
            if (flags & 0xFF) {
                platform.LectureCoeff = false;
                platform.CoefFromPlatform = false;
            }
            platform.PortPresent = true;
            const int result = platform.Init(flags & 0xFF);
            if (result <= 0)
                return result;
            platform.SetupPort(1);
            return 1;
        },
        -1);
}

// A plate with its own load cells is measured directly and its first three values become the
// platform's offsets, even when they are too high: 21000, 300, 300 gives 2, while 20000 as the
// largest still gives 0. Otherwise the platform zeroes itself and its result is returned.
int32_t NBTestPFVide(void)
{
    return Guarded(
        [&]() -> int32_t {
            if (!gPlatePosturo)
                return -1;
            if (link::gPlate && link::gPlate->HasLoadCells()) {
                int values[4] = {};
                link::gPlate->MeasureEmptyPlate(values);
                gPlatePosturo->SetOffsets(values[0], values[1], values[2]);
                return std::max({values[0], values[1], values[2]}) > 20000 ? 2 : 0;
            }
            return gPlatePosturo->AutoZero();
        },
        -1);
}

int32_t NBReadCoefCalibration(NBCoefRec* coefficients)
{
    return Guarded(
        [&]() -> int32_t {
            if (!gPlatePosturo)
                return -1;
            auto& platform = *gPlatePosturo;
            int result;
            if (link::gPlate && link::gPlate->HasLoadCells()) {
                result = TakePlateCoefficients();
            } else {
                // In posturo mode the port is switched to setup 0 for the EEPROM read and
                // afterwards put back to the setup that visuRealTime asks for, whether or not the
                // read succeeded.
                if (gPosturoMode)
                    platform.SetupPort(0);
                result = platform.ReadEeprom();
                if (gPosturoMode)
                    platform.SetupPort(gSettings.visuRealTime ? 1 : 0);
            }
            // Copied whatever the result, so after a failed read the host receives the
            // coefficients the platform already held; it must look at the return value to tell
            // them apart.
            if (coefficients) {
                coefficients->coef[0] = platform.Coef0;
                coefficients->coef[1] = platform.Coef1;
                coefficients->coef[2] = platform.Coef2;
            }
            if (result == 1)
                platform.SaveCalibration();
            return result;
        },
        -1);
}

// Requires PortPresent, which NBInitPlate sets; without it the answer is -2. A port already open
// is only set up again, while a closed one must pass opening and setup, or the answer is -3.
int32_t NBStartAcquiCG(void)
{
    return Guarded(
        [&]() -> int32_t {
            if (!gPlatePosturo)
                return -1;
            auto& platform = *gPlatePosturo;
            if (!platform.PortPresent)
                return -2;
            if (platform.PortOpen)
                platform.SetupPort(0);
            else if (!platform.OpenPort() || !platform.SetupPort(0) || !platform.PortOpen)
                return -3;
            platform.Frequency = 20;
            platform.DurationMs = 6000;
            platform.ReadSize = 130;
            if (platform.StartStreaming(gInitPlatform ? 102400 : 409600) < 0)
                return -3;
            return 1;
        },
        -1);
}

// The outputs are written only when a sample was read, and each may be null. Other results of
// ReadCg reach the host as -1, and the message pump runs on those too.
int32_t NBReadCG(float* x, float* y, float* load)
{
    return Guarded(
        [&]() -> int32_t {
            float cx = 0, cy = 0, w = 0;
            const int result = gPlatePosturo ? gPlatePosturo->ReadCg(cx, cy, w) : -1;
            if (result == 1) {
                if (x)
                    *x = cx;
                if (y)
                    *y = cy;
                if (load)
                    *load = w;
            }
            // A host polling in a loop reads about twenty samples a second at most.
            link::PumpMessages(20);
            return result == 1 ? 1 : -1;
        },
        -1);
}

// Halts before purging, so that what is discarded includes data that arrived up to the halt.
// Without a platform it still returns 1.
int32_t NBStopAcquiCG(void)
{
    return Guarded(
        [&]() -> int32_t {
            if (gPlatePosturo) {
                gPlatePosturo->Halt();
                gPlatePosturo->Purge();
            }
            return 1;
        },
        -1);
}

} // extern "C"
