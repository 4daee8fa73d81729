/*
 * Gathers the plate facts and provides the number reading, key test and refusal texts used by the
 * parameter dialogs. Numbers are read by hand so that a partly valid text still yields its leading
 * digits, with a flag telling whether the whole text was good.
 */
#include "paramrules.h"

#include "library/base/datamodule.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"

#include <limits>

namespace norv::lib {

PlateFacts CurrentPlateFacts()
{
    PlateFacts f = gPlateFactsSource ? gPlateFactsSource() : PlateFacts{};
    // The settings read the code for these two models only; for the others it means nothing.
    f.code = link::IsRadioBoard(f.plateType) ? gSettings.code : 0;
    return f;
}

TypedInteger ReadTypedInteger(const QString& text)
{
    TypedInteger r;
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const int firstDigit = i;
    long long v = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // Stops growing once past the int range, so v stays at or below 21474836479 and cannot
        // overflow, while the loop still consumes the remaining digits.
        if (v <= std::numeric_limits<int>::max())
            v = v * 10 + (text[i].unicode() - '0');
        ++i;
    }
    const bool overflow = v > std::numeric_limits<int>::max();
    if (overflow)
        v = std::numeric_limits<int>::max();
    r.value = int(negative ? -v : v);
    // Needs at least one digit and nothing after the last: " 12" is plain, "12 " gives 12 but is
    // not, and "-" gives 0 and is not.
    r.plain = i > firstDigit && i == n && !overflow;
    return r;
}

// Works on a copy, so the caller's text keeps its comma. "2,5" becomes "2.5" and reads as 2, not
// plain.
TypedInteger ReadDuration(const QString& text) { return ReadTypedInteger(QString(text).replace(',', '.')); }

bool AcceptEditKey(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(',') ||
           c == QChar(0x08);
}

QString RefusalText(ParamRefusal refusal, int maxImages)
{
    switch (refusal) {
    case ParamRefusal::OutOfRange: return Tr(paramtext::kOutOfRange);
    case ParamRefusal::ImageCount:
        // Only the number is put in, whatever the translation holds.
        return Tr(paramtext::kImageLimit).replace(QStringLiteral("%d"), QString::number(maxImages));
    case ParamRefusal::MinFrequency: return Tr(paramtext::kMinFrequency) + QStringLiteral("40 !");
    case ParamRefusal::Frequency: return Tr(paramtext::kFrequencyZero);
    case ParamRefusal::Duration: return Tr(paramtext::kDurationZero);
    case ParamRefusal::None: break;
    }
    return {};
}

} // namespace norv::lib
