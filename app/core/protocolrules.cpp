/*
 * Converts protocol values between text and numbers; a duration that does not convert yields an
 * empty result instead of an exception.
 */
#include "app/core/protocolrules.h"

#include "app/core/textfloat.h"

#include <cmath>

namespace norv::app {

QString StimuCode(const StimuChoices& choices)
{
    QString code;
    for (int c : choices)
        code += QString::number(c);
    return code;
}

std::optional<StimuChoices> ReadStimuCode(const QString& code)
{
    if (code.size() != 7)
        return std::nullopt;
    StimuChoices choices{};
    // A character that is not a digit becomes -1 without rejecting the code: "01x0000" yields -1
    // as its third choice.
    for (int k = 0; k < 7; ++k)
        choices[k] = code[k].isDigit() ? code[k].digitValue() : -1;
    return choices;
}

std::optional<QString> LimitDuration(const QString& typed, const QString& maximum)
{
    try {
        // With a maximum of 10, typing 10.04 gives 100 tenths and passes, while 10.06 gives 101
        // and is replaced.
        const long typedTenths = std::lround(double(TextToFloat(typed)) * 10);
        const long maxTenths = std::lround(double(TextToFloat(maximum)) * 10);
        if (typedTenths > maxTenths)
            return maximum;
    } catch (const ConvertError&) {
    }
    return std::nullopt;
}

QString ImageCount(const QString& duration, int frequency)
{
    try {
        return QString::asprintf("%.0f", double(TextToFloat(duration)) * frequency);
    } catch (const ConvertError&) {
        return QString();
    }
}

} // namespace norv::app
