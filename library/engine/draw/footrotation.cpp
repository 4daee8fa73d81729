/*
 * Turns the two feet of a recording, each by its own angle, in the shared gAcqui. RotateFoot loads
 * the recording, takes one RotationMap per angle and runs every image concerned through a scratch
 * buffer before copying it back. A whole turn then rescales the images, rebuilds the maximum
 * images and stores the result, in that order. Once the loading checks have passed, ResultsHook
 * runs last, even when storing failed.
 */
#include "footrotation.h"

#include "drawlinks.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/forms/libforms.h"
#include "library/forms/progressform.h"
#include "library/link/pump.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norv::engine {

namespace {

constexpr int kCellPixels = 8;

// Floor division of possibly negative integers.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Quarter turns use exact sines: the rounding of cos(pi / 2) would move the pixel boundary.
void SinCos(int degrees, double* s, double* c)
{
    // Brings negative angles and full turns into 0..359: -90 gives (-90 + 360) % 360 = 270.
    const int quarter = ((degrees % 360) + 360) % 360;
    switch (quarter) {
    case 0: *s = 0; *c = 1; return;
    case 90: *s = 1; *c = 0; return;
    case 180: *s = 0; *c = -1; return;
    case 270: *s = -1; *c = 0; return;
    default: break;
    }
    const double rad = degrees * std::numbers::pi / 180.0;
    *s = std::sin(rad);
    *c = std::cos(rad);
}

// The progress window of a whole turn, hidden again on every exit.
class RotationProgress {
public:
    // The pointer stays null for an in-memory turn or when there is no progress window, and every
    // method then does nothing.
    RotationProgress(bool shown, int images) : p_(shown ? lib::gProgress.get() : nullptr), max_(images)
    {
        if (!p_)
            return;
        p_->SetBar(images, 0, QString());
        p_->SetLabel(lib::Tr(QStringLiteral("Pied gauche")));
        p_->ShowAtTop();
        link::PumpPending();
    }
    ~RotationProgress()
    {
        if (p_)
            p_->HideForm();
    }
    RotationProgress(const RotationProgress&) = delete;
    RotationProgress& operator=(const RotationProgress&) = delete;

    void Label(const QString& text)
    {
        if (p_)
            p_->SetLabel(text);
    }
    void Step(int index)
    {
        if (!p_)
            return;
        const int position = std::clamp(index, 0, max_);
        p_->SetPosition(position, QString::number(position));
        link::PumpPending();
    }

private:
    lib::TfmProgress* p_;
    int max_;
};

// The mapping of the last angle asked, reused for every image of a foot.
const RotationMap& MapFor(int n, int degrees, std::vector<RotationMap>& made)
{
    for (const RotationMap& m : made)
        if (m.side() == n && m.degrees() == degrees)
            return m;
    // Adding a mapping may move the earlier ones, so a returned reference holds only until the
    // next call. RotateFoot finishes with one foot's mapping before it asks for the other's.
    return made.emplace_back(n, degrees);
}

} // namespace

RotationMap::RotationMap(int n, int degrees) : n_(std::max(n, 0)), degrees_(degrees)
{
    // Cells whose source falls outside the square keep this -1, which Apply turns into 0.
    source_.assign(std::size_t(n_) * n_, -1);
    double s = 0, c = 0;
    // The picture is turned by -angle: its y axis points down.
    SinCos(-degrees, &s, &c);
    const long long side = std::int64_t(n_) * kCellPixels;
    const long long centre = side / 2;
    for (int r = 0; r < n_; ++r)
        for (int col = 0; col < n_; ++col) {
            // The centre pixel of the destination cell, and the source pixel it takes.
            const long long dx = std::int64_t(col) * kCellPixels + kCellPixels / 2 - centre;
            const long long dy = std::int64_t(r) * kCellPixels + kCellPixels / 2 - centre;
            // Doubled coordinates keep the half pixel of a pixel's centre whole. For n = 2 turned
            // by 90, s is -1 and c is 0; cell (0, 0) has dx = dy = -4, so u = -7 and w = 7. That
            // gives px = 4 and py = 11, which is source cell (1, 0): the bottom left moves to the
            // top left.
            const long long u = (long long)std::ceil(c * double(2 * dx + 1) - s * double(2 * dy + 1));
            const long long w = (long long)std::ceil(s * double(2 * dx + 1) + c * double(2 * dy + 1));
            // Rounding must go downwards on both sides of the centre: u = 0 gives -1, where plain
            // division would give 0 and take the pixel across the centre.
            const long long px = centre + FloorDiv(u - 1, 2);
            const long long py = centre + FloorDiv(w - 1, 2);
            if (px < 0 || py < 0 || px >= side || py >= side)
                continue;
            source_[std::size_t(r) * n_ + col] = int(py / kCellPixels) * n_ + int(px / kCellPixels);
        }
}

// The output must not overlap the image, since cells are read out of order. Width and height must
// not exceed the grid's side, as SourceOf checks no range.
void RotationMap::Apply(const std::uint8_t* image, int width, int height, std::uint8_t* out) const
{
    const std::uint8_t floor = lib::gNoiseThreshold;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const int k = SourceOf(r, c);
            std::uint8_t v = 0;
            if (k >= 0) {
                const int sr = k / n_;
                const int sc = k % n_;
                // Positions of the square grid outside the plate are empty.
                if (sr < height && sc < width)
                    v = image[std::size_t(sr) * width + sc];
            }
            out[std::size_t(r) * width + c] = v >= floor ? v : 0;
        }
}

std::int32_t RotateFoot(std::int32_t id, int angleLeft, int angleRight, bool whole)
{
    if (!gAcqui || !drawlinks::LoadFromTable || drawlinks::LoadFromTable(*gAcqui, id) < 0)
        return kRotateNotLoaded;
    TAcqui& a = *gAcqui;
    const int width = a.Plate.NbCapX;
    const int height = a.Plate.NbCapY;
    // The plate must fit in an image buffer, because every image is read and written over width x
    // height bytes. The product is taken in 64 bits so that it can't overflow.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > a.DimImage)
        return kRotateNotLoaded;
    if (!whole && TAcqui::MaxImageCount(a.TypeAcq) < 2)
        return kRotateRefused;

    // The turn is about the centre of a square on the longer side: a 48 x 32 plate uses a 48 x 48
    // grid, and what lands outside the plate is lost.
    const int n = std::max(width, height);
    std::vector<RotationMap> maps;
    std::vector<std::uint8_t> turned(std::size_t(width) * height);
    RotationProgress progress(whole, a.NbImages);
    const auto turn = [&](int first, int last, int degrees) {
        // An angle of 0 skips Apply altogether, so the noise threshold isn't applied to that foot
        // either.
        if (degrees == 0)
            return;
        const RotationMap& map = MapFor(n, degrees, maps);
        for (int i = first; i < last; ++i) {
            std::uint8_t* image = a.Image(i);
            if (!image)
                break;
            map.Apply(image, width, height, turned.data());
            std::copy(turned.begin(), turned.end(), image);
            progress.Step(i);
        }
    };
    // In a whole turn the first half of the images is foot 1 and the rest foot 2: of 5 images, 0
    // and 1 turn left, 2 to 4 right. The two maximum images lie just after the last image, at
    // NbImages and NbImages + 1.
    const int half = a.NbImages / 2;
    if (whole)
        turn(0, half, angleLeft);
    else
        turn(a.NbImages, a.NbImages + 1, angleLeft);
    progress.Label(lib::Tr(QStringLiteral("Pied droit")));
    if (whole)
        turn(half, a.NbImages, angleRight);
    else
        turn(a.NbImages + 1, a.NbImages + 2, angleRight);

    std::int32_t result = -1;
    if (whole) {
        a.ScaleToMax(255);
        a.BuildMaxImages();
        result = lib::gMain && lib::gMain->TAcq.isOpen() ? a.SaveToTable(lib::gMain->TAcq) : -1;
        if (result < 0)
            result = kRotateNotStored;
    }
    if (TAcqui::ResultsHook)
        TAcqui::ResultsHook(a);
    return result;
}

} // namespace norv::engine
