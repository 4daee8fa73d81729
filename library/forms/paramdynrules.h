#pragma once
// The rules of the dynamic acquisition dialog: which frequencies it offers for the plate, how the
// image count follows the duration and the frequency, and which values its OK accepts.
#include "paramrules.h"

#include <array>

namespace norv::lib {

class ParamDynRules {
public:
    static constexpr int kChoiceCount = 4;

    // The dialog's fields; the acquisition reads the image count, frequency and duration after OK.
    std::array<int, kChoiceCount> choices{};
    int imageCount = 0;
    int maxImages = 0;   // DYNAMIC NBImgMax
    int frequency = 0;   // Hz
    int duration = 0;    // seconds
    int result = 0;      // 0 after OK, -1 after Cancel
    int selected = -1;   // choice shown, -1 none
    QString durationText; // as last typed

    // Builds the four choices for the plate. On radio electronics the fast and running frequencies
    // of the settings are raised for good.
    void FillFrequencies(const PlateFacts& plate, LibrarySettings& settings);
    // The index of the choice offering frequency `f`; -1 when none does.
    int ChoiceOf(int f) const;
    // The dialog's creation: choices, duration, limits and frequency from the settings.
    void Create(const PlateFacts& plate, LibrarySettings& settings);
    // The duration edit changed; the image count follows only a whole number of seconds.
    void DurationTyped(const QString& text);
    // A choice was picked; the settings' frequency follows it even if the dialog is cancelled.
    void ChooseFrequency(int index, LibrarySettings& settings);
    // OK: the first refusal, or None after storing the duration in the settings.
    ParamRefusal Accept(LibrarySettings& settings);
    void Cancel() { result = -1; }

    // The blinking message: the interval until the next toggle once it is shown or hidden.
    static int BlinkInterval(bool shown) { return shown ? 800 : 250; }
};

} // namespace norv::lib
