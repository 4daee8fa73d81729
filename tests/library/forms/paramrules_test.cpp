/*
 * Checks the number rules behind the two parameter dialogs without opening a window. Typed text is
 * read as an integer with a flag saying whether the whole text was one. Create fills a rules
 * object from the plate's facts and the settings, typing updates the image count, and Accept
 * either stores the values or names a refusal. A frequency can reach the settings before Accept,
 * so the tests also look at the settings after cancelled and refused runs. Settings are passed in
 * as local objects; only the test of CurrentPlateFacts changes the globals, and it puts them back.
 */
#include "library/forms/paramdynrules.h"
#include "library/forms/paramposrules.h"
#include "library/base/settings.h"
#include "library/link/plate.h"

#include <gtest/gtest.h>

using namespace norv::lib;

namespace {

using Choices = std::array<int, 4>;

TEST(ParamText, TypedIntegers)
{
    const struct {
        const char* text;
        int value;
        // value is what the leading digits give, and plain says that the text was a whole integer.
        // Leading blanks and a sign are allowed, a trailing blank is not, and a number too large
        // is held at the int maximum with plain false.
        bool plain;
    } cases[] = {{"12", 12, true},  {"  7", 7, true},  {"12 ", 12, false}, {"2.5", 2, false}, {"", 0, false},
                 {"abc", 0, false}, {"-3", -3, true},  {".5", 0, false},   {"+4", 4, true},   {" ", 0, false},
                 {"99999999999", 2147483647, false}};
    for (const auto& c : cases) {
        const TypedInteger v = ReadTypedInteger(c.text);
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.plain, c.plain) << c.text;
    }
    EXPECT_EQ(ReadDuration("3,5").value, 3);
    EXPECT_FALSE(ReadDuration("3,5").plain);
    // A point or comma may be typed although a duration holding one is not plain; the refusal
    // comes at OK. Signs are blocked as keys, though ReadTypedInteger would read them.
    for (QChar c : QStringLiteral("0123456789.,\b"))
        EXPECT_TRUE(AcceptEditKey(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("a-+ e\r"))
        EXPECT_FALSE(AcceptEditKey(c)) << int(c.unicode());
}

TEST(ParamText, RefusalsInFrench)
{
    EXPECT_EQ(RefusalText(ParamRefusal::ImageCount, 200), "Le nombre d'images est limité à 200");
    EXPECT_EQ(RefusalText(ParamRefusal::MinFrequency, 0), "La fréquence minimale est limitée à 40 !");
    EXPECT_EQ(RefusalText(ParamRefusal::Frequency, 0), "La fréquence doit être supérieure à zéro !");
    EXPECT_EQ(RefusalText(ParamRefusal::Duration, 0), "La durée doit être supérieure à zéro !");
    EXPECT_EQ(RefusalText(ParamRefusal::OutOfRange, 0), "Paramètre hors limite");
}

TEST(ParamDynRules, FrequencyChoicesByPlate)
{
    // The third choice is the fast rate and the fourth the run rate cut to the plate's cap, so
    // type 9 offers 200 while the setting stays 300. Radio code 15 rewrites both settings first;
    // the K40 row then still caps them, so 200 and 300 are offered as 100 and 100. The walkway
    // with version 2.00 has a list of its own.
    const struct {
        const char* what;
        PlateFacts plate;
        int freqRun;
        Choices choices;
        int fastAfter, runAfter; // the settings after the fill
    } cases[] = {
        {"type 11 keeps the defaults", {11, 0}, 100, {30, 60, 80, 100}, 80, 100},
        {"type 9 caps at 200", {9, 0}, 300, {30, 60, 80, 200}, 80, 300},
        {"types 7, 12, 14 cap at 200", {14, 0}, 300, {30, 60, 80, 200}, 80, 300},
        {"other types cap at 100", {2, 0}, 300, {30, 60, 80, 100}, 80, 300},
        {"radio code 15, newer firmware", {15, 15, true}, 100, {30, 60, 200, 300}, 200, 300},
        {"radio code 15, older firmware", {15, 15, false}, 100, {30, 60, 150, 200}, 150, 200},
        {"type 15 code 19 caps at 150", {15, 19}, 300, {30, 60, 80, 150}, 80, 300},
        {"type 15 code 21 caps at 200", {15, 21}, 300, {30, 60, 80, 200}, 80, 300},
        {"type 15 other codes: no cap of its own", {15, 17}, 300, {30, 60, 80, 100}, 80, 300},
        {"K40 caps at 100 whatever the code", {16, 15, true}, 100, {30, 60, 100, 100}, 200, 300},
        {"walkway with version 2.00", {12, 0, false, 200}, 100, {40, 50, 100, 200}, 80, 100},
        {"walkway with version 1.99", {12, 0, false, 199}, 300, {30, 60, 80, 200}, 80, 300},
    };
    for (const auto& c : cases) {
        LibrarySettings s;
        s.freqRun = c.freqRun;
        ParamDynRules r;
        r.FillFrequencies(c.plate, s);
        EXPECT_EQ(r.choices, c.choices) << c.what;
        EXPECT_EQ(s.freqFast, c.fastAfter) << c.what;
        EXPECT_EQ(s.freqRun, c.runAfter) << c.what;
    }
}

TEST(ParamDynRules, TheChoiceOfTheSettingsIsSelected)
{
    LibrarySettings s;
    ParamDynRules r;
    s.dynFreq = 80;
    r.FillFrequencies({11}, s);
    EXPECT_EQ(r.selected, 2);
    s.dynFreq = 75; // none matches: the selection stays
    r.FillFrequencies({11}, s);
    EXPECT_EQ(r.selected, 2);
    ParamDynRules fresh;
    fresh.FillFrequencies({11}, s);
    EXPECT_EQ(fresh.selected, -1);
}

TEST(ParamDynRules, ImageCountAndOk)
{
    LibrarySettings s;
    s.dynDuration = 2.0;
    s.dynFreq = 100;
    s.dynNbImgMax = 200;
    ParamDynRules r;
    // 2 s x 100 Hz are exactly the limit of 200, which is still accepted.
    r.Create({11}, s);
    EXPECT_EQ(r.duration, 2);
    EXPECT_EQ(r.imageCount, 200);
    EXPECT_EQ(r.Accept(s), ParamRefusal::None);
    EXPECT_EQ(r.result, 0);

    // One rules object runs through the rows, so their order matters: a text that is not plain
    // changes the duration but keeps the previous count. The count is checked before the duration,
    // which is why 0 is refused for its images and the empty text, with 100 left over, for its
    // duration.
    const struct {
        const char* typed;
        int duration, imageCount;
        ParamRefusal ok;
    } cases[] = {
        {"3", 3, 300, ParamRefusal::ImageCount}, // 300 images above 200
        {"1", 1, 100, ParamRefusal::None},
        {"2.", 2, 100, ParamRefusal::None},      // leading digits; the count stays that of "1"
        {"", 0, 100, ParamRefusal::Duration},
        {"0", 0, 0, ParamRefusal::ImageCount},
        {" 2", 2, 200, ParamRefusal::None},
    };
    for (const auto& c : cases) {
        r.DurationTyped(c.typed);
        EXPECT_EQ(r.duration, c.duration) << c.typed;
        EXPECT_EQ(r.imageCount, c.imageCount) << c.typed;
        EXPECT_EQ(r.Accept(s), c.ok) << c.typed;
    }
    EXPECT_DOUBLE_EQ(s.dynDuration, 2.0);

    r.DurationTyped("1");
    r.frequency = 0;
    // A count of 10 set by hand gets past the image check, so the zero frequency is reached.
    r.imageCount = 10;
    EXPECT_EQ(r.Accept(s), ParamRefusal::Frequency);
}

TEST(ParamDynRules, ChosenFrequencyStaysInTheSettingsAfterCancel)
{
    LibrarySettings s;
    s.dynDuration = 1.5; // rounds to the even 2
    ParamDynRules r;
    r.Create({11}, s);
    EXPECT_EQ(r.duration, 2);
    // Choosing a rate writes it to the settings at once and Cancel does not take it back, while
    // the duration waits for Accept. 2 s x 30 Hz give 60 images.
    r.ChooseFrequency(0, s);
    EXPECT_EQ(r.frequency, 30);
    EXPECT_EQ(r.imageCount, 60);
    r.Cancel();
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(s.dynFreq, 30);
    EXPECT_DOUBLE_EQ(s.dynDuration, 1.5);
    // 2.5 also goes to the even 2; rounding halves up would give 3.
    s.dynDuration = 2.5;
    r.Create({11}, s);
    EXPECT_EQ(r.duration, 2);
}

TEST(ParamDynRules, CodeCountsOnlyForRadioPlates)
{
    norv::link::TPlate saved = *norv::link::gPlate;
    LibrarySettings savedSettings = gSettings;
    gSettings.code = 15;
    norv::link::gPlate->PlateType = 9;
    EXPECT_EQ(CurrentPlateFacts().code, 0);
    norv::link::gPlate->PlateType = 15;
    norv::link::gPlate->NewFirmware = true;
    EXPECT_EQ(CurrentPlateFacts().code, 15);
    EXPECT_TRUE(CurrentPlateFacts().newFirmware);
    norv::link::gPlate->PlateType = 12;
    norv::link::gPlate->Opened = true;
    // The two versions differ so that the test can tell which one is reported: 210 of the
    // firmware, not 100.
    norv::link::gPlate->FpgaVersion = 100;
    norv::link::gPlate->FirmwareVersion = 210;
    norv::link::gPlate->LargeMemory = true;
    EXPECT_EQ(CurrentPlateFacts().secondVersion, 210);
    EXPECT_TRUE(CurrentPlateFacts().largeMemory);
    *norv::link::gPlate = saved;
    gSettings = savedSettings;
}

TEST(ParamPosRules, LayoutByPlateType)
{
    const struct {
        PlateFacts plate;
        bool walkway, stepButtons, showMax;
        // Large memory doubles the walkway's limit from 2036 to 4072. freqAfter is the setting
        // after Create, which in these rows changes only for type 15.
        int maxImages, freqAfter;
        const char* factorText;
        const char* label;
    } cases[] = {
        {{9}, false, false, false, 512, 100, "50", ""},
        {{12}, true, false, true, 2036, 100, "1", "Nb max Images :2036"},
        {{12, 0, false, -1, true}, true, false, true, 4072, 100, "1", "Nb max Images :4072"},
        {{15}, false, true, false, 512, 40, "50", ""}, // the settings' frequency lowered to 40
    };
    for (const auto& c : cases) {
        LibrarySettings s;
        ParamPosRules r;
        const ParamPosRules::Texts t = r.Create(c.plate, s);
        EXPECT_EQ(r.layout.walkway, c.walkway) << c.plate.plateType;
        EXPECT_EQ(r.layout.stepButtons, c.stepButtons) << c.plate.plateType;
        EXPECT_EQ(r.layout.showMaxImages, c.showMax) << c.plate.plateType;
        EXPECT_EQ(r.layout.maxImagesLabel, c.label) << c.plate.plateType;
        EXPECT_EQ(r.maxImages, c.maxImages) << c.plate.plateType;
        EXPECT_EQ(s.posFreq, c.freqAfter) << c.plate.plateType;
        EXPECT_EQ(t.factor, c.factorText) << c.plate.plateType;
        EXPECT_EQ(t.frequency, QString::number(c.freqAfter));
        EXPECT_EQ(t.duration, "51"); // 51.2 rounded
    }
    LibrarySettings s;
    s.posFreq = 30;
    ParamPosRules r;
    r.Create({15}, s);
    EXPECT_EQ(s.posFreq, 30); // only lowered
}

TEST(ParamPosRules, ImageCountAndOk)
{
    // The count is the duration times the averaged rate, rounded half to even: 100 / 8 is 12.5,
    // taken as 12, and 5 s give 60. An accepted OK leaves that rate in the frequency field; a
    // refusal for factor, count or duration leaves the typed one. In the last row 4.5 is no
    // integer, so the count uses the 100 Hz still in the settings.
    const struct {
        PlateFacts plate;
        ParamPosRules::Texts typed;
        int imageCount;
        ParamRefusal ok;
        int rateAfter; // the frequency field after OK
    } cases[] = {
        {{9}, {"100", "51", "50"}, 102, ParamRefusal::None, 2},
        {{9}, {"100", "5", "8"}, 60, ParamRefusal::None, 12},    // 12.5 Hz rounds to even: 5 s of 12
        {{9}, {"100", "3", "8"}, 36, ParamRefusal::None, 12},
        {{15}, {"40", "51", "50"}, 51, ParamRefusal::None, 1},   // 0.8 Hz kept at 1 Hz over 51 s
        {{9}, {"100", "51", "0"}, 0, ParamRefusal::OutOfRange, 100},
        {{9}, {"100", "51", "101"}, 51, ParamRefusal::OutOfRange, 100},
        {{9}, {"100", "51", "x"}, 0, ParamRefusal::OutOfRange, 100},
        {{9}, {"100", "51", "1"}, 5100, ParamRefusal::ImageCount, 100},
        {{9}, {"100", "0", "50"}, 0, ParamRefusal::ImageCount, 100},
        {{9}, {"100", "", "50"}, 0, ParamRefusal::ImageCount, 100},
        {{9}, {"100", "2.5", "1"}, 200, ParamRefusal::Duration, 100}, // whole seconds only
        {{9}, {"100", "2,5", "1"}, 200, ParamRefusal::Duration, 100},
        {{9}, {"100", "5", "100"}, 5, ParamRefusal::None, 1},
        {{9}, {"50", "10", "100"}, 0, ParamRefusal::Frequency, 0},   // 0.5 Hz rounds to the even 0
        {{12}, {"30", "10", "1"}, 300, ParamRefusal::MinFrequency, 30},
        {{12}, {"40", "10", "1"}, 400, ParamRefusal::None, 40},
        {{12}, {"4.5", "10", "1"}, 1000, ParamRefusal::MinFrequency, 0},
    };
    for (const auto& c : cases) {
        LibrarySettings s;
        ParamPosRules r;
        r.Create(c.plate, s);
        r.Recalc(c.typed, s);
        EXPECT_EQ(r.imageCount, c.imageCount) << qPrintable(c.typed.frequency + "/" + c.typed.duration + "/" + c.typed.factor);
        EXPECT_EQ(r.Accept(c.typed, s), c.ok) << qPrintable(c.typed.frequency + "/" + c.typed.duration + "/" + c.typed.factor);
        EXPECT_EQ(r.frequency, c.rateAfter) << qPrintable(c.typed.frequency + "/" + c.typed.duration);
    }
}

TEST(ParamPosRules, OkStoresTheTypedValues)
{
    LibrarySettings s;
    ParamPosRules r;
    r.Create({12}, s);
    const ParamPosRules::Texts typed{"50", "20", "1"};
    r.Recalc(typed, s);
    EXPECT_EQ(s.posFreq, 50); // valid texts reach the settings while typing
    EXPECT_EQ(r.Accept(typed, s), ParamRefusal::None);
    EXPECT_DOUBLE_EQ(s.posDuration, 20);
    EXPECT_EQ(s.posFreq, 50);
    EXPECT_EQ(s.scanFact, 1);

    // an invalid frequency text leaves the settings' frequency alone
    LibrarySettings t;
    ParamPosRules q;
    q.Create({12}, t);
    q.Recalc({"5x", "20", "1"}, t);
    // Unlike a duration, a frequency with trailing letters is not read by its leading digits: 5x
    // gives 0.
    EXPECT_EQ(q.frequency, 0);
    EXPECT_EQ(t.posFreq, 100);
    // a refused OK stores nothing
    LibrarySettings u;
    ParamPosRules p;
    p.Create({9}, u);
    // 2 s x 100 / 50 are 4 images, so the fractional duration alone causes the refusal.
    EXPECT_EQ(p.Accept({"100", "2.5", "50"}, u), ParamRefusal::Duration);
    EXPECT_DOUBLE_EQ(u.posDuration, 51.2);
    EXPECT_EQ(u.scanFact, 50);
}

TEST(ParamPosRules, FactorSteps)
{
    // Plus doubles up to 8 and leaves a larger factor alone, so 50 stays 50. Minus halves by
    // integer division and stops at 1, so 3 goes to 1.
    const struct {
        int factor;
        bool plus;
        int after;
    } cases[] = {{8, true, 8}, {1, false, 1}, {1, true, 2}, {2, true, 4}, {4, true, 8},
                 {8, false, 4}, {4, false, 2}, {2, false, 1}, {50, true, 50}, {50, false, 25}, {3, false, 1}};
    for (const auto& c : cases) {
        ParamPosRules r;
        r.factor = c.factor;
        EXPECT_EQ(r.StepFactor(c.plus), c.after) << c.factor << (c.plus ? " +" : " -");
    }
}

} // namespace
