// Leaving and entering the main window's pages: a page is left only when no edit is pending; the
// page left and the page entered do their own part, the frame the part common to every page.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/notifier.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/mesuredisplay.h"
#include "app/pages/page.h"
#include "app/core/mesures.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QToolButton>

namespace norv::app {

bool TfmNorvMain::PC_PAGEChanging()
{
    bool allow = !EditInProgress();
    if (allow)
        SaveMesureImageToDocs();
    else
        ui::messageBox(Msg(64992), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);

    TPage* leaving = Page(PC_PAGE->ActivePageIndex());
    if (Mesures && Mesures->FocusToolbar && leaving) {
        const int index = PC_PAGE->ActivePageIndex();
        if ((index == PageMesure || index == PageDetail) && leaving->ToolPanel())
            leaving->ToolPanel()->setFocus();
        QCoreApplication::processEvents();
    }
    if (leaving) {
        // Asked only when the change is otherwise allowed: an answer there must not undo the
        // refusal of a pending edit.
        if (allow)
            allow = leaving->CanLeave();
        leaving->Leave();
    }
    TS_Detail->ResetZoom();
    return allow;
}

PageEntry TfmNorvMain::pageEntry(int page) const
{
    const auto slot = size_t(Mesures->CurSlot);
    PageEntry e;
    e.switches.page = page;
    e.switches.kind = Mesures->Slots[slot].TypeMes;
    e.switches.variant = EditionState;
    e.switches.acqTalon = ctx_.Display.AcqTalonSwitch;
    e.switches.acqPos = ctx_.Display.AcqPosSwitch;
    e.switches.anaTalon = ctx_.Display.AnaTalonSwitch;
    e.switches.anaPos = ctx_.Display.AnaPosSwitch;
    e.switches.phase = TS_Detail->cbPhase->isChecked();
    e.switches.gaitLine = TS_Detail->cbGaitLine->isChecked();
    e.switches.maxLine = TS_Detail->cbMaxLine->isChecked();
    e.slotLoaded = Mesures->Slots[slot].Handle != 0;
    e.twoFeet = TS_Detail->B_Twice->isChecked();
    return e;
}

void TfmNorvMain::PC_PAGEChange()
{
    if (!Mesures)
        return;
    const int page = PC_PAGE->ActivePageIndex();
    const auto slot = size_t(Mesures->CurSlot);

    if (F_Iso)
        F_Iso->setVisible((page == PageDetail || page == PageCompare) && Mesures->Slots[slot].ViewMode == 2);
    SetAnimation(false);
    ctx_.Display.DisplaySwitch24 = LegendSwitchOn(page);
    const PageEntry entry = pageEntry(page);
    for (const auto& [number, value] : CommonSwitches(entry.switches))
        Library().Config(number, value);

    // The comparison windows live in the frame under a background panel cut down to the tabs
    // and the page's tool panel.
    TS_Compare->TB_CompVert->setVisible(page == PageCompare);
    TS_Compare->fmCompare->setVisible(page == PageCompare);
    setFondAligned(page != PageCompare);

    if (TPage* entered = Page(page))
        entered->Enter(entry);
    Mesures->CurView = std::uint8_t(page);
    MesureDisplay->Show();
}

void TfmNorvMain::ShowAllTabs()
{
    for (int page = 0; page < PageCount; ++page)
        PC_PAGE->SetTabVisible(page, true);
    emit notifier_->measurementControlsAsked();
}

void TfmNorvMain::RedrawActivePage()
{
    TPage* page = Page(PC_PAGE->ActivePageIndex());
    if (TToolPanel* panel = page ? page->ToolPanel() : nullptr)
        panel->repaint();
}

} // namespace norv::app
