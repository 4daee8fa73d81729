// The host's parameters of a dynamic recording move the dialog's frequency list to them.
#include "library/forms/libforms.h"
#include "norvbox.h"
#include "support/libfixture.h"

#include <QComboBox>
#include <algorithm>

namespace {

using namespace norv;
using ParamAcqList = test::LibraryFixture;

TEST_F(ParamAcqList, TheListShowsTheFrequencySetOrNothingWhenItOffersNone)
{
    init(1);
    ASSERT_NE(lib::gParamDyn, nullptr);
    QComboBox& list = *lib::gParamDyn->cbType;
    const auto choices = lib::gParamDyn->rules().choices;
    // From the last choice down, so that each one moves the selection (to the first of equal ones).
    for (int i = int(choices.size()) - 1; i >= 0; --i) {
        const int f = choices[std::size_t(i)];
        const int first = int(std::find(choices.begin(), choices.end(), f) - choices.begin());
        NBSetParamAcq(1, 2, f);
        EXPECT_EQ(list.currentIndex(), first) << f;
        EXPECT_TRUE(list.currentText().startsWith(QString::number(f) + ' ')) << f;
        EXPECT_EQ(lib::gParamDyn->rules().selected, first);
    }
    // A rate the plate runs that the list does not offer.
    const int unlisted = 25;
    ASSERT_EQ(std::count(choices.begin(), choices.end(), unlisted), 0);
    NBSetParamAcq(5, 2, unlisted);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(lib::gParamDyn->rules().frequency, unlisted);
}

} // namespace
