#pragma once
// What the two acquisition parameter dialogs share: the facts about the configured plate that
// their choices depend on, how their edits read numbers, and which keys they take.
#include <QChar>
#include <QString>

namespace norv::lib {

struct LibrarySettings;

struct PlateFacts {
    int plateType = 0;         // TPlate::PlateType of the configured plate
    int code = 0;              // expected radio board type (PLATE CODE); 0 for the other models
    bool newFirmware = false;  // radio electronics with firmware 1.31 or later
    int secondVersion = -1;    // second version number of the open electronics, -1 unknown
    bool largeMemory = false;  // walkway electronics of the second generation
};

// The facts of the configured plate (gPlate), which the dialogs cannot reach themselves: the
// library's face installs their source when the library loads. Without it the facts are those of
// no plate.
using PlateFactsFn = PlateFacts (*)();
inline constinit PlateFactsFn gPlateFactsSource = nullptr;

// The facts of the configured plate and the settings. The code counts only for the radio
// electronics models, whose settings carry it.
PlateFacts CurrentPlateFacts();

// A number typed into a parameter edit: leading blanks and a sign allowed. `plain` tells whether
// the whole text was that integer; otherwise `value` is that of its leading digits (0 for none).
struct TypedInteger {
    int value = 0;
    bool plain = false;
};
TypedInteger ReadTypedInteger(const QString& text);
// The duration edits: every ',' is read as '.' first.
TypedInteger ReadDuration(const QString& text);

// The keys the edits take: digits, '.', ',' and backspace.
bool AcceptEditKey(QChar c);

// The dialogs' refusals, French; the forms translate them.
namespace paramtext {
inline const QString kImgPerSecond = QStringLiteral("img/s");
inline const QString kError = QStringLiteral("Erreur");
inline const QString kImageLimit = QStringLiteral("Le nombre d'images est limité à %d");
inline const QString kFrequencyZero = QStringLiteral("La fréquence doit être supérieure à zéro !");
inline const QString kDurationZero = QStringLiteral("La durée doit être supérieure à zéro !");
inline const QString kOutOfRange = QStringLiteral("Paramètre hors limite");
inline const QString kMinFrequency = QStringLiteral("La fréquence minimale est limitée à ");
} // namespace paramtext

enum class ParamRefusal { None, OutOfRange, ImageCount, MinFrequency, Frequency, Duration };

// The text of a refusal with the dictionary applied; `maxImages` fills the image limit.
QString RefusalText(ParamRefusal refusal, int maxImages);

} // namespace norv::lib
