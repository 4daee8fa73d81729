#pragma once
// The colour table of every drawing: 0 background, 1..100 pressure scale, 101 and up special colours.
#include <QColor>
#include <array>
#include <memory>

namespace norv::engine {

constexpr int kPaletteSize = 140;

class TPalette {
public:
    TPalette();
    std::array<QColor, kPaletteSize> Colors;
    // Fills the default pressure scale.
    void InitColors();
};

extern std::unique_ptr<TPalette> gPalette;

} // namespace norv::engine
