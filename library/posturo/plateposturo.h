#pragma once
// The three-load-cell posturology platform on its COM port.
#include <memory>

namespace norv::posturo {

class TPlatePosturo {
public:
    bool Present = false;
    int Port = 0;
    int Baud = 19200;
    bool VisuRealTime = false;

    // Opens the port and zeroes the platform with offsets measured now: 1 ready, 2 the zeroing
    // found an offset above its limit, anything else the platform did not answer.
    int InitWithOffsets();
    void ApplyPortSettings(bool visuRealTime);
};

extern std::unique_ptr<TPlatePosturo> gPlatePosturo;

} // namespace norv::posturo
