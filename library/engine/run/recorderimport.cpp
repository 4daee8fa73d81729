// The sampling threads' buffers copied into the recording after their Stop: the coupled thread's
// images with one sample per image (the plate's three centres of pressure and the platform's
// pair), thinned to five images a second; the platform-alone thread's pairs.
#include "recorders.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/forms/libforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

// Six floats for the plate's three column and row pairs, then two for the platform's pair.
constexpr int kCoupledSampleFloats = 8;
constexpr int kStoredImagesPerSecond = 5;

// `at` is a byte offset, and the caller must have sized `out` beforehand, as nothing is checked
// here.
void PutFloats(QByteArray& out, qsizetype at, const float* values, int count)
{
    std::memcpy(out.data() + at, values, std::size_t(count) * sizeof(float));
}

} // namespace

// Works in two passes: results are first computed on every image to fill the samples, then the
// images alone are thinned and their results computed again.
int ImportCoupledData(TAcqui& a)
{
    const lib::TAcqCouplageBase* thread = lib::gAcqCouplage.get();
    if (!thread || a.DimImage == 0)
        return 1;
    const int dim = a.DimImage;
    // Bounded by the whole images present in the stream, so a partial last image is left out.
    const int taken = std::clamp<int>(int(thread->ImageCount), 0, int(thread->ImageStream.size() / dim));
    a.TypeAcq = kAcqCoupled;
    a.NbImages = std::uint16_t(taken);
    a.Images = thread->ImageStream.left(qsizetype(taken) * dim);
    // One blank image follows the counted ones; the thinned set below keeps the same layout.
    a.Images.append(QByteArray(dim, '\0'));
    a.ScaleToMax(255);
    a.BuildMaxImages();
    CalcResults(a);

    const int expected = int(std::nearbyint(thread->Duration * 0.001 * thread->Frequency));
    const qsizetype sampleBytes = kCoupledSampleFloats * sizeof(float);
    // Sized for the longer of the planned and the taken count; samples never reached stay zero.
    a.PostSamples = QByteArray(qsizetype(std::max(expected, taken)) * sampleBytes, '\0');
    const auto* pairs = reinterpret_cast<const float*>(thread->SampleStream.constData());
    const int pairCount = int(thread->SampleStream.size() / (2 * sizeof(float)));
    for (int i = 0; i < taken && i < int(a.Results.size()); ++i) {
        const TResults& r = a.Results[std::size_t(i)];
        float sample[kCoupledSampleFloats] = {r.CoP.Column,      r.CoP.Row,      r.CoPLeft.Column,
                                              r.CoPLeft.Row,  r.CoPRight.Column, r.CoPRight.Row,
                                              0.0f,                0.0f};
        // When the platform gave fewer pairs than there are images, the remaining samples keep 0
        // for it.
        if (i < pairCount) {
            sample[6] = pairs[2 * i];
            sample[7] = pairs[2 * i + 1];
        }
        PutFloats(a.PostSamples, i * sampleBytes, sample, kCoupledSampleFloats);
    }

    // At 20 Hz every 4th image is kept, so 103 images leave 25 (0, 4, ... 96). Below 10 Hz the
    // division gives at most 1 and the first pass stands.
    const int every = std::max(1, thread->Frequency / kStoredImagesPerSecond);
    a.NbImages = std::uint16_t(taken / every);
    if (every == 1)
        return 1;
    QByteArray kept;
    kept.reserve(qsizetype(a.NbImages + 1) * dim);
    // Taken from the thread's stream, since a.Images has already been through ScaleToMax.
    for (int i = 0; i < a.NbImages; ++i)
        kept.append(thread->ImageStream.constData() + qsizetype(i) * every * dim, dim);
    kept.append(QByteArray(dim, '\0'));
    a.Images = kept;
    a.ScaleToMax(255);
    a.BuildMaxImages();
    CalcResults(a);
    return 1;
}

int ImportPosturoData(TAcqui& a)
{
    const lib::TAcqPosturoBase* thread = lib::gAcqPosturo.get();
    if (!thread)
        return 1;
    const int expected = int(std::nearbyint(thread->Duration * 0.001 * thread->Frequency));
    const qsizetype pairBytes = 2 * sizeof(float);
    a.PostSamples = QByteArray(qsizetype(std::max(expected, 0)) * pairBytes, '\0');
    // The smallest of three sizes, so that neither buffer is overrun: with 600 pairs planned and
    // 590 available and streamed, 4720 bytes are copied and the last 10 pairs stay zero.
    const qsizetype copied = std::min({qsizetype(std::max(int(thread->Available), 0)) * pairBytes, a.PostSamples.size(),
                                       thread->SampleStream.size()});
    std::memcpy(a.PostSamples.data(), thread->SampleStream.constData(), std::size_t(copied));
    return 1;
}

} // namespace norv::engine
