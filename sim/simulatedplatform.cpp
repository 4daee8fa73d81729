/*
 * Owns the one posturology platform simulator of the process and points the serial layer at its
 * pseudo-terminal. A choice releases the old simulator, builds and starts a new one, and publishes
 * it only when it is fully set up; a failed start leaves none running and no override.
 */
#include "simulatedplatform.h"

#include "platform/ini/inifile.h"
#include "platform/serial/serialport.h"
#include "posturosim.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>
#include <mutex>

namespace norv::sim {

namespace {

std::mutex gPlatformLock;
std::unique_ptr<PlatformSim> gPlatform;

// The caller holds gPlatformLock. The override goes first, so that no port is directed to a
// terminal whose simulator is already destroyed.
void releaseLocked()
{
    if (!gPlatform)
        return;
    serial::setDeviceOverride({});
    gPlatform.reset();
}

} // namespace

void chooseSimulatedPlatform(const IniFile& settings)
{
    std::lock_guard lock(gPlatformLock);
    releaseLocked();
    if (!settings.readBool("PlatePosturo", "Simulator", false))
        return;
    static bool routine = false;
    if (!routine && QCoreApplication::instance()) {
        routine = true;
        qAddPostRoutine([] { releaseSimulatedPlatform(); });
    }
    PlatformParams params;
    params.typePlate = settings.readInteger("PlatePosturo", "TypePlate", 2) == 1 ? 1 : 2;
    auto platform = std::make_unique<PlatformSim>(params);
    if (!platform->start()) {
        qWarning("simulated platform: no pseudo-terminal");
        return;
    }
    // Faults to show a failing platform from the program: a comma-separated list of "silent",
    // "partial" (cut records), "oklines" and "badcom".
    PlatformFaults faults;
    const QStringList asked = settings.readString("PlatePosturo", "SimulatorFaults").toLower().split(',');
    for (const QString& f : asked) {
        const QString name = f.trimmed();
        // Each flag keeps what earlier entries set, so "silent, badcom" turns on both; unknown
        // words change nothing.
        faults.silent = faults.silent || name == "silent";
        faults.partialRecords = faults.partialRecords || name == "partial";
        faults.okLines = faults.okLines || name == "oklines";
        faults.badCom = faults.badCom || name == "badcom";
    }
    platform->setFaults(faults);
    // Faults are set before the path is published, so the first port opened already meets them.
    serial::setDeviceOverride(platform->portPath());
    gPlatform = std::move(platform);
}

void releaseSimulatedPlatform()
{
    std::lock_guard lock(gPlatformLock);
    releaseLocked();
}

// The lock covers only the reading of the pointer. The simulator stays owned here, and the next
// choice or release destroys it, so callers must not keep the pointer across either.
PlatformSim* simulatedPlatform()
{
    std::lock_guard lock(gPlatformLock);
    return gPlatform.get();
}

} // namespace norv::sim
