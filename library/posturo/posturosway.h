#pragma once
// The centre-of-gravity estimate of a platform series (inverted-pendulum model): the centre of
// pressure, smoothed block by block through the pendulum's equation, written where the series
// holds its platform pair.
#include <QByteArray>

namespace norv::posturo {

// Layout of a posturology sample: `Channels` pairs of 32-bit floats, the platform pair at float
// `Header` of the sample.
struct SampleLayout {
    int Channels = 1;
    int Header = 0;
    qsizetype SampleBytes() const { return qsizetype(Channels) * 8; }
    qsizetype SampleCount(const QByteArray& series) const
    {
        return Channels > 0 ? series.size() / SampleBytes() : 0;
    }
    qsizetype PairOffset(qsizetype sample) const { return (sample * 2 * Channels + Header) * 4; }
};

// Reads and writes the platform pair of sample i (little-endian floats).
void ReadPair(const QByteArray& series, const SampleLayout& layout, qsizetype i, float* x, float* y);
void WritePair(QByteArray& series, const SampleLayout& layout, qsizetype i, float x, float y);

// Fills the platform pairs of `curves` (sized like `series`, other values left as they are) with
// the estimate for a patient `height` metres tall sampled at `frequency` Hz. Series of at most
// 6 x frequency samples (its first and last 3 s are held) get no estimate: false, nothing written.
bool CalcSway(const QByteArray& series, QByteArray& curves, const SampleLayout& layout, double height, int frequency);

} // namespace norv::posturo
