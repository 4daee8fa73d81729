/*
 * Holds a walkway recording, fills its images from a packed stream and serves its step results.
 * CutImages walks the info records and has ExtractImage unpack each one into the slot that
 * WalkImage selects; TurnIfStartRight can then turn the images. Calculate hands a view of the
 * recording to LuResults and reuses earlier results while the identifiers match, and
 * ExtractStepWindow reads the step bounds found there.
 */
#include "library/walkway/acquilu.h"

#include "library/base/config.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace norv::walkway {

std::unique_ptr<TAcquiLU> gAcquiLU;

// LuResults is not touched: whether it still applies is judged later from ID_Acq and StepRow, not
// from the images.
void TAcquiLU::AssignAcqui(const engine::TAcqui& source)
{
    ID_Acq = source.ID_Acq;
    TypeAcq = source.TypeAcq;
    WalkImage = source.WalkImage;
    NbImages = source.NbImages;
    DimImage = source.DimImage;
    MaxLoadImage = source.MaxLoadImage;
    MaxLoadSum = source.MaxLoadSum;
    Poids = source.Poids;
    Plate.Assign(source.Plate);
    MsPerImage = source.MsPerImage;
    Frequence = source.Frequence;
    Valid = source.Valid;
    StepRow = source.StepRow;
    Images = source.Images;
}

// Copies the same fields as AssignAcqui in the other direction; a field added to one belongs in
// both.
void AssignFromLU(engine::TAcqui& target, const TAcquiLU& walk)
{
    target.ID_Acq = walk.ID_Acq;
    target.StepRow = walk.StepRow;
    target.TypeAcq = walk.TypeAcq;
    target.WalkImage = walk.WalkImage;
    target.NbImages = walk.NbImages;
    target.DimImage = walk.DimImage;
    target.MaxLoadImage = walk.MaxLoadImage;
    target.MaxLoadSum = walk.MaxLoadSum;
    target.Poids = walk.Poids;
    target.Plate.Assign(walk.Plate);
    target.MsPerImage = walk.MsPerImage;
    target.Frequence = walk.Frequence;
    target.Valid = walk.Valid;
    target.Images = walk.Images;
}

bool TAcquiLU::ResultsAreCurrent() const
{
    return LuResults.ResultId != -1 && LuResults.ResultId == ID_Acq && ResultStepRow == StepRow;
}

LuWalk TAcquiLU::WalkView() const
{
    LuWalk walk;
    walk.id = ID_Acq;
    walk.kind = TypeAcq;
    walk.plate = {Plate.NbCapX, Plate.NbCapY, Plate.DimCapX, Plate.DimCapY};
    walk.nbImages = NbImages;
    // The stream holds one image more than NbImages. A 44 x 44 plate with 99 images needs 100 x
    // 1936 = 193600 bytes; a shorter stream is passed on as null rather than read past its end.
    const qsizetype needed = qsizetype(NbImages + 1) * Plate.NbCapX * Plate.NbCapY;
    // The view borrows this pointer, so Images must not change while the view is in use.
    walk.images = Images.size() >= needed && needed > 0 ? reinterpret_cast<const std::uint8_t*>(Images.constData())
                                                        : nullptr;
    walk.weight = Poids;
    walk.msPerImage = MsPerImage;
    walk.frequence = Frequence;
    walk.noiseThreshold = lib::gNoiseThreshold;
    walk.unitFactorPressure = lib::gUnitFactorPressure;
    walk.pressureInKpa = lib::gSettings.unitPressure == 1;
    return walk;
}

std::int32_t TAcquiLU::Calculate()
{
    if (ResultsAreCurrent())
        return 1;
    // A scratch step and a stored row may share an identifier: never serve one for the other.
    LuResults.ResultId = -1;
    ResultStepRow = StepRow;
    return LuResults.Calculate(WalkView());
}

int TAcquiLU::ExtractImage(std::span<const std::uint8_t> record, std::span<const std::uint8_t> data)
{
    std::uint8_t* slot = Image(WalkImage);
    if (!slot)
        return -1;
    // Cleared before the checks, so a rejected record leaves an empty image and not old data.
    std::memset(slot, 0, DimImage);
    if (record.size() < std::size_t(kInfoRecordSize))
        return -5;
    const int c0 = record[2], c1 = record[3], r0 = record[4], r1 = record[5];
    // Low byte first. The bounds are inclusive: columns 2..5 and rows 1..3 make 4 x 3 = 12 bytes.
    const std::size_t count = std::size_t(record[6]) | std::size_t(record[7]) << 8;
    const int w = Plate.NbCapX;
    if (c1 < c0 || r1 < r0)
        return -2;
    if (r1 >= Plate.NbCapY)
        return -3;
    if (c1 >= w)
        return -4;
    if (count > DimImage)
        return -6;
    if (count > data.size())
        return -5;
    const std::size_t expected = std::size_t(r1 - r0 + 1) * std::size_t(c1 - c0 + 1);
    // A mismatch is logged but not refused: missing cells stay 0 and surplus bytes are ignored.
    if (count != expected)
        lib::DebugOut(QStringLiteral("diff ") + QString::number(qint64(count) - qint64(expected)));
    std::size_t index = 0;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (index >= count) {
                lib::DebugOut(QStringLiteral("luExtractImage : index out of image"));
                break;
            }
            slot[c + r * w] = data[index++];
        }
    }
    return 1;
}

// Any -5 makes the whole call return -5; otherwise the last image's code decides, and other
// failures are only logged. No images at all gives -1.
int TAcquiLU::CutImages(std::span<const std::uint8_t> info, std::span<const std::uint8_t> data)
{
    int last = -1;
    bool shortBlock = false;
    std::size_t offset = 0;
    for (WalkImage = 0; WalkImage < NbImages; ++WalkImage) {
        const std::size_t at = std::size_t(WalkImage) * kInfoRecordSize;
        const auto record = at + kInfoRecordSize <= info.size() ? info.subspan(at, kInfoRecordSize)
                                                                : std::span<const std::uint8_t>{};
        const auto rest = offset <= data.size() ? data.subspan(offset) : std::span<const std::uint8_t>{};
        last = ExtractImage(record, rest);
        if (last < 0)
            lib::DebugOut(QStringLiteral(" luExtractImage ret code ") + QString::number(last));
        if (last == -5)
            shortBlock = true;
        if (record.size() == std::size_t(kInfoRecordSize))
            offset += std::size_t(record[8]) | std::size_t(record[9]) << 8 | std::size_t(record[10]) << 16
                      | std::size_t(record[11]) << 24;
    }
    if (shortBlock)
        return -5;
    return last > 0 ? 1 : -1;
}

void TAcquiLU::TurnIfStartRight()
{
    const int w = Plate.NbCapX;
    const int middle = w / 2;
    bool leftContact = false;
    for (int c = 0; c <= middle && !leftContact; ++c)
        leftContact = ColumnHasContact(0, c);
    int lastContact = -1;
    for (int c = w - 1; c >= middle && lastContact < 0; --c)
        if (ColumnHasContact(0, c))
            lastContact = c;
    // Turns only when the left half, middle column included, is empty and contact reaches beyond
    // middle + 1. With 44 columns, 0..22 must be empty and some column from 24 on touched.
    if (leftContact || lastContact <= middle + 1)
        return;
    for (int k = 0; k < StreamImageCount(); ++k)
        std::reverse(Image(k), Image(k) + DimImage);
    BuildMaxImages();
}

// `image` may equal NbImages, the extra image of the stream. An unknown step falls back to step 0,
// and -1 leaves `out` unwritten.
int TAcquiLU::ExtractStepWindow(int image, int step, std::uint8_t* out) const
{
    const TLuResults& r = LuResults;
    const std::uint8_t* source = Image(image);
    if (!source || !out || image < 0 || image > NbImages)
        return -1;
    if (step < 0 || step >= r.StepCount)
        step = 0;
    const int first = r.StepFirstCol[step], last = r.StepLastCol[step];
    const int width = last - first + 1;
    // Centres a narrow step: in a window of 60, one 10 columns wide starts 25 columns in, unless
    // the plate's left edge stops it. A step wider than the window starts at its first column and
    // loses its right end.
    const int start = std::max(width > kWindowSide ? first : first - (kWindowSide - width) / 2, 0);
    std::uint8_t window[kWindowSide * kWindowSide] = {};
    const int w = Plate.NbCapX;
    const int rows = std::min<int>(Plate.NbCapY, kWindowSide);
    // Copies up to two columns past the step's last one, within the window and the plate.
    for (int j = std::max(first - start, 0); j <= last - start + 2 && j < kWindowSide; ++j) {
        if (start + j >= w)
            break;   // columns past the plate read as empty
        for (int row = std::max<int>(r.StepFirstRow[step], 0); row <= r.StepLastRow[step] && row < rows; ++row)
            window[row * kWindowSide + j] = source[row * w + start + j];
    }
    std::memset(out, 0, kWindowSide * kWindowSide);
    // Quarter turn counter-clockwise: the window's last column becomes the first row of `out`.
    for (int row = 0; row < kWindowSide; ++row)
        for (int c = 0; c < kWindowSide; ++c)
            out[(kWindowSide - 1 - c) * kWindowSide + row] = window[row * kWindowSide + c];
    return 1;
}

} // namespace norv::walkway
