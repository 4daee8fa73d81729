/*
 * Owns the current recording, null until one is assigned, and rebuilds or drops its slot streams.
 */
#include "acqui.h"

namespace norv::engine {

std::unique_ptr<TAcqui> gAcqui;

void TAcqui::CreateSlotStreams(int count)
{
    SlotStreams.clear();
    for (int i = 0; i < 2 * count; ++i)
        SlotStreams.push_back(std::make_unique<QByteArray>());
}

void TAcqui::FreeSlotStreams() { SlotStreams.clear(); }

} // namespace norv::engine
