#pragma once
// The runs on the walkway board, called by the exports on the host's GUI thread. Each creates a
// new gAcquiLU (the previous one goes) and waits pumping messages, so that the host's cancel,
// validate and pause reach it.
#include "library/walkway/luresults.h"

#include <cstdint>

namespace norv::walkway {

// The create export's run on the walkway: kind 1 walk, 2 posturology, other kinds one static
// image. The stored recording's identifier (the current recording takes it); -1 the dialog was
// refused or the board could not be configured; -3 the recording did not complete (the board is
// reset); -5 it could not be read or stored.
int AcquireLU(int kind, std::uint16_t* videoFlag, bool skipDialog, float weight);

// A walk kept in the scratch step table, with the foot curves of its first two steps. Its
// identifier; 0 the dialog was cancelled; -1 the board could not be configured; -3 not completed
// (the board is reset, and the operator told when part of the walk was lost); -5 not read or not
// stored.
int CreateWalkLU(bool showDialog, float weight, int option, LuItems& firstFoot, LuItems& secondFoot);

// Re-reads the board's level sets; 0.
int ReadTension();

// Puts the board into continuous acquisition for live reading, through a new one-image static
// gAcquiLU of 80 kg; 1, or -1 (gAcquiLU cleared) when the parameters were refused.
int StartContinuous();

} // namespace norv::walkway
