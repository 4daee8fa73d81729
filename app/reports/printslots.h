#pragma once
// What a print needs of the loaded measurements: per slot its recording and how it is shown. The
// main window's model fills it (SlotsOf); tests build it directly.
#include <array>
#include <cstdint>

namespace norv::app {

class TMesures;

struct PrintSlot {
    std::int32_t handle = 0; // the recording identifier; 0 or less when the slot is free
    char type = 0;           // 'S', 'D', 'P', 'C', 'T'
    std::int32_t curImage = 1;
    std::uint8_t footSide = 0;
    std::uint8_t viewMode = 1;
    std::array<std::uint8_t, 3> iso{};
    std::int32_t pkMes = 0; // the measurement row
    std::int32_t nbImages = 0;
    std::int32_t plateRows = 1; // sensor rows of the recording's plate
};

struct PrintSlots {
    std::array<PrintSlot, 5> slot{}; // 1 to 4
    int curSlot = 1;
    int curView = 0; // the main window's page
    float linePos = 0.5f;

    const PrintSlot& current() const { return slot[curSlot >= 1 && curSlot <= 4 ? curSlot : 1]; }
    bool used(int s) const { return slot[s].handle > 0; }
};

PrintSlots SlotsOf(const TMesures& mesures);

} // namespace norv::app
