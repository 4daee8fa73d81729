#pragma once
// Electronics probes used by the plate selection at start-up.
namespace norv::link {

// Opens a radio board of the given code over USB and closes it again: 16 when it answered.
int ProbeRadioBoard(int code);
// Size of the driver-based board's matrix, 0 or less when none answers.
int ProbeDriverBoardSize();

} // namespace norv::link
