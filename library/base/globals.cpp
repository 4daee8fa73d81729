/*
 * Holds the process-wide state with its starting values, fills the foot-size table and finds files
 * without regard to case. The starting values describe an idle library: NBInit may run, no
 * acquisition is running and plate readings are off.
 */
#include "globals.h"

#include "platform/os/paths.h"

#include <QDir>
#include <cstring>

namespace norv::lib {

std::uint8_t gInitAllowed = 1;
winmsg::Handle gHostWnd = winmsg::kNoWindow;
winmsg::Handle gDrawWnd = winmsg::kNoWindow;
std::uint8_t gUseParamDyn = 0;
std::uint8_t gUseParamPos = 0;
std::uint8_t gPosturoMode = 0;
std::uint8_t gInitPlatform = 0;
volatile std::uint8_t gCancel = 1;
volatile std::uint8_t gPause = 0;
volatile std::uint8_t gValidate = 0;
QString gAliasPath;
QString gDataPath;
int gReadingsEnabled = 0;
int gCutStart = 0;
int gCutEnd = 0;
int gStepPhases[3] = {33, 33, 34};
// All zero until LoadFootSizeTable runs. The row is the size minus 27: size 42 is row 15, which
// starts with 27.3.
float gFootSizes[kFootSizeLast - kFootSizeFirst + 1][3];

void LoadFootSizeTable()
{
    static const float kTable[kFootSizeLast - kFootSizeFirst + 1][3] = {
        {18.0f, 22.2f, 81.8f},  {18.5f, 22.9f, 85.6f},  {19.0f, 23.5f, 89.4f},  {19.6f, 24.2f, 93.2f},
        {20.1f, 24.8f, 96.3f},  {20.7f, 25.5f, 100.5f}, {21.3f, 26.3f, 104.2f}, {21.9f, 27.0f, 108.0f},
        {22.5f, 27.8f, 111.6f}, {23.1f, 28.5f, 115.4f}, {23.7f, 29.3f, 119.0f}, {24.4f, 30.2f, 122.9f},
        {25.1f, 31.0f, 126.6f}, {25.8f, 31.9f, 130.3f}, {26.5f, 32.8f, 134.0f}, {27.3f, 33.7f, 137.8f},
        {28.0f, 34.6f, 141.3f}, {28.8f, 35.6f, 145.0f}, {29.6f, 36.6f, 148.7f}, {30.5f, 37.7f, 152.4f},
        {31.3f, 38.7f, 156.0f}};
    std::memcpy(gFootSizes, kTable, sizeof kTable);
}

QString resolvePath(const QString& dir, const QString& name)
{
    const QDir d(dir);
    // An exact match wins; otherwise the first entry that differs only in case is taken.
    if (!d.exists(name)) {
        const QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return os::join(dir, e);
    }
    // Also reached when nothing matches, so a returned path does not prove that the file exists.
    return os::join(dir, name);
}

} // namespace norv::lib
