#pragma once
// How many processors this thread may run on: work split over threads is worth it only when a
// second one is there (a process pinned to one processor has the machine's count all the same).

namespace norv::lib {

int ProcessorsAllowed();

} // namespace norv::lib
