// The plate's ghost cells: the list loaded from the settings file at detection, and the search of
// the cells that light up on an empty multiplexer plate.
#include "plate.h"

#include "ghostcells.h"
#include "platelink.h"
#include "pump.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/ini/inifile.h"

#include <algorithm>
#include <array>
#include <vector>

namespace norv::link {

namespace {

constexpr int kSearchFrequency = 50;
constexpr int kSearchImages = 10;
constexpr int kSearchIntervalMs = 100;
constexpr int kMuxSide = 48;

} // namespace

void TPlate::LoadGhostTable()
{
    GhostList.clear();
    const IniFile settings(lib::SettingsFilePath());
    gGhostSwitches = ReadGhostSwitches(settings);
    if (!gGhostSwitches.ghostFilter())
        return;
    const QString table = settings.readString(kGhostSection, kGhostTableKey);
    if (table.trimmed().isEmpty())
        return;
    GhostList = BuildGhostCells(ParseGhostTable(table, CellCount), NbCapX, NbCapY);
}

int TPlate::BuildGhostList()
{
    // Only the multiplexer is read continuously here; any other family would leave the search
    // image unread and write it to the settings.
    if (!Link().SearchesGhosts()) {
        lib::DebugOut("BuildGhostList : pas de multiplexeur");
        return -1;
    }
    if (StartAcquisition(kSearchFrequency, 0, false, 0) != 1)
        return -1;
    // The read fills CellCount bytes, the search looks at the multiplexer's 48 x 48.
    std::vector<std::uint8_t> image(std::max<std::size_t>(CellCount, kMuxSide * kMuxSide));
    std::array<std::uint8_t, kMuxSide * kMuxSide> highest{};
    struct StopOnExit {
        TPlate& plate;
        ~StopOnExit() { plate.StopAcquisition(); }
    };
    {
        const StopOnExit stop{*this};
        for (int i = 0; i < kSearchImages; ++i) {
            if (i > 0)
                PumpMessages(kSearchIntervalMs);
            std::fill(image.begin(), image.end(), std::uint8_t(0));
            ReadImageMux(image.data());
            std::transform(highest.begin(), highest.end(), image.begin(), highest.begin(),
                           [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
        }
    }
    if (gGhostSwitches.columnFilter())
        ColumnFilter(highest.data(), kMuxSide, kMuxSide);
    if (gGhostSwitches.diagonalFilter())
        DiagonalFilter(highest.data(), kMuxSide, kMuxSide);
    int written = 0;
    const QString text = GhostTableText(highest.data(), int(highest.size()), &written);
    IniFile(lib::SettingsFilePath()).writeString(kGhostSection, kGhostTableKey, text);
    return written;
}

} // namespace norv::link
