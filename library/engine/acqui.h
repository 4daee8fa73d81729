#pragma once
// The current recording.
#include <QByteArray>
#include <QImage>
#include <memory>
#include <vector>

namespace norv::engine {

class TAcqui {
public:
    double ToolScale = 1.0; // scale of the drawing tools
    // Posturology slots: two memory streams each.
    std::vector<std::unique_ptr<QByteArray>> SlotStreams;
    // Backgrounds of the foot pictures (posturology layout only).
    std::unique_ptr<QImage> FootBackground1;
    std::unique_ptr<QImage> FootBackground2;
    // Sample layout of the posturology series.
    int HeaderValues = 6;
    int PairsPerSample = 4;
    int Slots = 4;

    void CreateSlotStreams(int count);
    void FreeSlotStreams();
};

extern std::unique_ptr<TAcqui> gAcqui;

} // namespace norv::engine
