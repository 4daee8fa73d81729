/*
 * Sets the process-wide umask to 077 and hands back the previous mask for restoring.
 */
#include "platform/os/filemodes.h"

#include <sys/stat.h>

namespace norv::os {

unsigned restrictNewFilesToUser() { return ::umask(S_IRWXG | S_IRWXO); }

void restoreNewFileModes(unsigned previous) { ::umask(mode_t(previous)); }

} // namespace norv::os
