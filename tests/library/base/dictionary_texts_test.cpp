// Texts of the library that follow the dictionary's language like the others of their dialog or
// drawing.
#include "library/engine/recording/textutils.h"
#include "library/base/globals.h"
#include "library/forms/parampos.h"
#include "library/link/plate.h"
#include "library/posturo/livewindows.h"
#include "norvbox.h"
#include "platform/os/paths.h"
#include "support/libfixture.h"
#include "support/testenv.h"

#include <QLabel>

namespace {

using namespace norv;

class DictionaryTexts : public test::LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The dictionary has a section for language 1 and none for language 3, so a test that
        // selects 3 expects the key text itself back. It is written before init so that it is
        // already in the folder when the library starts.
        test::writeFile(os::join(folder(), "Norvbox.mld"),
                        QString("[1]\nNb max Images :=Max images:\nT1=P1\nT2=P2\nT3=P3\nT4=P4\n"
                                "Positionnez le patient en appui bi-podal !=Both feet on the plate!\n")
                            .toUtf8());
        init(0);
    }
};

TEST_F(DictionaryTexts, TheWalkwayImageLimitOfThePosturologyDialog)
{
    const int savedType = link::gPlate->PlateType;
    link::gPlate->PlateType = 12;
    // The dialog is built anew after each language change, because its label is compared as
    // constructed. 2036 is the limit shown for plate type 12, and it follows the translated text
    // directly.
    for (auto [language, expected] : {std::pair{3, "Nb max Images :2036"}, {1, "Max images:2036"}}) {
        ASSERT_EQ(NBSetConfiguration(38, language), 1);
        lib::TfmParamPos dialog;
        EXPECT_EQ(dialog.lMaxImg->text(), expected) << language;
    }
    link::gPlate->PlateType = savedType;
}

TEST_F(DictionaryTexts, TheTimeMarkerNames)
{
    ASSERT_EQ(NBSetConfiguration(38, 1), 1);
    EXPECT_EQ(engine::MarkerName(1), "P1");
    EXPECT_EQ(engine::MarkerName(4), "P4");
    ASSERT_EQ(NBSetConfiguration(38, 3), 1);
    // With no section for language 3 the key T4 comes back as it is.
    EXPECT_EQ(engine::MarkerName(4), "T4");
}

TEST_F(DictionaryTexts, TheLiveWindowsPositioningPrompt)
{
    // Cleared so that the final comparison sees the two prompts and no box raised during init.
    boxes_.clear();
    for (int language : {1, 3}) {
        ASSERT_EQ(NBSetConfiguration(38, language), 1);
        posturo::ShowPositionPrompt();
    }
    EXPECT_EQ(boxes_, (QStringList{"Both feet on the plate!", "Positionnez le patient en appui bi-podal !"}));
}

} // namespace
