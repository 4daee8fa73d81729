// A posturology sequence on the pressure plate: read for the sequence's duration at its pace, or
// recorded in a radio board's memory at the platform rate, then thinned to the images asked for.
#include "recorders.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "recorderwait.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/plate.h"
#include "library/link/pump.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace norv::engine {

namespace {

using namespace recorder;

constexpr int kPumpEveryImages = 50;

int ScansPerImage()
{
    return lib::gParamPos ? lib::gParamPos->rules().factor : lib::gSettings.scanFact;
}

} // namespace

int AcqPosturoPlate(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs, int perRead)
{
    const int n = imageCount;
    const int cells = plate.CellCount;
    if (n <= 0 || cells <= 0 || durationMs <= 0 || a.StreamImageCount() < n)
        return kRecorderNoMemory;
    perRead = std::max(perRead, 1);
    const int scans = ScansPerImage();
    int pause = int(std::nearbyint(double(durationMs) / n));
    if (scans > 1 && pause > 0)
        --pause;
    const int capacity =
        int(std::clamp<std::int64_t>(std::int64_t(durationMs) * plate.MaxFrequency / 1000, 1, 1 << 20));
    std::vector<std::uint8_t> buffer;
    try {
        buffer.assign(std::size_t(capacity) * std::size_t(cells), 0);
    } catch (const std::bad_alloc&) {
        ShowNoMemory();
        return kRecorderNoMemory;
    }

    lib::NotifyAcquisitionEvent(lib::kMsgStartRecording, a.VideoSync, 1);
    lib::NotifyAcquisitionEvent(lib::kMsgImpact, a.VideoSync, 1, winmsg::Param(Tick() & 0x7FFFFFFF));
    for (int i = 0; i < lib::gSettings.nbInit; ++i)
        plate.TriggerScan();
    plate.ReadTimeout = lib::gSettings.readDrawTimeout;
    progress::Show(n, 0, progress::Count(1, n));

    const bool driver = plate.PacedByReads();
    // Driver boards combine their readings into consecutive images; the others average them.
    const int readCount = driver ? perRead : scans;
    const std::int64_t t0 = Tick();
    int h = 0;
    int failed = 0;
    bool silent = false;
    for (;;) {
        const std::int64_t elapsed = Tick() - t0;
        if (elapsed >= durationMs)
            break;
        if (h + (driver ? perRead : 1) <= capacity) {
            const int r = plate.ReadImage(buffer.data() + std::size_t(h) * cells, readCount);
            failed = r > 0 ? 0 : failed + 1;
            h += perRead;
            // A driver board that answers no read makes no sequence: empty images are no
            // recording. Boards that send frames unasked may have none yet: they are not counted.
            if (driver && failed > kMaxFailedReads) {
                silent = true;
                break;
            }
        }
        const int position = int(std::nearbyint(double(n) * double(elapsed) / durationMs));
        progress::Position(position, progress::Count(position, n));
        if ((h / perRead) % kPumpEveryImages == 0)
            link::PumpPending();
        if (lib::gCancel)
            break;
        if (!driver)
            WaitUntil(Tick() + std::max(pause, 0));
    }
    lib::NotifyAcquisitionEvent(lib::kMsgStopRecording, a.VideoSync);
    if (silent) {
        lib::LogLine("AcqPosturoPlate : la plaque ne répond plus");
        return kRecorderBoardSilent;
    }

    const double step = driver ? double(h) / n : double(perRead);
    for (int t = 0; t < n; ++t) {
        const int k = int(std::nearbyint(t * step));
        if (k < h && k < capacity)
            std::memcpy(a.Image(t), buffer.data() + std::size_t(k) * cells, cells);
    }
    return 1;
}

namespace {

constexpr int kLoadCellBytes = 6;
constexpr int kCoupledSampleBytes = 32;
constexpr int kCoupledBoardFrequency = 20;

// Kind 4: the images at the board's rate, one sample per image kept (the plate's three centres of
// pressure and the platform's pair), then a few images kept for display.
void KeepCoupled(TAcqui& a, const std::vector<std::uint8_t>& loadCells, int n, int recorded, int ratio)
{
    const int cells = a.DimImage;
    a.Images = a.RawImages.left(qsizetype(recorded) * cells);
    a.Images.append(QByteArray(cells, '\0'));
    a.NbImages = std::uint16_t(std::min(recorded, 0xFFFF));
    a.ScaleToMax(255);
    a.BuildMaxImages();
    CalcResults(a);
    const QByteArray pairs = CoupledHooks::LoadCellPairs ? CoupledHooks::LoadCellPairs(loadCells.data(), recorded)
                                                          : QByteArray();
    const auto* xy = reinterpret_cast<const float*>(pairs.constData());
    const int pairCount = int(pairs.size() / qsizetype(2 * sizeof(float)));
    a.PostSamples = QByteArray(qsizetype(n) * kCoupledSampleBytes, '\0');
    int j = 0;
    for (int i = 0; i < recorded && j < n && i < int(a.Results.size()); i += ratio, ++j) {
        const TResults& r = a.Results[std::size_t(i)];
        const float sample[8] = {r.CoP.Column,      r.CoP.Row,      r.CoPLeft.Column, r.CoPLeft.Row,
                                 r.CoPRight.Column, r.CoPRight.Row, i < pairCount ? xy[2 * i] : 0.0f,
                                 i < pairCount ? xy[2 * i + 1] : 0.0f};
        std::memcpy(a.PostSamples.data() + qsizetype(j) * kCoupledSampleBytes, sample, sizeof sample);
    }
    for (int i = std::max(0, j - 3); i < j; ++i) {
        float xyLast[2];
        std::memcpy(xyLast, a.PostSamples.constData() + qsizetype(i) * kCoupledSampleBytes + 24, sizeof xyLast);
        lib::DebugOut(QString::asprintf("%d: %3.1f / %3.1f", i, double(xyLast[0]), double(xyLast[1])));
    }
    // Five images a second of what the board recorded, as every coupled capture keeps: counted
    // in samples, its duration then reads right (once n images, twice to four times too long).
    const int step = std::max(1, a.Frequence / 5);
    a.Frequence /= ratio;
    a.NbImages = std::uint16_t(std::max(1, recorded / step));
    a.Images = QByteArray(qsizetype(a.NbImages + 1) * cells, '\0');
    // Past the recorded images the last one is kept.
    for (int i = 0; i < a.NbImages && recorded > 0; ++i)
        std::memcpy(a.Image(i), a.RawImages.constData() + qsizetype(std::min(i * step, recorded - 1)) * cells, cells);
}

} // namespace

int AcqPosturoBxen(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs)
{
    const int n = imageCount;
    const int cells = plate.CellCount;
    if (n <= 0 || cells <= 0)
        return kRecorderNoMemory;
    const bool coupled = a.TypeAcq == kAcqCoupled;
    // Coupled, the board records its load cells at 20 Hz at least; otherwise at the platform's
    // rate. Every k-th image is kept.
    int k = 1;
    if (coupled) {
        if (a.Frequence > 0 && a.Frequence < kCoupledBoardFrequency) {
            k = kCoupledBoardFrequency / a.Frequence;
            a.Frequence = kCoupledBoardFrequency;
        }
    } else {
        k = a.Frequence > 0 ? std::max(1, lib::gSettings.posFreq / a.Frequence) : 1;
        a.Frequence = lib::gSettings.posFreq;
    }
    const int recorded = k * n;
    std::vector<std::uint8_t> loadCells(coupled ? std::size_t(recorded) * kLoadCellBytes : 0);
    a.RawImages.fill(0, qsizetype(recorded) * cells);
    a.WalkImage = 0;
    if (lib::gProgress)
        lib::gProgress->SetBar(durationMs / 1000, 0, QStringLiteral("0 sec"));

    const int r = AcqMonoDynBxen(a, plate, recorded, reinterpret_cast<std::uint8_t*>(a.RawImages.data()), false, true,
                                 coupled ? loadCells.data() : nullptr);
    if (r == kFootDone) {
        lib::DebugOut(QString("thenbimg %1").arg(n));
        if (coupled) {
            KeepCoupled(a, loadCells, n, recorded, k);
        } else {
            for (int i = 0; i < n && a.Image(i); ++i)
                std::memcpy(a.Image(i), a.RawImages.constData() + std::size_t(i) * k * cells, cells);
            a.Frequence /= k;
        }
        lib::DebugOut(QString::asprintf("nbImg %d - ratio Podo %d - freq %d", n, k, a.Frequence));
    }
    a.RawImages.resize(qsizetype(2) * cells);
    return r == kFootDone ? 1 : r;
}

} // namespace norv::engine
