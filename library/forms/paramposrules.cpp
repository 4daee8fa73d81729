#include "paramposrules.h"

#include "library/base/datamodule.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"

#include <cmath>

namespace norv::lib {

namespace {
// The rate the run records at: the settings' frequency averaged by the factor, halves to even.
int AveragedRate(int frequency, int factor)
{
    return factor != 0 ? int(std::nearbyint(double(frequency) / factor)) : 0;
}

// An edit whose empty text stands for a setting; `valid` is false for text that is no integer.
int readOrDefault(const QString& text, int def, bool* valid)
{
    if (text.isEmpty()) {
        *valid = true;
        return def;
    }
    const TypedInteger v = ReadTypedInteger(text);
    *valid = v.plain;
    return v.plain ? v.value : 0;
}
} // namespace

ParamPosRules::Texts ParamPosRules::Create(const PlateFacts& plate, LibrarySettings& s)
{
    layout = Layout{};
    duration = int(std::nearbyint(s.posDuration));
    maxImages = s.posNbImgMax;
    if (plate.plateType == link::kTypeBxen15 && s.posFreq > 40)
        s.posFreq = 40;
    frequency = s.posFreq;
    Texts t{QString::number(frequency), QString::number(duration), QString::number(s.scanFact)};
    if (plate.plateType == link::kTypeLumbra) {
        layout.walkway = true;
        t.factor = QStringLiteral("1");
        maxImages = plate.largeMemory ? 4072 : 2036;
        layout.showMaxImages = true;
        layout.maxImagesLabel = Tr(QStringLiteral("Nb max Images :")) + QString::number(maxImages);
    } else if (plate.plateType == link::kTypeBxen15) {
        layout.stepButtons = true;
    }
    Recalc(t, s);
    return t;
}

void ParamPosRules::Recalc(const Texts& t, LibrarySettings& s)
{
    bool freqValid = false, factorValid = false;
    frequency = readOrDefault(t.frequency, s.posFreq, &freqValid);
    duration = ReadDuration(t.duration).value;
    factor = readOrDefault(t.factor, s.scanFact, &factorValid);
    if (factor != 0 && freqValid && factorValid)
        s.posFreq = frequency;
    // The images at the rate the run keeps, so that they fill the duration shown: 40 Hz averaged
    // by 50 is one image a second, not 0.8 of one.
    imageCount = duration * AveragedRate(s.posFreq, factor);
}

int ParamPosRules::StepFactor(bool plus) const
{
    if (plus)
        return factor < 8 ? factor * 2 : factor;
    return factor > 1 ? factor / 2 : factor;
}

ParamRefusal ParamPosRules::Accept(const Texts& t, LibrarySettings& s)
{
    if (factor == 0 || factor > 100)
        return ParamRefusal::OutOfRange;
    const int rate = AveragedRate(s.posFreq, factor);
    // A rate of 0 leaves no image at all: that is the frequency's fault, told below.
    if (rate != 0 && (imageCount <= 0 || imageCount > maxImages))
        return ParamRefusal::ImageCount;
    if (layout.walkway && frequency < 40)
        return ParamRefusal::MinFrequency;
    frequency = rate;
    if (frequency == 0)
        return ParamRefusal::Frequency;
    // Whole seconds only: a fractional duration is refused rather than half read.
    const TypedInteger d = ReadDuration(t.duration);
    if (duration <= 0 || !d.plain)
        return ParamRefusal::Duration;
    s.posDuration = d.value;
    bool valid = false;
    if (const int f = readOrDefault(t.frequency, s.posFreq, &valid); valid)
        s.posFreq = f;
    if (const int f = readOrDefault(t.factor, s.scanFact, &valid); valid)
        s.scanFact = f;
    return ParamRefusal::None;
}

} // namespace norv::lib
