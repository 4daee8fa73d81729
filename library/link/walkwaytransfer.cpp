#include "walkwaytransfer.h"

#include "plate.h"
#include "pump.h"
#include "transferwait.h"
#include "library/base/liblog.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace norv::link {

namespace {

constexpr int kProgressPollMs = 20;
const char* const kWalkStep = "Lecture de la marche enregistrée par le tapis…";

int limitIndex(int generation) { return generation == 2 ? 1 : 0; }

void drain(const DriverHandle& pipe, int reads, int piece)
{
    if (!pipe || reads <= 0)
        return;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(piece));
    for (int i = 0; i < reads; ++i)
        pipe->read(scratch, kWalkReadTimeoutMs);
}

// Reads `out` whole from the pipe in pieces; a read that brings nothing is a failed pass. The
// bytes gathered; `last` gets the count of the last read.
std::size_t readPieces(const DriverHandle& pipe, std::span<std::uint8_t> out, int piece,
                       std::atomic<std::int64_t>& received, int& last)
{
    std::size_t gathered = 0;
    int failed = 0;
    last = 0;
    while (gathered < out.size() && failed < kWalkFailedPasses) {
        const std::size_t n = std::min<std::size_t>(std::size_t(piece), out.size() - gathered);
        const PipeRead read = pipe ? pipe->read(out.subspan(gathered, n), kWalkReadTimeoutMs) : PipeRead{};
        last = read.status == PipeRead::Status::Done ? read.bytes : 0;
        if (last <= 0) {
            ++failed;
            continue;
        }
        gathered += std::size_t(last);
        received += last;
    }
    return gathered;
}

} // namespace

std::int64_t WalkTransferBytes(const WalkwayBlocks& b)
{
    return std::int64_t(WalkBlockSize(b.infoSize)) + std::int64_t(WalkBlockSize(b.dataSize));
}

int ReadWalkwayBlocks(const WalkwayBlocks& b, std::atomic<std::int64_t>& received)
{
    const int gen = limitIndex(b.generation);
    const std::uint32_t infoBytes = WalkBlockSize(b.infoSize);
    const std::uint32_t dataBytes = WalkBlockSize(b.dataSize);

    // The info block comes into the library's buffer, and its bytes then go to the caller's.
    if (infoBytes > kWalkInfoLimit[gen] || b.info.size() < b.infoSize) {
        lib::DebugOut(QString("lumbo_Read_Data : buffer info trop petit %1").arg(infoBytes));
        DrainWalkwayBlocks(b);
        return -1;
    }
    std::vector<std::uint8_t> info(infoBytes);
    int last = 0;
    const std::size_t gathered = readPieces(b.infoPipe, info, kWalkInfoPiece, received, last);
    if (gathered < info.size()) {
        lib::DebugOut(QString::asprintf("lumbo_Read_Data error:Read Info. iRecept %d. index %d", last, int(gathered)));
        drain(b.dataPipe, 1, kWalkDataPiece);
        return -1;
    }
    std::memcpy(b.info.data(), info.data(), b.infoSize);

    // The data block goes straight into the caller's buffer, rounded size and all.
    if (dataBytes > kWalkDataLimit[gen] || b.data.size() < dataBytes) {
        lib::DebugOut("lumbo_Read_Data : buffer trop petit");
        drain(b.dataPipe, int(std::min(dataBytes, kWalkDataLimit[gen]) / kWalkDataPiece) + 1, kWalkDataPiece);
        return -1;
    }
    if (readPieces(b.dataPipe, b.data.first(dataBytes), kWalkDataPiece, received, last) < dataBytes) {
        lib::DebugOut("lumbo_Read_Data : error read block data");
        return -1;
    }
    if (b.infoSize > 50)
        lib::DebugOut(QString("Lumbo_Read_Data : Info %1 Data %2").arg(b.infoSize).arg(b.dataSize));
    return 1;
}

void DrainWalkwayBlocks(const WalkwayBlocks& b)
{
    // The board never holds more than its memory, whatever size it announced.
    const int gen = limitIndex(b.generation);
    drain(b.infoPipe, int(std::min(WalkBlockSize(b.infoSize), kWalkInfoLimit[gen]) / kWalkInfoPiece) + 1, kWalkInfoPiece);
    drain(b.dataPipe, int(std::min(WalkBlockSize(b.dataSize), kWalkDataLimit[gen]) / kWalkDataPiece) + 1, kWalkDataPiece);
}

int TPlate::LumboReadData(std::uint32_t infoSize, std::uint32_t dataSize, std::span<std::uint8_t> data,
                          std::span<std::uint8_t> info, const TransferControl& control)
{
    const WalkwayBlocks blocks{Handle, InfoHandle, gWalkGeneration, infoSize, dataSize, data, info};
    std::atomic<std::int64_t> received{0};
    if (!OnGuiThread())
        return ReadWalkwayBlocks(blocks, received);

    // Tens of megabytes: the pipes are read on a worker while this thread keeps the host's
    // messages flowing and shows how far the transfer is.
    TransferReporter reporter(control);
    const std::int64_t total = WalkTransferBytes(blocks);
    std::atomic<bool> finished{false};
    int result = -1;
    // Joined however this function is left, before what it uses goes.
    std::jthread worker([&] {
        result = ReadWalkwayBlocks(blocks, received);
        finished = true;
    });
    reporter.report(kWalkStep, 0, total);
    while (!PumpUntil([&] { return finished.load(); }, kProgressPollMs * 5, kProgressPollMs))
        reporter.report(kWalkStep, received, total);
    worker.join();
    reporter.report(kWalkStep, received, total);
    return result;
}

} // namespace norv::link
