/*
 * Answers questions about one walk by making it the current recording, analysing a copy in
 * gAcquiLU and reading that copy's LuResults. Summary, StartEndImages, ResultItems and ConvertTenD
 * go through PrepareWalk, which runs the analysis again on each call. StepCop takes no identifier:
 * it reads whatever walk gAcquiLU already holds, so something must have filled it before.
 * ConvertTenD also writes, cutting two steps out of the walk into a new 64 x 64 recording and
 * saving it.
 */
#include "library/walkway/walkqueries.h"

#include "library/walkway/acquilu.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/liblog.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/storage.h"

#include <algorithm>

namespace norv::walkway {

namespace {

constexpr int kTenDSide = 64;
constexpr int kTenDPlateRow = 10;

bool StepFound(const TLuResults& r, std::int32_t step) { return step >= 0 && step < r.StepCount; }

// Step `step`'s images from its first on, 64 x 64 around its columns, into images
// [first, first + count) of `out`.
void CopyStep(const TAcquiLU& walk, int step, int firstColumn, engine::TAcqui& out, int first, int count)
{
    const TLuResults& r = walk.LuResults;
    const int w = walk.Plate.NbCapX;
    const int h = walk.Plate.NbCapY;
    const int firstRow = std::max(r.StepFirstRow[step], 0);
    // Rows keep their plate position, unlike columns, so a step's rows from 64 on are cut off.
    const int lastRow = std::min({r.StepLastRow[step], h - 1, kTenDSide - 1});
    for (int k = 0; k < count; ++k) {
        const int source = r.StepFirstImage[step] + k;
        // `count` is the longer step's length, so a shorter step runs out of images here and its
        // remaining target images are not written.
        if (source < 0 || source > r.StepEndImage[step] || source >= walk.NbImages)
            continue;
        const std::uint8_t* image = walk.Image(source);
        std::uint8_t* target = out.Image(first + k);
        if (!image || !target)
            continue;
        for (int row = firstRow; row <= lastRow; ++row)
            for (int j = 0; j < kTenDSide && firstColumn + j < w; ++j)
                target[row * kTenDSide + j] = image[row * w + firstColumn + j];
    }
}

int WindowStart(const TLuResults& r, int step)
{
    // Centres a narrow step in the window: columns 30 to 49 span 20, (64 - 20) / 2 = 22, so the
    // window starts at column 8. A step wider than 64 starts at its own first column and loses its
    // right edge. The clamp to 0 matters because CopyStep does not check for a negative column.
    const int span = r.StepLastCol[step] - r.StepFirstCol[step] + 1;
    return std::max(span > kTenDSide ? r.StepFirstCol[step] : r.StepFirstCol[step] - (kTenDSide - span) / 2, 0);
}

} // namespace

int PrepareWalk(std::int32_t id)
{
    if (!engine::gAcqui)
        return -1;
    engine::TAcqui& current = *engine::gAcqui;
    // A scratch step that carries the same number is another recording.
    if (current.ID_Acq != id || current.StepRow || !current.Valid)
        if (engine::LoadRecording(current, id) < 0)
            return -1;
    if (!gAcquiLU)
        gAcquiLU = std::make_unique<TAcquiLU>();
    gAcquiLU->AssignAcqui(current);
    gAcquiLU->Calculate();
    return 1;
}

int Summary(std::int32_t id, std::uint8_t* firstFoot, std::int32_t* stepCount)
{
    if (PrepareWalk(id) < 0)
        return -1;
    if (firstFoot)
        *firstFoot = gAcquiLU->LuResults.FirstFoot;
    if (stepCount)
        *stepCount = gAcquiLU->LuResults.StepCount;
    return 1;
}

int StartEndImages(std::int32_t id, std::vector<std::int32_t>& starts, std::vector<std::int32_t>& ends)
{
    if (PrepareWalk(id) < 0)
        return -1;
    const TLuResults& r = gAcquiLU->LuResults;
    int images = 0;
    // Both vectors are appended to, not cleared. Images shared by two steps count twice in the
    // sum: steps 10 to 40 and 35 to 70 give 30 + 35 = 65.
    for (int s = 0; s < r.StepCount; ++s) {
        starts.push_back(r.StepFirstImage[s]);
        ends.push_back(r.StepEndImage[s]);
        images += r.StepEndImage[s] - r.StepFirstImage[s];
    }
    return images;
}

int ResultItems(std::int32_t id, std::int32_t code, std::int32_t step, LuItems& items)
{
    if (PrepareWalk(id) < 0)
        return -1;
    return gAcquiLU->LuResults.ResultList(code, step, items);
}

int StepCop(int image, std::int32_t step, float* x, float* y)
{
    if (!gAcquiLU)
        return -1;
    TAcquiLU& walk = *gAcquiLU;
    // With no current recording the identifier is -1, which forces a new analysis, as does a
    // result left over from another recording.
    const std::int32_t currentId = engine::gAcqui ? engine::gAcqui->ID_Acq : -1;
    if (walk.LuResults.ResultId == -1 || walk.LuResults.ResultId != currentId)
        walk.Calculate();
    const TLuResults& r = walk.LuResults;
    // Only the low 16 bits count, so -1 becomes 65535 and meets the range tests below instead of a
    // negative index.
    image &= 0xFFFF;
    if (image > walk.NbImages) {
        lib::DebugOut(QStringLiteral("numImg > nbImages"));
        return -1;
    }
    if (std::size_t(image) >= r.ImageResults.size()) {
        lib::DebugOut(QStringLiteral("GetCgCoord nb res < nb img"));
        return -1;
    }
    if (!StepFound(r, step))
        return -2;
    const auto& cop = r.ImageResults[std::size_t(image)].Cop[std::size_t(step)];
    if (!cop.Valid)
        return -3;
    if (x)
        *x = float(walk.Plate.ColToCm(cop.X) * lib::gUnitFactorLength * 10);
    if (y)
        *y = float(walk.Plate.RowToCm(cop.Y) * lib::gUnitFactorLength * 10);
    return 1;
}

int ConvertTenD(std::int32_t id, std::int32_t stepA, std::int32_t stepB)
{
    if (PrepareWalk(id) < 0 || !lib::gMain)
        return -1;
    const TAcquiLU& walk = *gAcquiLU;
    const TLuResults& r = walk.LuResults;
    // In a walk of a single step, stepB is ignored and may hold anything.
    if (!StepFound(r, stepA) || (r.StepCount > 1 && !StepFound(r, stepB)))
        return -2;
    if (r.StepCount > 1 && r.FootOfStep(stepA) == r.FootOfStep(stepB)) {
        lib::DebugOut(QStringLiteral("ConvertTenD : deux pas du même pied"));
        return -2;
    }
    const bool aIsLeft = r.FootOfStep(stepA) == kFootLeft;
    const int left = r.StepCount > 1 && !aIsLeft ? stepB : stepA;
    const int right = left == stepA ? stepB : stepA;
    const int la = std::max(r.StepEndImage[stepA] - r.StepFirstImage[stepA], 0);
    const int lb = r.StepCount > 1 ? std::max(r.StepEndImage[stepB] - r.StepFirstImage[stepB], 0) : 0;
    // Both halves get the longer step's length, left foot first: lengths 30 and 35 make 70 images,
    // left from 0 and right from 35. The total must fit the 16-bit NbImages.
    const int half = std::max(la, lb);
    if (half < 1 || 2 * half > 0xFFFF)
        return -2;

    engine::TAcqui out;
    out.TypeAcq = engine::kAcqDynamic;
    // A catalogue without the 64 x 64 model: one module of the walkway itself.
    out.Plate.CellCount = kTenDSide * kTenDSide;
    if (!out.Plate.LoadById(kTenDPlateRow, lib::gMain->TPla)
        && !out.Plate.LoadById(walk.Plate.PlateType, lib::gMain->TPla))
        return -1;
    // CopyStep writes rows 64 cells apart, so a model with another cell count cannot be filled.
    if (out.Plate.NbCapX * out.Plate.NbCapY != kTenDSide * kTenDSide)
        return -1;
    out.DimImage = kTenDSide * kTenDSide;
    out.Poids = walk.Poids;
    out.Frequence = walk.Frequence;
    out.MsPerImage = walk.MsPerImage;
    out.NbImages = std::uint16_t(2 * half);
    out.SizeImageStream();
    CopyStep(walk, left, WindowStart(r, left), out, 0, half);
    // With one step, the second half repeats the same images from plate column 64 on.
    if (r.StepCount < 2)
        CopyStep(walk, left, kTenDSide, out, half, half);
    else
        CopyStep(walk, right, WindowStart(r, right), out, half, half);
    out.BuildMaxImages();
    out.Valid = 1;
    return out.SaveToTable(lib::gMain->TAcq);
}

} // namespace norv::walkway
