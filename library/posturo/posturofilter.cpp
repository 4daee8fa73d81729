/*
 * Applies a 21-tap filter to the x/y pairs of a series, rewriting them in place. The coefficients
 * are stored as halves and mirrored once into full tables, from which FilterCoefficients returns a
 * pointer for an exact kind and frequency. FilterSeries copies the pairs out, computes weighted
 * sums of earlier samples and writes the results back through the sample layout.
 */
#include "posturofilter.h"

#include <array>
#include <vector>

namespace norv::posturo {

namespace {

using Half = std::array<double, 11>;

struct FilterTable {
    int kind;
    int frequency;
    Half half; // c0..c10; the taps are symmetric about c10
};

constexpr FilterTable kTables[] = {
    {1, 5, {-0.0007771294356, -0.002232373409, 0.000234567151, 0.009736124745, 0.01302470093, -0.01199657368,
            -0.05082006195, -0.03187856368, 0.1005797115, 0.2863428354, 0.3755112078}},
    {1, 10, {-0.0017705027, -0.0104071251, -0.0156699635, -0.0188300768, -0.0117695186, 0.0096527597, 0.0461920359,
             0.0927984423, 0.1394222439, 0.1740069425, 0.1867846054}},
    {1, 20, {-0.0172897672, 0.0203801415, 0.0243260173, 0.0330365383, 0.0441375438, 0.0560982871, 0.0678431638,
             0.0782225862, 0.0864163444, 0.0916254196, 0.0934316721}},
    {1, 40, {0.0946113383, 0.0261636212, 0.0291570849, 0.0320849216, 0.0346782624, 0.0371837079, 0.039298723,
             0.0408042268, 0.0420278959, 0.0427943966, 0.0429019728}},
    {2, 5, {0.0693636836, 0.0004165673737, -0.007429500324, -0.02004288362, -0.03658773986, -0.05546866588,
            -0.07493865237, -0.09280989732, -0.1072831948, -0.1167295566, 0.8800353321}},
    {2, 10, {0.1956417137, -0.1220341421, -0.09638298724, -0.07972494584, -0.07029374813, -0.06439064408,
             -0.06129030026, -0.06009744868, -0.05929496406, -0.0590123819, 0.9409552263}},
    {2, 20, {0.004237413, -0.3076979686, -0.0256255075, -0.0223250235, -0.0231048117, -0.0234561579, -0.023686123,
             -0.0241669475, -0.0244871527, -0.024564939, 0.9753495098}},
    {2, 40, {-0.4159614318, -0.0084339295, -0.0083563057, -0.0085008173, -0.0083850988, -0.0085094124,
             -0.0083680288, -0.0084489759, -0.0082562042, -0.0081548705, 0.9918586327}},
};

struct FullTables {
    std::array<std::array<double, kFilterTaps>, std::size(kTables)> taps{};
    // Mirrors each half, so taps 3 and 17 both get c3; for k = 10 both indexes name the centre
    // tap.
    FullTables()
    {
        for (std::size_t t = 0; t < std::size(kTables); ++t)
            for (int k = 0; k <= 10; ++k)
                taps[t][std::size_t(k)] = taps[t][std::size_t(20 - k)] = kTables[t].half[std::size_t(k)];
    }
};

// The pointers handed out by FilterCoefficients point into this object, which lives until the
// program ends.
const FullTables kFull;

} // namespace

const double* FilterCoefficients(int kind, int frequency)
{
    for (std::size_t t = 0; t < std::size(kTables); ++t)
        if (kTables[t].kind == kind && kTables[t].frequency == frequency)
            return kFull.taps[t].data();
    return nullptr;
}

bool FilterSeries(QByteArray& series, const SampleLayout& layout, int kind, int frequency)
{
    // Looked up before anything is written, so a missing table leaves the series as it was.
    const double* c = FilterCoefficients(kind, frequency);
    if (!c)
        return false;
    const qsizetype n = layout.SampleCount(series);
    // The sums need unfiltered samples, but the results go into the same buffer, hence the copies.
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        ReadPair(series, layout, i, &x[std::size_t(i)], &y[std::size_t(i)]);
    for (qsizetype i = 0; i < n; ++i) {
        float ox = 0, oy = 0;
        // The first 21 samples lack a full history. The low-pass hands them through unchanged,
        // while the high-pass writes 0.
        if (i >= kFilterTaps) {
            double sx = 0, sy = 0;
            // Covers samples i - 21 to i - 1, so i = 21 uses samples 0 to 20. The centre tap falls
            // on sample i - 11, which delays the output by 11 samples. The sum runs in double and
            // is rounded to float once.
            for (int k = 0; k < kFilterTaps; ++k) {
                sx += c[k] * x[std::size_t(i - kFilterTaps + k)];
                sy += c[k] * y[std::size_t(i - kFilterTaps + k)];
            }
            ox = float(sx);
            oy = float(sy);
        } else if (kind == kFilterLowPass) {
            ox = x[std::size_t(i)];
            oy = y[std::size_t(i)];
        }
        // Only the pair is replaced; other values in the sample keep their bytes.
        WritePair(series, layout, i, ox, oy);
    }
    return true;
}

} // namespace norv::posturo
