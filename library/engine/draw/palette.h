#pragma once
// The colour table of every drawing: 0 the background, 1..100 the pressure scale, 101 and up the
// colours of texts, lines, marks, iso zones and the risk and blue ramps. A colour is a Windows
// colour value: red in the low byte, then green, then blue.
#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>

namespace norv::link {
class TPlate;
}

namespace norv::engine {

using TColorRef = std::uint32_t;

constexpr int kPaletteSize = 140;
constexpr int kPaletteSaveSlots = 120;

constexpr TColorRef RGBColor(int r, int g, int b)
{
    return TColorRef(r & 0xFF) | (TColorRef(g & 0xFF) << 8) | (TColorRef(b & 0xFF) << 16);
}
constexpr QRgb ToQRgb(TColorRef c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Indexes with a role of their own.
enum PaletteIndex : int {
    kColBackground = 0,
    kColText = 101,
    kColMarks = 102,
    kColIsoContour = 103,
    kColTrace = 111,
    kColMaxPath = 112,
    kColFootprint = 113,
    kColOutline = 114,
    kColEditBack = 115,
    kColPosition = 116,
    kColRiskRamp = 120,
    kColBlueRamp = 130,
};

class TPalette {
public:
    TPalette();

    std::uint8_t SavePending = 0;
    std::array<TColorRef, kPaletteSaveSlots> Saved{};
    std::array<TColorRef, kPaletteSize> Colors{};

    // The whole table at its defaults.
    void SetDefaultScale();
    void InitColors() { SetDefaultScale(); }
    // Entries 1..100 become greys that darken towards 100.
    void SetGreyScale();
    // White background, black texts, marks and iso contour; traces and the maximum path black
    // when they are white.
    void SetPrintColors();
    // Keeps and puts back entries 0, 101, 102, 103, 111 and 112.
    void SaveColors();
    void RestoreColors();

    // The entry as a pixel value; black outside the table.
    QRgb Rgb(int index) const { return index >= 0 && index < kPaletteSize ? ToQRgb(Colors[index]) : qRgb(0, 0, 0); }
};

extern std::unique_ptr<TPalette> gPalette;

// Per channel c1 + t x (c2 - c1) x 0.01, the product rounded half to even.
TColorRef BlendColor(TColorRef c1, TColorRef c2, double t);

// The scale index 1..100 of a raw sensor value; 0 gives 1. The plate does not change it.
int ScaleIndexOfValue(const link::TPlate* plate, std::uint8_t value);

// Puts the whole table back as it was when the scope began, whatever happened in between, and
// clears the pending save.
class PaletteScope {
public:
    PaletteScope();
    ~PaletteScope();
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    std::array<TColorRef, kPaletteSize> saved_{};
    bool active_ = false;
};

} // namespace norv::engine
