// The walkway recording on its board: configuration, the wait while the patient walks, the block
// reads, the reduction to a plate of 64 or 128 columns and the scratch step.
#include "library/walkway/acquilu.h"

#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/base/liblog.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/base/datamodule.h"
#include "library/engine/run/recorderwait.h"
#include "library/link/plate.h"
#include "library/link/walkwaytransfer.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace norv::walkway {

namespace {

namespace progress = engine::recorder::progress;
using engine::recorder::Tick;

constexpr int kStaticFrequency = 40;
constexpr int kBoardRate = 80;
constexpr int kPollMs = 50;
constexpr int kAfterWalkMs = 400;
constexpr int kStateAcquiring = 1;
constexpr int kStateHeld = 2;
// Catalogue rows of the plates a walkway recording is reduced to.
constexpr int kOrnel64Row = 10;
constexpr int kOrnel128Row = 13;
constexpr int kBoardRows = 64;

} // namespace

// Resets the recording and sends the board its parameters. The old images are dropped before the
// send, so they are gone even when it fails and -1 is returned.
int TAcquiLU::PrepareAcquisition(link::TPlate& board)
{
    ID_Acq = -1;
    Valid = 0;
    DimImage = Plate.CellCount;
    VP = 0;
    Images.clear();
    int sent = -1;
    switch (TypeAcq) {
    case engine::kAcqStatic:
    case engine::kAcqFrame:
        Frequence = kStaticFrequency;
        // These two types take a single image, whatever NbImages held before.
        NbImages = 1;
        sent = board.SetAcqParams(kStaticFrequency, kStaticFrequency, kStaticFrequency, 2);
        break;
    case engine::kAcqPosturo:
        sent = board.SetAcqParams(NbImages, kBoardRate, Frequence, 2);
        break;
    default:
        sent = board.SetAcqParams(NbImages, kBoardRate, Frequence, 1);
        if (VideoSync) {
            I1 = MsPerImage1;
            I5 = MsPerImage2;
        }
        break;
    }
    return sent < 0 ? -1 : 1;
}

// Polls the board until it has all NbImages images, the user cancels or the walk stalls. Static
// and frame recordings have no walk to wait for and return -1 at once.
int TAcquiLU::WaitForWalk(link::TPlate& board, int timeoutMs)
{
    if (TypeAcq == engine::kAcqStatic || TypeAcq == engine::kAcqFrame)
        return -1;
    progress::Show(100, 0, QString());
    const std::int64_t start = Tick();
    lib::DebugOut(QStringLiteral("nb img attendues ") + QString::number(NbImages));
    int count = 0;
    int previous = -1;
    bool impact = false;
    bool timedOut = false;
    while (count < NbImages && !lib::gCancel) {
        link::WalkStatus status;
        // A failed read leaves count as it was, so for the timeout below it looks like a poll
        // without a new image.
        if (board.ReadStatus(status) > 0) {
            count = status.images;
            progress::Label(status.state == kStateAcquiring ? QStringLiteral("Acqui") : QStringLiteral("Arret"));
            // The impact message goes out once only, at the first status that reports an image.
            if (count > 0 && !impact) {
                impact = true;
                lib::NotifyAcquisitionEvent(lib::kMsgImpact, VideoSync, 1, winmsg::Param(Tick()));
            }
            progress::Position(NbImages > 0 ? int(std::int64_t(count) * 100 / NbImages) : 0,
                               progress::Count(count, NbImages));
        }
        if (count >= NbImages)
            break;
        // The time runs from the start of the wait, but it ends the wait only if no image came
        // since the last poll. With a limit of 10000, a count stuck at 0 stops just after ten
        // seconds, while one going from 200 to 210 continues. Starting previous at -1 keeps the
        // first pass from timing out.
        if (Tick() - start > timeoutMs && count == previous) {
            timedOut = true;
            break;
        }
        previous = count;
        engine::recorder::Sleep(kPollMs);
    }
    engine::recorder::Sleep(kAfterWalkMs);
    progress::Hide();
    if (timedOut)
        // The translated text is a pattern from a file: its number is put in, never formatted by it.
        ui::messageBox(lib::Tr(QStringLiteral("Le patient doit commencer la marche avant %d sec"))
                           .replace(QStringLiteral("%d"), QString::number(int(std::nearbyint(timeoutMs / 1000.0)))),
                       QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Information);
    // Judged by the count alone, so a cancelled wait also returns -1, but without the message box.
    return count >= NbImages ? 1 : -1;
}

// Reads the finished recording in a fixed order: status, sizes, then the blocks. Valid is cleared
// first, so a failed read does not leave the earlier recording marked valid.
int TAcquiLU::ReadRecording(link::TPlate& board)
{
    Valid = 0;
    link::WalkStatus status;
    if (board.ReadStatus(status) < 0) {
        lib::DebugOut(QStringLiteral("get image -1 "));
        return -1;
    }
    // A single frame is read only once the board reports the held state; the other types do not
    // depend on the state.
    if (TypeAcq == engine::kAcqFrame && status.state != kStateHeld) {
        lib::DebugOut(QStringLiteral("get image -2 "));
        return -1;
    }
    link::WalkSizes sizes;
    if (board.ReadSizes(sizes) < 0) {
        lib::DebugOut(QStringLiteral("get image -3 "));
        return -1;
    }
    // The sizes come from the board and set the length of the buffers below, so they are checked
    // before anything is allocated. Blocks that do not fit are handed to the drain without
    // buffers.
    if (!link::WalkSizesFit(sizes.info, sizes.data, link::gWalkGeneration)) {
        lib::DebugOut(QString::asprintf("Size info %u, Size Data %u", sizes.info, sizes.data));
        link::DrainWalkwayBlocks({board.Handle, board.InfoHandle, link::gWalkGeneration, sizes.info, sizes.data, {}, {}});
        return -1;
    }
    std::vector<std::uint8_t> info(sizes.info);
    // Rounded up to whole transfer blocks, so this buffer can be longer than the announced data.
    std::vector<std::uint8_t> data(link::WalkBlockSize(sizes.data));
    DimImage = board.CellCount;
    Images.clear();
    SizeImageStream();
    if (board.LumboReadData(sizes.info, sizes.data, data, info) < 0) {
        lib::DebugOut(QStringLiteral("lumbo_Read_Data Error"));
        return -1;
    }
    // Only the bytes the board announced are data; the rounding is padding.
    const int cut = CutImages(info, std::span<const std::uint8_t>(data).first(sizes.data));
    // The code from CutImages is passed on unchanged, so callers should test for a negative result
    // rather than for -1.
    if (cut < 0)
        return cut;
    if (TypeAcq == engine::kAcqWalkway || TypeAcq == engine::kAcqPosturo) {
        BuildMaxImages();
        if (TypeAcq == engine::kAcqWalkway)
            TurnIfStartRight();
    }
    if (board.ScaleImages)
        ScaleToMax(255);
    return 1;
}

// Distance between the first and last columns with contact, looked up at index NbImages, one past
// the recorded images. Columns 10 to 30 give 20. No contact gives 0, as does a single column;
// other recording types give -1.
int TAcquiLU::LoadedSpan() const
{
    if (TypeAcq != engine::kAcqPosturo)
        return -1;
    int first = -1, last = -1;
    for (int c = 0; c < Plate.NbCapX; ++c)
        if (ColumnHasContact(NbImages, c)) {
            if (first < 0)
                first = c;
            last = c;
        }
    return first < 0 ? 0 : last - first;
}

// Cuts the same window of columns out of every image and makes each one 64 rows high. Nothing is
// changed when it returns -1.
int TAcquiLU::ReduceTo(int width, db::Table* plates)
{
    const int w = Plate.NbCapX;
    const int h = std::min<int>(Plate.NbCapY, kBoardRows);
    // One image more than NbImages is kept when the stream holds it, so the extra image after the
    // recording is narrowed with the rest.
    const int count = TypeAcq == engine::kAcqStatic ? 1 : std::min(NbImages + 1, StreamImageCount());
    if (w <= 0 || count <= 0)
        return -1;
    int first = 0;
    while (first < w && !ColumnHasContact(count - 1, first))
        ++first;
    // The window starts one column before the first contact in the last kept image and moves left
    // if it would pass the edge. On 256 columns with width 64, contact at 100 starts it at 99, and
    // contact at 230 starts it at 192.
    int start = std::max(first - 1, 0);
    if (start + width > w)
        start = std::max(w - width, 0);
    // Filled with zeros, so rows past the plate's height and columns past its width read as empty.
    QByteArray reduced(qsizetype(count) * kBoardRows * width, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(reduced.data());
    for (int k = 0; k < count; ++k) {
        const std::uint8_t* image = Image(k);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < width && start + c < w; ++c)
                out[(std::size_t(k) * kBoardRows + r) * width + c] = image[r * w + start + c];
    }
    // Image(k) reads from Images, so the new buffer replaces it only after the last copy. The
    // plate is narrowed after that, because the copy needs the old width.
    Images = std::move(reduced);
    UseNarrowModel(width, plates);
    return 1;
}

void TAcquiLU::UseNarrowModel(int width, db::Table* plates)
{
    // A catalogue without that model keeps the walkway's own, narrowed.
    Plate.CellCount = std::uint16_t(width * kBoardRows);
    const int row = width == 128 ? kOrnel128Row : kOrnel64Row;
    // A model that loads but has a different number of cells gets its columns and rows
    // overwritten, since they must match the images already cut: 128 columns need 8192 cells.
    if (!plates || !Plate.LoadById(row, *plates) || Plate.NbCapX * Plate.NbCapY != width * kBoardRows) {
        Plate.NbCapX = std::uint16_t(width);
        Plate.NbCapY = kBoardRows;
    }
    // Computed again because loading a model may have changed it; DimImage must equal the bytes of
    // one reduced image.
    Plate.CellCount = std::uint16_t(Plate.NbCapX * Plate.NbCapY);
    DimImage = Plate.CellCount;
}

std::int32_t TAcquiLU::SaveToTmpStep(db::Table& steps)
{
    return SaveStepToTable(steps);
}

} // namespace norv::walkway
