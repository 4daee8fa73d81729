#pragma once
// The rule of the iso-level edits: three levels in percent of the pressure scale, level 1 at least
// level 2, level 2 at least level 3, each within 0 to 100.
#include <QString>
#include <array>
#include <cstdint>

namespace norv::app {

struct IsoLevels {
    std::array<std::uint8_t, 3> level{75, 50, 0};
    std::array<QString, 3> text{"75", "50", "0"}; // what each edit shows
};

// Edit `edit` (0 to 2) now holds `typed`: the levels take it, clamped to 0-100 and then to the
// neighbours of that edit; the edit shows the level kept. A text that is not a whole number
// changes nothing and gives false.
bool ApplyIsoEdit(IsoLevels& levels, int edit, const QString& typed);
// "Réinitialiser": 75, 50 and 0 typed into the edits in that order.
void ResetIsoLevels(IsoLevels& levels);

} // namespace norv::app
