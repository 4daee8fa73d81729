#include "app/shell/databasesize.h"

namespace norv::app {

bool DatabaseSaturated(qint64 folderBytes)
{
    // More than 1900 units of 1 024 000 bytes, counted in 64 bits: a 32-bit count wraps past 2 GiB
    // and would hide the largest folders.
    return folderBytes > qint64(1900) * 1024000;
}

} // namespace norv::app
