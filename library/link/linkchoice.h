#pragma once
// What the settings choose for the radio-board link: the FTDI backend (the one installed at start,
// the simulated plate's when section PLATE key Simulator is set, else libftdi1 for real plates) and
// the Wi-Fi server the link connects to (section wifi keys svr_ip_address and svr_port).
#include "platform/ftdi/ftdi.h"

#include <QString>
#include <memory>

namespace norv {
class IniFile;
}

namespace norv::link {

class TBXEN15;

// Section PLATE key Simulator (default off): the plate is simulated on this machine, so its Wi-Fi
// server is on the loopback address and there is no plate network to join.
bool SimulatorEnabled(const IniFile& settings);
// The FTDI backend to use: the one installed through ftdi::installBackend, else libftdi1.
std::shared_ptr<ftdi::Backend> FtdiBackend();
// The address of the plate's server: section wifi svr_ip_address; for a simulated plate, the
// loopback address unless the settings name one.
QString WifiServerAddressFor(const IniFile& settings);
// Section wifi svr_port, 5001 by default.
quint16 WifiServerPortFor(const IniFile& settings);
// Points the link at the settings' server (the address goes through SetServerAddress, so only a
// plate-network or loopback address is taken). False when the address was refused.
bool ApplyWifiSettings(TBXEN15& link, const IniFile& settings);

} // namespace norv::link
