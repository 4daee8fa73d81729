/*
 * Counts the processors in this thread's affinity mask on Linux; elsewhere, or if that query
 * fails, the machine's count, which may be 0 when unknown.
 */
#include "processors.h"

#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace norv::lib {

int ProcessorsAllowed()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
#endif
    return int(std::thread::hardware_concurrency());
}

} // namespace norv::lib
