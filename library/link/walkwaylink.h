#pragma once
// The walkway board (LUMBRA): modules of 64 x 64 sensors behind the driver, pipe 0 for the walk
// data and pipe 1 for its info block and version. Its configuration and block reads are the
// plate's walkway requests (walkwayrequests.cpp, walkwaytransfer.h).
#include "platelink.h"

namespace norv::link {

class TWalkwayLink final : public TPlateLink {
public:
    int Prepare(int interfaceKind) const override;
    int Detect(TPlate& plate, db::Table& plates, const DetectControl& control, bool wasOpen) const override;
    int Presence(TPlate& plate, const DetectControl& control) const override { return 1; }
    int Close(TPlate& plate) const override;
    int ReadIdentBlock(TPlate& plate, std::uint8_t* destination) const override;
    bool WalkwayBoard() const override { return true; }
};

} // namespace norv::link
