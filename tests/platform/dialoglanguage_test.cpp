/*
 * Installs the dialog translations for one language and checks the texts Qt then shows.
 */
#include "platform/ui/dialoglanguage.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(DialogLanguage, TheToolkitsButtonsSpeakFrenchAndAnUnknownLanguageLeavesThemAlone)
{
    // Tried first, so a refusal is seen before any language is in place.
    EXPECT_FALSE(norv::ui::installDialogLanguage(QStringLiteral("zz")));
    ASSERT_TRUE(norv::ui::installDialogLanguage(QStringLiteral("fr")));
    // Built after the installation, because the buttons take their texts when they are created.
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Enregistrer"));
    // The file chooser's type column, which the toolkit's own catalogue leaves in English.
    QFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("Dossier"));
}

} // namespace
