// The forms' texts in another language: applied by control name once a form is built, from the
// table of the language in the program's resources; French and missing names keep the French.
#include "app/core/define.h"
#include "app/core/formtexts.h"
#include "app/dialogs/login.h"
#include "app/dialogs/selectprint.h"
#include "app/dialogs/typeform.h"
#include "app/pages/analyse/anadravo.h"

#include <QAction>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {
// Sets the global language for one block and puts the former value back on leaving, even when a
// failed assertion returns early from the test.
struct LanguageScope {
    // The member initializer runs before the constructor body, so it captures the value about to
    // be overwritten.
    int old = Language;
    explicit LanguageScope(int language) { Language = language; }
    ~LanguageScope() { Language = old; }
};
} // namespace

TEST(FormTexts, CaptionsHintsMenusAndTabsFollowTheTableOfTheForm)
{
    // The key "." is the form's own title and the suffix ".hint" a tooltip. The second section
    // repeats lName to show that only the section matching the form's name counts.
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
    // The tab has no object name of its own: its text is looked up under the name of the page at
    // the same index in the stack, here page 0 for tab 0.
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

// Checks precedence: a line by control name wins over a quoted text, and a quoted text of the
// form's section wins over the same one under [*].
TEST(FormTexts, QuotedFrenchTextsStandForUnnamedControlsAndTheSharedSectionForEveryForm)
{
    // The quotes also protect an equals sign within the text: "a=b"=equals must split after the
    // closing quote, not at the first sign.
    const FormTextTable table = ParseFormTexts("[*]\n\"Annuler\"=Cancel\n\"Fermer\"=Close\n"
                                               "[fmTest]\n\"Durée (s)\"=Duration (s)\n\"a=b\"=equals\n"
                                               "\"Fermer\"=Leave\nbNamed=By name\n");
    QWidget form;
    form.setObjectName("fmTest");
    form.setWindowTitle("Annuler");
    auto* unnamed = new QLabel("Durée (s)", &form);
    auto* named = new QPushButton("Annuler", &form);
    // Its text "Annuler" also matches the shared line, so "By name" proves that the control's name
    // is tried first.
    named->setObjectName("bNamed");
    auto* shared = new QPushButton("Annuler", &form);
    shared->setObjectName("bOther");
    shared->setToolTip("Annuler");
    auto* own = new QPushButton("Fermer", &form);
    auto* equals = new QLabel("a=b", &form);
    auto* near = new QLabel("Durée (s) ", &form); // a trailing blank is another text
    auto* action = new QAction("Annuler", &form);

    ApplyFormTexts(&form, table);
    EXPECT_EQ(form.windowTitle(), "Cancel");
    EXPECT_EQ(unnamed->text(), "Duration (s)");
    EXPECT_EQ(named->text(), "By name");
    EXPECT_EQ(shared->text(), "Cancel");
    EXPECT_EQ(shared->toolTip(), "Cancel");
    EXPECT_EQ(own->text(), "Leave"); // the form's own line before the shared one
    EXPECT_EQ(equals->text(), "equals");
    EXPECT_EQ(near->text(), "Durée (s) ");
    EXPECT_EQ(action->text(), "Cancel");

    // A form without a section still takes the shared texts.
    QWidget other;
    // The table has no [fmOther], so "Fermer" gives the shared "Close" and not the "Leave" of
    // fmTest.
    other.setObjectName("fmOther");
    auto* close = new QPushButton("Fermer", &other);
    ApplyFormTexts(&other, table);
    EXPECT_EQ(close->text(), "Close");
}

TEST(FormTexts, TheLanguageSettingChoosesTheTableFromTheResources)
{
    // 9 is the English table; a language without one gives an empty table, which leaves the forms
    // as built.
    EXPECT_TRUE(FormTexts(12).isEmpty());
    EXPECT_FALSE(FormTexts(9).value("TfmNorvMain").isEmpty());
    {
        // The block ends the English scope before the next form is built. Texts are applied at
        // construction, so the setting in force at that moment decides.
        LanguageScope english(9);
        TfmLogin login;
        EXPECT_EQ(login.windowTitle(), "Access rights");
        EXPECT_EQ(login.B_Cancel->text(), "&Cancel");
    }
    TfmLogin french;
    EXPECT_EQ(french.windowTitle(), "Droits d'accès");
}

TEST(FormTexts, InEnglishTheFormsKeepNoFrenchCaptionButTheirDataStaysAsItIs)
{
    // Must come before the three forms, which take their texts while being constructed.
    LanguageScope english(9);
    TfmSelectPrint prints;
    TfmType kinds;
    TfmAnaDravo coupling;
    // What a user reads on a form: window title, captions and hints of every control.
    const auto french = [](QWidget* form) {
        // Accented letters serve as the sign of French, so "Durée" is caught but "Annuler" is not;
        // the exact captions checked at the end cover some texts without accents.
        static const QRegularExpression accent(QStringLiteral("[éèêàâçîôûù]"));
        QStringList left;
        const auto check = [&](const QString& text) {
            if (text.contains(accent))
                left << text;
        };
        check(form->windowTitle());
        // The search goes through all descendants but leaves out the form itself, hence the
        // separate check of its title.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            check(w->toolTip());
            // QAbstractButton covers push buttons, check boxes and radio buttons alike. Combo box
            // items are not collected, since they are data that keeps its French.
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                check(b->text());
            else if (auto* l = qobject_cast<QLabel*>(w))
                check(l->text());
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                check(g->title());
        }
        return left;
    };
    // The list type is spelled out because the three pointers have different types, from which
    // none could be deduced. Comparing with an empty list makes a failure print the texts left
    // over.
    for (QWidget* form : std::initializer_list<QWidget*>{&prints, &kinds, &coupling})
        EXPECT_EQ(french(form), QStringList()) << qPrintable(form->objectName());

    EXPECT_EQ(prints.windowTitle(), "Prints");
    EXPECT_EQ(prints.box(1)->text(), "Patient record");
    EXPECT_EQ(kinds.B_Dyn->text(), "Dynamic with video option");
    EXPECT_EQ(coupling.cbStatoPied->text(), "Stato foot");
    EXPECT_EQ(coupling.lParamAnalyse->text(), "Parameters");
    // The referential's items are what the settings and reports read: they stay as they are.
    EXPECT_EQ(coupling.cbBaseAna->itemText(3), "Centre du Polygone");
}
