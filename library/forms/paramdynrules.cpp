/*
 * Turns plate facts and settings into four frequency choices, then keeps duration, frequency and
 * image count in step until OK checks them. Create comes first, because it builds the choices and
 * loads the duration, limit and frequency. Typing a duration and picking a frequency both end in
 * DurationTyped, where the count is computed. Picking writes the settings' frequency at once,
 * while the duration is stored only when Accept refuses nothing.
 */
#include "paramdynrules.h"

#include "library/base/platetypes.h"
#include "library/base/settings.h"

#include <algorithm>
#include <cmath>

namespace norv::lib {

void ParamDynRules::FillFrequencies(const PlateFacts& plate, LibrarySettings& s)
{
    int highest = 100;
    if (plate.code == 15) {
        if (plate.newFirmware) {
            s.freqFast = 200;
            s.freqRun = 300;
            highest = 300;
        } else {
            s.freqFast = 150;
            s.freqRun = 200;
            highest = 200;
        }
    }
    switch (plate.plateType) {
    case link::kTypeVhm40Pcb:
    case link::kTypeK40: highest = 100; break;
    case link::kTypeSnx4848s:
    case link::kTypeVhm48Snx:
    case link::kTypeLumbra:
    case link::kTypeVhm64Pcb: highest = 200; break;
    case link::kTypeBxen15:
        if (plate.code == 19)
            highest = 150;
        else if (plate.code == 21)
            highest = 200;
        break;
    default: break;
    }
    // Capping can produce equal choices: with a highest of 100, settings of 150 and 200 both
    // become 100, and ChoiceOf then returns the first of them.
    choices = {std::min(s.freqSlow, highest), std::min(s.freqNorm, highest), std::min(s.freqFast, highest),
               std::min(s.freqRun, highest)};
    if (plate.plateType == link::kTypeLumbra && plate.secondVersion >= 200)
        choices = {40, 50, 100, 200};
    if (const int match = ChoiceOf(s.dynFreq); match >= 0)
        selected = match;
}

int ParamDynRules::ChoiceOf(int f) const
{
    const auto match = std::find(choices.begin(), choices.end(), f);
    return match != choices.end() ? int(match - choices.begin()) : -1;
}

void ParamDynRules::Create(const PlateFacts& plate, LibrarySettings& s)
{
    FillFrequencies(plate, s);
    duration = int(std::nearbyint(s.dynDuration));
    maxImages = s.dynNbImgMax;
    frequency = s.dynFreq;
    // Runs last because the count needs the frequency set just above: 30 s at 100 Hz gives 3000
    // images.
    DurationTyped(QString::number(duration));
}

void ParamDynRules::DurationTyped(const QString& text)
{
    durationText = text;
    const TypedInteger d = ReadDuration(text);
    duration = d.value;
    if (d.plain)
        imageCount = duration * frequency;
}

void ParamDynRules::ChooseFrequency(int index, LibrarySettings& s)
{
    if (index < 0 || index >= kChoiceCount)
        return;
    selected = index;
    frequency = choices[index];
    s.dynFreq = frequency;
    // Rereads the last typed text so that the count follows the new frequency.
    DurationTyped(durationText);
}

ParamRefusal ParamDynRules::Accept(LibrarySettings& s)
{
    if (imageCount <= 0 || imageCount > maxImages)
        return ParamRefusal::ImageCount;
    if (frequency == 0)
        return ParamRefusal::Frequency;
    if (duration <= 0)
        return ParamRefusal::Duration;
    s.dynDuration = duration;
    result = 0;
    return ParamRefusal::None;
}

} // namespace norv::lib
