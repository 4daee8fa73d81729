// The contact maps of views 5 and 6: how many images loaded each sensor of a foot, alone (mode 1)
// or weighted by the foot's peak pressure (mode 2).
#include "library/engine/recording/acqui.h"
#include "drawbuffers.h"
#include "drawlater.h"
#include "drawview.h"
#include "palette.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/draw/viewstate.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace norv::engine {

namespace {

// The maximum images of the recording as one block (empty when the stream lacks them).
std::vector<std::uint8_t> MaxImagesOf(const TAcqui& a)
{
    // The maximum images lie directly behind the NbImages frames. The first and the last must both
    // be found before the block between them is copied.
    const int count = TAcqui::MaxImageCount(a.TypeAcq);
    const std::uint8_t* first = a.Image(a.NbImages);
    const std::uint8_t* last = count > 0 ? a.Image(a.NbImages + count - 1) : nullptr;
    if (!first || !last)
        return {};
    return {first, last + a.DimImage};
}

// Maps are reused only while everything they were counted from is the same. The bytes of the
// maximum images are compared as well, since pixels rewritten in place would leave the stream's
// address and size as they were.
bool Current(const TContactMaps& m, const TAcqui& a, int mode, const std::vector<std::uint8_t>& maxImages)
{
    return m.mode == mode && m.threshold == lib::gNoiseThreshold && m.id == a.ID_Acq && m.kind == a.TypeAcq &&
           m.images == a.NbImages && m.dim == a.DimImage && m.stream == a.Images.constData() &&
           m.streamSize == a.Images.size() && m.maxImages == maxImages;
}

// Counts per sensor of images [first, last) at or above the threshold.
void Count(const TAcqui& a, int first, int last, std::vector<int>& counts)
{
    const std::uint8_t threshold = lib::gNoiseThreshold;
    counts.assign(a.DimImage, 0);
    for (int i = first; i < last; ++i) {
        const std::uint8_t* image = a.Image(i);
        // The first image that cannot be had ends the count; the sensors keep what was counted up
        // to there.
        if (!image)
            break;
        for (std::size_t s = 0; s < counts.size(); ++s)
            counts[s] += image[s] >= threshold;
    }
}

// Values up to 255 as they are; larger ones scaled so that the largest becomes 255.
void ScaleIntoBytes(const std::vector<int>& values, std::uint8_t* out)
{
    // With a top of 1000, a value of 500 becomes 500 * 255 / 1000 = 127, rounded down. The 64-bit
    // product keeps large counts from overflowing.
    const int top = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    // value / (top / 255) in integers: the largest lands on 255 exactly.
    for (std::size_t s = 0; s < values.size(); ++s)
        out[s] = std::uint8_t(top < 256 ? values[s] : std::int64_t(values[s]) * 255 / top);
}

} // namespace

int BuildContactMaps(TAcqui& a, int mode)
{
    TContactMaps& m = BuffersOf(a).contact;
    // No maps can be counted here, so the kept ones are dropped and the result is 0, a reference
    // that DrawContactMap refuses.
    if (a.TypeAcq == kAcqStatic || a.DimImage == 0 || a.StreamImageCount() < a.NbImages) {
        m = {};
        return 0;
    }
    std::vector<std::uint8_t> maxImages = MaxImagesOf(a);
    if (Current(m, a, mode, maxImages))
        return m.reference;

    const bool dynamic = a.TypeAcq == kAcqDynamic;
    const int half = a.NbImages / 2;
    const int feet = dynamic ? 2 : 1;
    const std::size_t dim = a.DimImage;
    m.maps.assign(dim * std::size_t(feet), 0);
    std::vector<int> counts;
    for (int foot = 0; foot < feet; ++foot) {
        // A dynamic recording is split by halves: of 101 images, foot 1 gets 0 to 49 and foot 2
        // gets 50 to 100. Other kinds count all images into a single map.
        const int first = foot == 0 ? 0 : half;
        const int last = dynamic && foot == 0 ? half : a.NbImages;
        Count(a, first, last, counts);
        // Counts past a byte are scaled on either foot, so that no map wraps.
        ScaleIntoBytes(counts, m.maps.data() + dim * std::size_t(foot));
    }
    // The factors are the byte maps made above, so a product is at most 255 * 255 = 65025. Both
    // feet are scaled in one call and stay comparable: if the largest product is 30000 it becomes
    // 255, and 20000 on the other foot becomes 170.
    if (mode == 2) {
        std::vector<int> products(m.maps.size(), 0);
        const std::uint8_t threshold = lib::gNoiseThreshold;
        for (int foot = 0; foot < feet; ++foot) {
            const std::uint8_t* peak = a.Image(a.NbImages + foot);
            for (std::size_t s = 0; s < dim; ++s) {
                const std::size_t k = dim * std::size_t(foot) + s;
                products[k] = peak && peak[s] >= threshold ? m.maps[k] * peak[s] : 0;
            }
        }
        ScaleIntoBytes(products, m.maps.data());
    }
    // One maximum serves both feet, so that their colours mean the same.
    m.reference = m.maps.empty() ? 0 : *std::max_element(m.maps.begin(), m.maps.end());
    m.mode = mode;
    m.threshold = lib::gNoiseThreshold;
    m.id = a.ID_Acq;
    m.kind = a.TypeAcq;
    m.images = a.NbImages;
    m.dim = a.DimImage;
    m.stream = a.Images.constData();
    m.streamSize = a.Images.size();
    m.maxImages = std::move(maxImages);
    return m.reference;
}

// Draws the maps as they were last built, without counting again, so BuildContactMaps has to run
// first with the same mode. When it returns false the target is untouched.
bool DrawContactMap(TAcqui& a, QImage& target, const TDrawRect& rect, int mode, int reference)
{
    TDrawBuffers& buf = BuffersOf(a);
    const TContactMaps& m = buf.contact;
    int nx = 0, ny = 0;
    const int w = int(rect.Width());
    const int h = int(rect.Height());
    // A reference of 0 is an empty map.
    if (reference <= 0 || m.maps.empty() || !GridOf(a, &nx, &ny) || w <= 0 || h <= 0 || !Drawable(target) ||
        !gPalette)
        return false;
    const bool secondFoot = a.Foot == 2 && m.maps.size() >= 2 * std::size_t(a.DimImage);
    const std::uint8_t* map = m.maps.data() + (secondFoot ? a.DimImage : 0);

    TViewState& view = ViewOf(a);
    // Zooming enlarges the picture from its top left corner; the pan moves it back by 4 pixels per
    // percent, so 200 pixels at zoom 150.
    view.PanX = view.PanY = RoundPixel((double(view.Zoom) - 100.0) * 4.0);
    const int passes = QualityPasses(lib::gDrawQuality);
    const int W = nx << passes;
    const int H = ny << passes;
    const std::uint8_t* cells = Upsample(map, nx, ny, passes, buf.image);
    const double zoom = double(view.Zoom) * 0.01;
    // Cell sizes stay fractional so that rounding does not add up along a row: 640 pixels over 128
    // cells at zoom 150 give 7.5.
    const double cw = double(w) / W * zoom;
    const double ch = double(h) / H * zoom;

    QColor band[10];
    for (int k = 0; k < 10; ++k)
        band[k] = QColor::fromRgb(gPalette->Rgb((mode == 1 ? kColBlueRamp : kColRiskRamp) + k));
    const int risk = lib::gSettings.percentRisk;
    // Bands from `risk` up turn yellow; a setting outside 0 to 9 leaves the ramp as it is, which
    // also keeps the fill inside the array.
    if (mode == 2 && lib::gRiskBands && risk >= 0 && risk <= 9)
        std::fill(band + risk, band + 10, QColor(255, 255, 0));

    QPainter p(&target);
    p.fillRect(QRect(0, 0, w, h), QColor::fromRgb(gPalette->Rgb(kColBackground)));
    const bool squares = lib::gCellRectangles != 0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int percent = RoundPixel(cells[std::size_t(r) * W + c] * 100.0 / reference);
            if (percent <= 3)
                continue;
            // A cell of 51 against a reference of 255 is 20 percent and takes band 2. The clamp is
            // needed at the top, where 100 percent would give band 10.
            const QColor& colour = band[std::clamp(RoundPixel(percent * 0.1), 0, 9)];
            const QPoint from(RoundPixel(c * cw) - view.PanX, RoundPixel(r * ch) - view.PanY);
            const QPoint to(RoundPixel((c + 1) * cw - view.PanX + 1), RoundPixel((r + 1) * ch - view.PanY + 1));
            // The box ends beside or on the next cell's first pixel, so rounding leaves no gaps:
            // with 7.5 pixel cells and no pan, cell 1 covers 8 to 15 and cell 2 starts at 15.
            const QRect box(from, to - QPoint(1, 1));
            if (squares) {
                p.fillRect(box, colour);
            } else {
                p.setPen(colour);
                p.setBrush(colour);
                // The outline reaches one pixel past the rectangle given, hence the smaller one.
                p.drawEllipse(box.adjusted(0, 0, -1, -1));
            }
        }
    // An image takes one active painter at a time, so this one ends before DrawOverlays gets the
    // target.
    p.end();

    if (lib::gOverlays)
        DrawOverlays(a, target, a.NbImages + (a.Foot == 2 ? 1 : 0), rect, 0, nullptr);
    return true;
}

} // namespace norv::engine
