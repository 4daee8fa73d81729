#pragma once
// What the settings choose for the radio-board link: the FTDI backend (real plates through
// libftdi1, or the simulated plate when section PLATE key Simulator is set) and the Wi-Fi server
// the link connects to (section wifi keys svr_ip_address and svr_port).
#include "platform/ftdi/ftdi.h"

#include <QString>
#include <memory>

namespace norv {
class IniFile;
}

namespace norv::link {

class TBXEN15;

// Section PLATE key Simulator (default off).
bool SimulatorEnabled(const IniFile& settings);
// The FTDI backend to use: a backend installed through ftdi::installBackend first (tests), else
// the simulated plate when the settings ask for it, else libftdi1.
std::shared_ptr<ftdi::Backend> FtdiBackendFor(const IniFile& settings);
// The address of the plate's server: section wifi svr_ip_address; with the simulator, the loopback
// address unless the settings name one.
QString WifiServerAddressFor(const IniFile& settings);
// Section wifi svr_port, 5001 by default.
quint16 WifiServerPortFor(const IniFile& settings);
// Points the link at the settings' server (the address goes through SetServerAddress, so only a
// plate-network or loopback address is taken). With the simulator, the simulated plate's server is
// started first on the loopback address and that port. False when the address was refused or the
// simulated server could not listen.
bool ApplyWifiSettings(TBXEN15& link, const IniFile& settings);
// Stops the simulated plate's server and forgets the simulated plate (library unload, tests).
void ResetSimulatedPlate();

} // namespace norv::link
