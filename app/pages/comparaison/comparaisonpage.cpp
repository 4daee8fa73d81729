/*
 * Builds the comparison page's tool panel, window frame and side bar, and keeps them in step with
 * the measurements. The constructor only makes the widgets; ContextAttached then creates the
 * commands object that connects most of them. From there on MesureLoaded retiles the windows,
 * MesureShown settles the current slot, and ControlsChanged shows or enables the controls. The
 * frame and the side bar are children of the frame area, not of the page, so hiding the page does
 * not hide them.
 */
#include "app/pages/comparaison/comparaisonpage.h"

#include "app/core/analysiscontrols.h"
#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/pageindex.h"
#include "app/core/uiscale.h"
#include "app/pages/comparaison/comparaisoncommands.h"
#include "app/pages/comparaison/compare.h"
#include "app/widgets/toolpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace norv::app {

// The widgets the commands use must be made by the time this returns, since TComparaisonCommands
// reads their pointers without testing them.
TComparaisonPage::TComparaisonPage(double s, QWidget* frameArea, QWidget* parent)
    : TPage("TS_Compare", "Comparaison", parent)
{
    TB_Compare = new TToolPanel("TB_Compare", s);
    TB_Compare->setFixedHeight(Scaled(72, s));
    P_Comp_Dyn = new QWidget;
    P_Comp_Dyn->setObjectName("P_Comp_Dyn");
    auto* modes = new QHBoxLayout(P_Comp_Dyn);
    modes->setContentsMargins(0, 0, 0, 0);
    // The view modes, each button carrying its mode; one down at a time.
    ViewModes = new QButtonGroup(this);
    // The mode serves as the button's id in the group, so idClicked delivers the mode itself and
    // `button(mode)` finds the button to press for a slot. The group must therefore exist before
    // the first call.
    const auto mode = [this](QWidget* parent, const char* name, const char* text, const char* hint, int tag) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setProperty("Tag", tag);
        ViewModes->addButton(b, tag);
        return b;
    };
    P_Comp_Modes = new QWidget;
    P_Comp_Modes->setObjectName("P_Comp_Modes");
    auto* still = new QHBoxLayout(P_Comp_Modes);
    still->setContentsMargins(0, 0, 0, 0);
    for (auto [name, text, hint, tag] : {std::tuple{"SpeedButton3", "N", "Normal", 1},
                                         {"SpeedButton4", "Iso", "Isopression", 2},
                                         {"SpeedButton5", "CP", "Centres de pression", 3},
                                         {"SpeedButton10", "%", "Pourcentages", 4}})
        still->addWidget(mode(P_Comp_Modes, name, text, hint, tag));
    for (auto [name, text, hint, tag] :
         {std::tuple{"SpeedButton7", "DxP", "Durée x Pression", 5}, {"SpeedButton6", "DC", "Durée de contact", 6}})
        modes->addWidget(mode(P_Comp_Dyn, name, text, hint, tag));
    // Mode 1 is down from the start, so the exclusive group has a button checked before a
    // measurement is shown.
    ViewModes->button(1)->setChecked(true);
    TB_Compare->AddWidget(P_Comp_Modes);
    B_Comp_Load = TB_Compare->AddButton("B_Comp_Load", "Rech.", "Recherche");
    B_Comp_Print = TB_Compare->AddButton("B_Comp_Print", "Impr.", "Imprimer");
    P_Comp_Anime = new QWidget;
    P_Comp_Anime->setObjectName("P_Comp_Anime");
    auto* steps = new QHBoxLayout(P_Comp_Anime);
    steps->setContentsMargins(0, 0, 0, 0);
    // Each entry holds the address of a page field, which the loop fills with the new button. Tags
    // 1 to 4 are the step of StepImageClick plus one, so the previous image has Tag 2 for step 1.
    // The play button has Tag 0 and is connected apart from the stepping.
    for (auto [button, name, text, hint, tag] :
         {std::tuple{&B_Comp_Prem_Img, "B_Comp_Prem_Img", "\u23EE", "Première image", 1},
          {&B_Comp_Img_Prec, "B_Comp_Img_Prec", "\u25C0", "Image précédente", 2},
          {&B_Comp_Anime, "B_Comp_Anime", "\u25B6", "Animer", 0},
          {&B_Comp_Img_Suiv, "B_Comp_Img_Suiv", "\u25B6\u25B6", "Image suivante", 3},
          {&B_Comp_Last_Img, "B_Comp_Last_Img", "\u23ED", "Image globale", 4}}) {
        *button = new QToolButton(P_Comp_Anime);
        (*button)->setObjectName(name);
        (*button)->setText(QString::fromUtf8(text));
        (*button)->setToolTip(QString::fromUtf8(hint));
        (*button)->setProperty("Tag", tag);
        (*button)->setAutoRaise(true);
        steps->addWidget(*button);
    }
    // Play is the one button of this row that stays down; its checked state is what tells the
    // notifier to start or stop.
    B_Comp_Anime->setCheckable(true);
    TB_Compare->AddWidget(P_Comp_Anime);
    // Each comparison command sits on its own panel, which the command rules show or hide.
    const auto panelButton = [this](QWidget*& panel, const char* panelName, QToolButton*& button,
                                    const char* buttonName, const char* text, const char* hint) {
        // The panel and the button are references to the page's fields, so the assignments here
        // set the fields themselves. The button is a child of its panel and goes out of sight with
        // it.
        panel = new QWidget;
        panel->setObjectName(panelName);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        button = new QToolButton(panel);
        button->setObjectName(buttonName);
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
        button->setAutoRaise(true);
        row->addWidget(button);
        TB_Compare->AddWidget(panel);
    };
    panelButton(P_PostComp, "P_PostComp", B_PostComp, "B_PostComp", "Post.", "Comparaison données posturographiques");
    panelButton(P_PodoComp, "P_PodoComp", B_PodoComp, "B_PodoComp", "Podo.", "Comparaison données podographiques");
    panelButton(P_SpacioComp, "P_SpacioComp", B_SpacioComp, "B_SpacioComp", "Calculs", "Calculs Spatio-Temporels");
    B_SpacioComp->setProperty("Tag", 2);
    // Stays hidden until ControlsChanged is told of a walk track.
    P_SpacioComp->hide();
    // Filled near the top but added last, after the comparison panels.
    TB_Compare->AddWidget(P_Comp_Dyn);
    Layout()->addWidget(TB_Compare);
    EndLayout();

    // The comparison windows live in the frame's client area, under the background panel cut down
    // to the tabs and this tool panel; the main window places the frame.
    fmCompare = new TfmCompare(frameArea);
    // Put beneath its siblings in the frame area, so that the background panel covers it where
    // they overlap.
    fmCompare->lower();
    fmCompare->hide();

    // The side bar sits in the frame, beside the comparison windows under the background panel.
    TB_CompVert = new QFrame(frameArea);
    TB_CompVert->setObjectName("TB_CompVert");
    TB_CompVert->setProperty("Tag", 60);
    TB_CompVert->setBackgroundRole(QPalette::Window);
    // A child widget does not fill its own background by default; without this, what lies behind
    // the bar would show between its buttons.
    TB_CompVert->setAutoFillBackground(true);
    auto* bar = new QVBoxLayout(TB_CompVert);
    bar->setContentsMargins(Scaled(2, s), Scaled(4, s), Scaled(2, s), Scaled(4, s));
    auto* tiling = new QButtonGroup(TB_CompVert);
    // The group does not release one button when the other goes down. With both down, MesureLoaded
    // and the frame's resizing test the vertical one first, so that tiling wins.
    tiling->setExclusive(false); // both may be up
    for (auto [button, name, hint] : {std::tuple{&B_Vertical, "B_Vertical", "Mosaique verticale"},
                                      {&B_Horizontal, "B_Horizontal", "Mosaique horizontale"}}) {
        *button = new QToolButton(TB_CompVert);
        (*button)->setObjectName(name);
        (*button)->setText(hint);
        (*button)->setToolTip(hint);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(true);
        bar->addWidget(*button);
        tiling->addButton(*button);
    }
    P_CB2 = new QWidget(TB_CompVert);
    P_CB2->setObjectName("P_CB2");
    auto* boxes = new QVBoxLayout(P_CB2);
    boxes->setContentsMargins(0, Scaled(8, s), 0, 0);
    for (auto [box, name, caption, hint] :
         {std::tuple{&cbMaxLineS, "cbMaxLineS", "M", "MaxLine"}, {&cbGaitLineS, "cbGaitLineS", "C", "GaitLine"},
          {&cbMaxLineD, "cbMaxLineD", "M", "MaxLine"}, {&cbGaitLineD, "cbGaitLineD", "C", "GaitLine"},
          {&cbPhase2, "cbPhase2", "Ph", "Phase de la marche"}, {&cbPos2, "cbPos2", "\\/", "Positionneur virtuel"},
          {&cbTalon2, "cbTalon2", "--", "Ligne talon"}}) {
        *box = new QCheckBox(QString::fromUtf8(caption), P_CB2);
        (*box)->setObjectName(name);
        (*box)->setToolTip(QString::fromUtf8(hint));
        boxes->addWidget(*box);
    }
    // The ticks set here are starting values and do not depend on visibility: a box can be ticked
    // while hidden and keeps its state when it is shown.
    cbTalon2->setChecked(true);
    // Which boxes show follows the measurement shown.
    for (QCheckBox* box : {cbMaxLineS, cbGaitLineS, cbPos2, cbTalon2})
        box->hide();
    cbGaitLineD->setChecked(true);
    bar->addWidget(P_CB2);
    bar->addStretch();
    TB_CompVert->hide();
}

// The page is the parent of the commands object and so frees it. This cannot be done in the
// constructor, because the commands use the context's model and notifier at once.
void TComparaisonPage::ContextAttached() { Commands = new TComparaisonCommands(*this, Ctx()); }

// The entry's switches pass through ComparisonSwitches first, so the page applies that function's
// result and not the switches as received.
void TComparaisonPage::Enter(const PageEntry& entry) { SetSwitches(ComparisonSwitches(entry.switches)); }

// Ignores the kind of measurement, and does nothing unless the comparison is the current view.
void TComparaisonPage::MesureLoaded(char)
{
    if (!Attached() || !Ctx().Mesures || Ctx().Mesures->CurView != PageCompare)
        return;
    // Four windows fill the comparison. Loading is enabled again when the model reports a slot
    // unloaded, in TComparaisonCommands.
    if (fmCompare->ChildCount() > 3)
        B_Comp_Load->setEnabled(false);
    // Tiles again so that a window just opened takes its share of the space; with neither button
    // down the windows stay where they are.
    if (B_Vertical->isChecked())
        fmCompare->TileVertical();
    else if (B_Horizontal->isChecked())
        fmCompare->TileHorizontal();
}

void TComparaisonPage::MesureShown(int view)
{
    if (view != PageCompare || !Attached() || !Ctx().Mesures)
        return;
    // A dynamic pair is compared from its left foot.
    TMesures& m = *Ctx().Mesures;
    // Pairs sit on slots 1 and 2 or 3 and 4, the odd slot first: slot 4 becomes 3, while slot 3 is
    // left alone, so a repeated call changes nothing.
    if (m.Slots[size_t(m.CurSlot)].TypeMes == 'D' && m.CurSlot % 2 == 0)
        m.SetCurSlot(m.CurSlot - 1);
}

// Applies a ready-made set of flags and decides little itself. B_Comp_Load is left out on purpose
// of the buttons enabled here, as its state follows the number of windows.
void TComparaisonPage::ControlsChanged(const AnalysisControls& c)
{
    P_Comp_Anime->setVisible(c.navigation);
    // When `applyTimeV` is false, `timeDet` is not read and the timing buttons keep the visibility
    // they had.
    if (c.applyTimeV)
        P_Comp_Dyn->setVisible(c.timeDet);
    for (QToolButton* b : {B_Comp_Print, B_Comp_Prem_Img, B_Comp_Img_Prec, B_Comp_Img_Suiv, B_Comp_Last_Img, B_Comp_Anime})
        b->setEnabled(c.commands);
    P_PostComp->setVisible(c.postComp);
    B_PostComp->setEnabled(c.postCompEnabled);
    // Needs both the flag and a variant other than the compact one.
    P_PodoComp->setVisible(c.podoComp && EditionState != kVariantCompact);
    P_SpacioComp->setVisible(c.track);
    // Hides the whole group at once; a box shown below appears only while this panel is visible
    // too.
    P_CB2->setVisible(c.lineBoxes);
    cbPhase2->setVisible(c.phase);
    cbMaxLineS->setVisible(c.linesS);
    cbGaitLineS->setVisible(c.linesS);
    cbMaxLineD->setVisible(c.linesD);
    cbGaitLineD->setVisible(c.linesD);
    for (QCheckBox* box : {cbPos2, cbTalon2})
        box->setVisible(c.posBoxes);
}

} // namespace norv::app
