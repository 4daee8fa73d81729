#pragma once
// The simulated plate of the process, chosen at start from the settings: with section PLATE key
// Simulator set, the simulator of the configured family goes behind the platform's transports,
// where the library finds it as it would find real electronics:
//   - radio boards (BXEN15 of the configured CODE, K40): a simulated FTDI device, and over Wi-Fi a
//     server on the loopback address, port wifi svr_port;
//   - VHM boards and the walkway board: the driver-board transport;
//   - the SNX4848S multiplexer: the multiplexer hook, in place of the maker's library.
// Without the key, whatever an earlier start put there is taken back; backends installed by others
// (tests) are left alone.
namespace norv {
class IniFile;
}

namespace norv::sim {

void chooseSimulatedPlate(const IniFile& settings);
// Stops the server and takes back every simulated backend (library unload).
void releaseSimulatedPlate();

} // namespace norv::sim
