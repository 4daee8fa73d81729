#include "platform/ui/dialoglanguage.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(DialogLanguage, TheToolkitsButtonsSpeakFrenchAndAnUnknownLanguageLeavesThemAlone)
{
    EXPECT_FALSE(norv::ui::installDialogLanguage(QStringLiteral("zz")));
    ASSERT_TRUE(norv::ui::installDialogLanguage(QStringLiteral("fr")));
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Enregistrer"));
}

} // namespace
