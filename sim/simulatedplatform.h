#pragma once
// The simulated posturology platform of the process: with section PlatePosturo key Simulator set,
// a platform simulator on a pseudo-terminal stands behind every serial port the library opens.
// Without the key, whatever an earlier start put there is taken back.
namespace norv {
class IniFile;
}

namespace norv::sim {

class PlatformSim;

void chooseSimulatedPlatform(const IniFile& settings);
void releaseSimulatedPlatform();
// The running simulator, or null.
PlatformSim* simulatedPlatform();

} // namespace norv::sim
