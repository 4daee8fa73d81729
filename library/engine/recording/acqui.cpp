/*
 * Keeps a recording's buffers: one contiguous image stream, sized from the image count and the
 * kind, and the separate posturology slot streams. NbImages, DimImage and TypeAcq must be set
 * before SizeImageStream; Image then gives pointers into that buffer, which a later resize can
 * invalidate. Code that edits images ends with ImagesChanged, which rebuilds the maximum images
 * and then runs the results hook when one is set.
 */
#include "acqui.h"

#include <algorithm>

namespace norv::engine {

std::unique_ptr<TAcqui> gAcqui;

TAcqui::TAcqui() = default;
TAcqui::~TAcqui()
{
    if (ForgetView)
        ForgetView(*this);
}

void TAcqui::CreateSlotStreams(int count)
{
    FreeSlotStreams();
    for (int i = 0; i < std::clamp(count, 0, kPostSlotMax); ++i) {
        PostRaw[i] = std::make_unique<QByteArray>();
        PostCurves[i] = std::make_unique<QByteArray>();
    }
}

void TAcqui::FreeSlotStreams()
{
    for (auto& s : PostRaw)
        s.reset();
    for (auto& s : PostCurves)
        s.reset();
}

int TAcqui::SlotStreamCount() const
{
    int n = 0;
    for (int i = 0; i < kPostSlotMax; ++i)
        n += (PostRaw[i] ? 1 : 0) + (PostCurves[i] ? 1 : 0);
    return n;
}

int TAcqui::MaxImageCount(std::uint8_t kind)
{
    switch (kind) {
    case kAcqDynamic:
        return 2;
    case kAcqPosturo:
    case kAcqCoupled:
    case kAcqWalkway:
        return 1;
    default:
        return 0;
    }
}

qsizetype TAcqui::ExpectedStreamSize() const
{
    // With 10 images, a dynamic recording needs 12 x DimImage bytes; a static one still gets room
    // for one image when NbImages is 0.
    int count = NbImages + MaxImageCount(TypeAcq);
    if (TypeAcq == kAcqPlatform)
        count = 0;
    else if (TypeAcq == kAcqStatic || TypeAcq == kAcqFrame)
        count = std::max(count, 1);
    return qsizetype(count) * DimImage;
}

void TAcqui::SizeImageStream() { Images.resize(ExpectedStreamSize(), '\0'); }

int TAcqui::StreamImageCount() const { return DimImage ? int(Images.size() / DimImage) : 0; }

std::uint8_t* TAcqui::Image(int k)
{
    if (k < 0 || k >= StreamImageCount())
        return nullptr;
    return reinterpret_cast<std::uint8_t*>(Images.data()) + qsizetype(k) * DimImage;
}

const std::uint8_t* TAcqui::Image(int k) const
{
    if (k < 0 || k >= StreamImageCount())
        return nullptr;
    return reinterpret_cast<const std::uint8_t*>(Images.constData()) + qsizetype(k) * DimImage;
}

void TAcqui::FootRange(int foot, int* first, int* last) const
{
    const int half = NbImages / 2;
    int a = 0;
    int b = NbImages;
    if (foot == 1)
        b = half;
    else if (foot == 2)
        a = half;
    // An odd count gives its extra image to foot 2: 7 images split into [0, 3) and [3, 7). A short
    // stream can yield an empty range, never a reversed one.
    b = std::min(b, StreamImageCount());
    *first = a;
    *last = std::max(a, b);
}

void TAcqui::ImagesChanged()
{
    BuildMaxImages();
    if (ResultsHook)
        ResultsHook(*this);
}

} // namespace norv::engine
