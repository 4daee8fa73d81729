#pragma once
// The rules of an acquisition protocol: the stimulation code of a measurement, the duration limit
// and the number of images.
#include <QString>
#include <array>
#include <optional>

namespace norv::app {

// A measurement's condition: the eyes (0 open, 1 closed) then stimulations 1 to 6 (0 without,
// 1 with), as the index of each row's choice.
using StimuChoices = std::array<int, 7>;

// The 7-character code of the choices, one decimal digit each.
QString StimuCode(const StimuChoices& choices);
// The choices of a code; nothing unless it has exactly 7 characters.
std::optional<StimuChoices> ReadStimuCode(const QString& code);

// The duration to keep for a typed one: `maximum` when the typed duration exceeds it (compared in
// tenths of a second, rounded), else nothing. A text that does not read as a number is left alone.
std::optional<QString> LimitDuration(const QString& typed, const QString& maximum);

// The number of images of a protocol, as shown: duration times frequency, no decimals.
QString ImageCount(const QString& duration, int frequency);

} // namespace norv::app
