#pragma once
// The rules of the posturology acquisition dialog: its layout by plate type, how the image count
// follows the frequency, the duration and the averaging factor, the factor's steps, and which
// values its OK accepts.
#include "paramrules.h"

namespace norv::lib {

class ParamPosRules {
public:
    // The three edits as typed.
    struct Texts {
        QString frequency;
        QString duration;
        QString factor;
    };
    // What the plate type changes in the dialog.
    struct Layout {
        bool walkway = false;      // factor fixed at 1 and hidden, frequency typed, limit shown
        bool stepButtons = false;  // "+" and "-" shown, factor not typed
        bool showMaxImages = false;
        QString maxImagesLabel;
    };

    // The dialog's fields; after OK `frequency` holds the sampling rate after averaging.
    int factor = 0;
    int imageCount = 0;
    int maxImages = 0;
    int frequency = 0;
    int duration = 0;
    Layout layout;

    // The dialog's creation: the limits and the edits' first texts; on radio electronics the
    // settings' frequency is lowered to 40 for good.
    Texts Create(const PlateFacts& plate, LibrarySettings& settings);
    // An edit changed. Valid frequency and factor texts become the settings' frequency; the image
    // count is the duration at the rate OK gives, the frequency averaged by the factor.
    void Recalc(const Texts& texts, LibrarySettings& settings);
    // "+" doubles the factor below 8, "-" halves it above 1; the factor to show.
    int StepFactor(bool plus) const;
    // OK: the first refusal, or None after storing the three values in the settings.
    ParamRefusal Accept(const Texts& texts, LibrarySettings& settings);
};

} // namespace norv::lib
