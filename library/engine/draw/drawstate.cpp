/*
 * Holds the process-wide drawing settings and lets a scope copy the switches on entry and write
 * them back on exit. Saving and restoring walk the same indexes, so each byte returns to its own
 * switch. Indexes that name one byte save and restore the same value.
 */
#include "drawstate.h"

#include "library/base/config.h"

namespace norv::engine {

TDrawRect gDrawRect;
std::uint8_t gDrawDirect = 0;
std::uint8_t gDrawIsDC = 0;
std::uint8_t gDrawToFile = 0;
std::uint8_t gDrawToClipboard = 0;
std::uint8_t gDrawStretch = 0;
std::uint8_t gStepStream = 0;
QString gDrawFileName;
std::uint8_t gIsoFill = 1;

namespace {
// Switches 1..31 (1, 2 and 25 all name the quality byte), then the drawings' own.
std::uint8_t* SwitchAt(int i)
{
    if (i < lib::kSwitchCount)
        return lib::SwitchByte(i + 1);
    switch (i - lib::kSwitchCount) {
    case 0: return &lib::gCoPTicks;
    case 1: return &lib::gShowImageCount;
    default: return &gIsoFill;
    }
}
} // namespace

DrawSwitchesScope::DrawSwitchesScope()
{
    for (int i = 0; i < kBytes; ++i)
        saved_[i] = *SwitchAt(i);
}

DrawSwitchesScope::~DrawSwitchesScope()
{
    for (int i = 0; i < kBytes; ++i)
        *SwitchAt(i) = saved_[i];
}

} // namespace norv::engine
