// The forms' texts in another language: applied by control name once a form is built, from the
// table of the language in the program's resources; French and missing names keep the French.
#include "app/core/define.h"
#include "app/core/formtexts.h"
#include "app/dialogs/login.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {
struct LanguageScope {
    int old = Language;
    explicit LanguageScope(int language) { Language = language; }
    ~LanguageScope() { Language = old; }
};
} // namespace

TEST(FormTexts, CaptionsHintsMenusAndTabsFollowTheTableOfTheForm)
{
    const FormTextTable table = ParseFormTexts("; comment\n[fmTest]\n.=Test form\nlName=Name\nbOk=&Ok\n"
                                               "bOk.hint=Accept\nmnuFile=&Files\nmnuQuit=&Quit\nTS_One=First\n"
                                               "[other]\nlName=Wrong\n");
    QWidget form;
    form.setObjectName("fmTest");
    auto* label = new QLabel("Nom", &form);
    label->setObjectName("lName");
    auto* untouched = new QLabel("Prénom", &form);
    untouched->setObjectName("lFirst");
    auto* ok = new QPushButton("&Valider", &form);
    ok->setObjectName("bOk");
    auto* menu = new QMenu("&Fichiers", &form);
    menu->setObjectName("mnuFile");
    QAction* quit = menu->addAction("&Quitter");
    quit->setObjectName("mnuQuit");
    // A page control: a tab bar beside the stack of pages.
    auto* control = new QWidget(&form);
    auto* bar = new QTabBar(control);
    auto* stack = new QStackedWidget(control);
    auto* page = new QWidget;
    page->setObjectName("TS_One");
    stack->addWidget(page);
    bar->addTab("Premier");

    ApplyFormTexts(&form, table);
    EXPECT_EQ(form.windowTitle(), "Test form");
    EXPECT_EQ(label->text(), "Name");
    EXPECT_EQ(untouched->text(), "Prénom");
    EXPECT_EQ(ok->text(), "&Ok");
    EXPECT_EQ(ok->toolTip(), "Accept");
    EXPECT_EQ(menu->title(), "&Files");
    EXPECT_EQ(quit->text(), "&Quit");
    EXPECT_EQ(bar->tabText(0), "First");
}

TEST(FormTexts, TheLanguageSettingChoosesTheTableFromTheResources)
{
    EXPECT_TRUE(FormTexts(12).isEmpty());
    EXPECT_FALSE(FormTexts(9).value("TfmNorvMain").isEmpty());
    {
        LanguageScope english(9);
        TfmLogin login;
        EXPECT_EQ(login.windowTitle(), "Access rights");
        EXPECT_EQ(login.B_Cancel->text(), "&Cancel");
    }
    TfmLogin french;
    EXPECT_EQ(french.windowTitle(), "Droits d'accès");
}
