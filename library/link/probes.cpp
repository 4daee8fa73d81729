#include "probes.h"

#include "bxen15.h"
#include "linkchoice.h"
#include "library/base/settings.h"
#include "platform/ini/inifile.h"
#include "vhmboard.h"

namespace norv::link {

int ProbeRadioBoard(int code)
{
    TBXEN15 link(FtdiBackend());
    return link.FindUsbDevice(code) >= 0 ? 16 : -1;
}

// Opens the driver board for its size and closes it again.
int ProbeDriverBoardSize()
{
    DriverHandle handle;
    return OpenVhmBoard(handle, lib::gSettings.overlap != 0);
}

} // namespace norv::link
