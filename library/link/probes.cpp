#include "probes.h"

namespace norv::link {

// No link is wired in yet: nothing answers.
int ProbeRadioBoard(int) { return -1; }
int ProbeDriverBoardSize() { return -1; }

} // namespace norv::link
