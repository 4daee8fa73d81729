#pragma once
// Small recordings built by hand for the engine tests.
#include "library/engine/recording/acqui.h"
#include "library/base/settings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace norv::test {

// A recording of `images` zero images of w x h on a plate of type `plateType`, with its stream
// sized for the kind.
inline std::unique_ptr<engine::TAcqui> MakeRecording(std::uint8_t kind, int w, int h, int images, int plateType = 10)
{
    auto a = std::make_unique<engine::TAcqui>();
    a->TypeAcq = kind;
    a->Plate.PlateType = plateType;
    a->Plate.NbCapX = std::uint16_t(w);
    a->Plate.NbCapY = std::uint16_t(h);
    a->DimImage = std::uint16_t(w * h);
    a->NbImages = std::uint16_t(images);
    a->SizeImageStream();
    return a;
}

inline void Set(engine::TAcqui& a, int image, int row, int column, std::uint8_t v)
{
    a.Image(image)[row * a.Plate.NbCapX + column] = v;
}

inline std::uint8_t At(const engine::TAcqui& a, int image, int row, int column)
{
    return a.Image(image)[row * a.Plate.NbCapX + column];
}

inline std::vector<std::uint8_t> Bytes(const engine::TAcqui& a)
{
    return {a.Images.begin(), a.Images.end()};
}

// Sets the noise threshold for one test and puts the previous one back.
class ThresholdGuard {
public:
    explicit ThresholdGuard(std::uint8_t t) : saved_(lib::gNoiseThreshold) { lib::gNoiseThreshold = t; }
    ~ThresholdGuard() { lib::gNoiseThreshold = saved_; }

private:
    std::uint8_t saved_;
};

} // namespace norv::test
