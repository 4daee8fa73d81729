/*
 * Fills the colour table of the views and maps raw cell values to its entries. Entries 1 to 100
 * hold the pressure scale, in colour or in grey, and ScaleIndexOfValue picks one of them for a
 * value; entry 0 and those from 101 up serve other colours. All of it works on the shared
 * gPalette, which a PaletteScope saves on entry and puts back on exit, so that a change for
 * printing or greys lasts no longer than the scope.
 */
#include "palette.h"

#include <cmath>

namespace norv::engine {

std::unique_ptr<TPalette> gPalette;

namespace {

// The only entries SaveColors keeps; the scale is not among them, which is why PaletteScope copies
// the whole table besides.
constexpr int kSavedEntries[] = {0, 101, 102, 103, 111, 112};

struct Segment {
    TColorRef from, to;
};

// The pressure scale: 20 segments of 5 entries, each ending on its second colour.
constexpr Segment kScale[20] = {
    {RGBColor(0, 0, 85), RGBColor(0, 0, 255)},         {RGBColor(0, 0, 255), RGBColor(0, 96, 255)},
    {RGBColor(0, 96, 255), RGBColor(0, 144, 204)},     {RGBColor(0, 144, 204), RGBColor(96, 96, 255)},
    {RGBColor(96, 96, 255), RGBColor(170, 170, 255)},  {RGBColor(170, 170, 255), RGBColor(85, 197, 170)},
    {RGBColor(85, 197, 170), RGBColor(0, 192, 16)},    {RGBColor(0, 192, 16), RGBColor(0, 208, 32)},
    {RGBColor(0, 208, 32), RGBColor(85, 231, 85)},     {RGBColor(85, 231, 85), RGBColor(0, 255, 0)},
    {RGBColor(0, 255, 0), RGBColor(170, 255, 170)},    {RGBColor(170, 255, 170), RGBColor(212, 255, 85)},
    {RGBColor(212, 255, 85), RGBColor(255, 255, 0)},   {RGBColor(255, 255, 0), RGBColor(255, 255, 0)},
    {RGBColor(255, 255, 0), RGBColor(255, 212, 0)},    {RGBColor(255, 212, 0), RGBColor(255, 170, 0)},
    {RGBColor(255, 170, 0), RGBColor(255, 144, 0)},    {RGBColor(255, 144, 0), RGBColor(255, 101, 0)},
    {RGBColor(255, 101, 0), RGBColor(221, 48, 0)},     {RGBColor(221, 32, 0), RGBColor(255, 0, 0)},
};

constexpr TColorRef kBlack = RGBColor(0, 0, 0);
constexpr TColorRef kWhite = RGBColor(255, 255, 255);
constexpr TColorRef kRed = RGBColor(255, 0, 0);
constexpr TColorRef kGreen = RGBColor(0, 255, 0);
constexpr TColorRef kBlue = RGBColor(0, 0, 255);
constexpr TColorRef kPurple = RGBColor(128, 0, 128);

int Channel(TColorRef c, int shift) { return int((c >> shift) & 0xFF); }

} // namespace

// Here t is a percentage, not a fraction: from 85 to 255 at 20 a channel becomes 85 + 34 = 119.
TColorRef BlendColor(TColorRef c1, TColorRef c2, double t)
{
    auto mix = [&](int shift) {
        const int a = Channel(c1, shift);
        const int b = Channel(c2, shift);
        return a + int(std::nearbyint(t * (b - a) * 0.01));
    };
    return RGBColor(mix(0), mix(8), mix(16));
}

TPalette::TPalette() { Colors.fill(kBlack); }

void TPalette::SetDefaultScale()
{
    // Steps run from 20 to 100 percent, so entry 1 is already a fifth of the way, (0, 0, 119), and
    // entry 5 is the segment's second colour. The 20 segments fill entries 1 to 100 exactly.
    for (int s = 0; s < 20; ++s)
        for (int k = 0; k < 5; ++k)
            Colors[1 + s * 5 + k] = BlendColor(kScale[s].from, kScale[s].to, 20.0 * (k + 1));
    for (int k = 0; k <= 5; ++k)
        Colors[kColBlueRamp + k] = BlendColor(RGBColor(160, 160, 255), RGBColor(50, 50, 255), 20.0 * k);
    Colors[136] = kBlue;
    // These three stop at 60 percent, so the dark end colour is not reached.
    for (int k = 1; k <= 3; ++k)
        Colors[136 + k] = BlendColor(kBlue, RGBColor(0, 0, 45), 20.0 * k);
    for (int k = 0; k <= 4; ++k)
        Colors[kColRiskRamp + k] = BlendColor(RGBColor(255, 175, 175), RGBColor(255, 50, 50), 20.0 * k);
    Colors[125] = kRed;
    for (int k = 1; k <= 4; ++k)
        Colors[125 + k] = BlendColor(kRed, RGBColor(115, 25, 25), 20.0 * k);

    Colors[0] = kBlack;
    const TColorRef specials[] = {
        kWhite,  kWhite,  kWhite,   kRed,    kGreen,  kBlue,
        kRed,    kBlue,   kGreen,   RGBColor(255, 0, 255),
        kWhite,  kPurple, kPurple,  kBlack,  kWhite,  RGBColor(128, 128, 128),
        kRed,    kBlack,  kBlack,
    };
    // The 19 colours go to entries 101 to 119 by position; inserting one in the list would shift
    // all those after it.
    for (int i = 0; i < int(std::size(specials)); ++i)
        Colors[101 + i] = specials[i];
}

void TPalette::SetGreyScale()
{
    // Light grey at the low end, near black at the top, so a white page keeps the light cells.
    for (int i = 1; i <= 100; ++i) {
        // Runs from 230 at entry 1 to 30 at entry 100.
        const int level = 230 - int(std::nearbyint((i - 1) * 200.0 / 99.0));
        Colors[i] = RGBColor(level, level, level);
    }
}

void TPalette::SetPrintColors()
{
    Colors[0] = kWhite;
    Colors[kColText] = kBlack;
    Colors[kColMarks] = kBlack;
    Colors[kColIsoContour] = kBlack;
    // Only a white trace would vanish on the white page; another colour is kept.
    if (Colors[kColTrace] == kWhite)
        Colors[kColTrace] = kBlack;
    if (Colors[kColMaxPath] == kWhite)
        Colors[kColMaxPath] = kBlack;
}

void TPalette::SaveColors()
{
    for (int i : kSavedEntries)
        Saved[i] = Colors[i];
    SavePending = 1;
}

void TPalette::RestoreColors()
{
    for (int i : kSavedEntries)
        Colors[i] = Saved[i];
    SavePending = 0;
}

// Bands of 1 to 4 values share an entry, and the bands join without a gap: 85 gives 45, 86 gives
// 46, 216 gives 91 and 255 gives 100. The result stays within 1 to 100, with 0 mapped to 1.
int ScaleIndexOfValue(const link::TPlate*, std::uint8_t value)
{
    const int v = value;
    if (v <= 0)
        return 1;
    if (v <= 5)
        return v;
    if (v <= 85)
        return (v - 6) / 2 + 6;
    if (v <= 95)
        return v - 40;
    if (v <= 110)
        return (v - 96) / 3 + 56;
    if (v <= 130)
        return (v - 111) / 4 + 61;
    if (v <= 145)
        return (v - 131) / 3 + 66;
    if (v <= 165)
        return (v - 146) / 4 + 71;
    if (v <= 180)
        return (v - 166) / 3 + 76;
    if (v <= 200)
        return (v - 181) / 4 + 81;
    if (v <= 215)
        return (v - 201) / 3 + 86;
    return (v - 216) / 4 + 91;
}

PaletteScope::PaletteScope()
{
    if (gPalette) {
        gPalette->SaveColors();
        saved_ = gPalette->Colors;
        active_ = true;
    }
}

// The full copy goes last and overrides what RestoreColors wrote; that call is still needed to
// clear SavePending. A scope opened without a palette changes nothing.
PaletteScope::~PaletteScope()
{
    if (active_ && gPalette) {
        gPalette->RestoreColors();
        gPalette->Colors = saved_;
    }
}

} // namespace norv::engine
