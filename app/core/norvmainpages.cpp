// Leaving and entering the main window's pages: a page is left only when no edit is pending, and
// the page entered sets the library's display switches for itself and the current measurement.
#include "norvmain.h"

#include "define.h"
#include "library.h"
#include "mesures.h"
#include "messages.h"
#include "pagecontrol.h"
#include "pageswitches.h"
#include "toolpanel.h"
#include "app/dynamic/anaseq.h"
#include "app/dynamic/toolmesure.h"
#include "app/dynamic/video.h"
#include "app/practice/accueil.h"
#include "app/practice/agenda.h"
#include "app/practice/courrier.h"
#include "app/views/analyse.h"
#include "app/views/graph.h"
#include "app/views/iso.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QToolButton>

namespace norv::app {

// Returning false refuses the change. A pending edit refuses it whatever the page, PageCourrier
// can also refuse it on its own, and the steps in the switch run before the answer is returned.
bool TfmNorvMain::PC_PAGEChanging()
{
    bool allow = !EditInProgress();
    if (allow)
        SaveMesureImageToDocs();
    else
        ui::messageBox(Msg(64992), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);

    // The change has not happened yet, so ActivePageIndex still gives the page being left. It is
    // read before processEvents, so the value holds even if a handler run there moves the page
    // control.
    const int leaving = PC_PAGE->ActivePageIndex();
    if (Mesures && Mesures->FocusToolbar) {
        if (leaving == PageMesure)
            TB_Acqui->setFocus();
        else if (leaving == PageDetail)
            TB_Analyse->setFocus();
        QCoreApplication::processEvents();
    }
    switch (leaving) {
    case PageAccueil:
        if (fmAccueil)
            fmAccueil->EnableNewsScroll(false);
        break;
    case PageAgenda:
        // Counterpart of OpenAgenda(1) in PC_PAGEChange. ActivateAnalysis and SetVideoMode are
        // paired across the two methods in the same way, so a change on one side needs the other.
        if (fmAgenda)
            fmAgenda->OpenAgenda(0);
        break;
    case PageSeq:
        if (fmAnaSeq)
            fmAnaSeq->ActivateAnalysis(0);
        break;
    case PageVideo:
        if (fmVideo)
            fmVideo->StopReplay();
        if (fmToolMesure && fmToolMesure->isVisible())
            fmToolMesure->close();
        if (fmVideo)
            fmVideo->SetVideoMode(false);
        break;
    case PageCourrier:
        // Asked only when the change is otherwise allowed: an answer here must not undo the refusal
        // of a pending edit.
        if (allow && fmCourrier)
            allow = fmCourrier->CanLeave();
        break;
    default: break;
    }
    // Done for whichever page is left, so a zoom set on the analysis view does not outlast the
    // page change.
    if (fmAnalyse)
        fmAnalyse->tbZoom->setValue(fmAnalyse->tbZoom->minimum());
    return allow;
}

void TfmNorvMain::PC_PAGEChange()
{
    // Without Mesures there is no current slot to index the arrays with, so none of the entry
    // steps run, not even those of pages that show no measurement.
    if (!Mesures)
        return;
    const int page = PC_PAGE->ActivePageIndex();
    const auto slot = size_t(Mesures->CurSlot);
    const char kind = Mesures->TypeMes[slot];

    // Going from PageDetail to PageGraph hides the window while ViewMode keeps its 2, so coming
    // back shows it again.
    if (F_Iso)
        F_Iso->setVisible((page == PageDetail || page == PageCompare) && Mesures->ViewMode[slot] == 2);
    SetAnimation(false);
    DisplaySwitch24 = LegendSwitchOn(page);

    // PageSwitches turns this state into pairs of number and value. The three boxes are read at
    // this moment, so one toggled later does not reach the library through here until a page is
    // entered again.
    PageSwitchState state;
    state.page = page;
    state.kind = kind;
    state.variant = EditionState;
    state.acqTalon = AcqTalonSwitch;
    state.acqPos = AcqPosSwitch;
    state.anaTalon = AnaTalonSwitch;
    state.anaPos = AnaPosSwitch;
    state.phase = cbPhase->isChecked();
    state.gaitLine = cbGaitLine->isChecked();
    state.maxLine = cbMaxLine->isChecked();
    for (const auto& [number, value] : PageSwitches(state))
        Library().Config(number, value);

    // The comparison windows live in the frame under a background panel cut down to the tabs
    // and the page's tool panel.
    TB_CompVert->setVisible(page == PageCompare);
    setFondAligned(page != PageCompare);

    switch (page) {
    case PageAccueil:
        if (fmAccueil && fmAccueil->NewsInUse)
            fmAccueil->EnableNewsScroll(true);
        break;
    case PageAgenda:
        if (fmAgenda)
            fmAgenda->OpenAgenda(1);
        break;
    case PageSeq:
        if (fmAnaSeq)
            fmAnaSeq->ActivateAnalysis(1);
        break;
    case PageGraph:
        if (fmGraph) {
            fmGraph->PrintMode = 0;
            fmGraph->ApplySeriesColors();
            // Mode 2 replays Pop2GraphesClick and modes up to 1 replay PopPleinePageClick; a
            // higher mode, such as 3, matches neither test and is left alone.
            if (fmGraph->ChartMode == 2)
                fmGraph->Pop2GraphesClick();
            else if (fmGraph->ChartMode <= 1)
                fmGraph->PopPleinePageClick();
            if (Mesures->Handle[slot] != 0) {
                TRadioGroup* choice = kind == 'C'   ? fmGraph->rgGraph
                                      : kind == 'D' ? fmGraph->rgGraphDyn
                                      : kind == 'P' ? fmGraph->rgGraphPost
                                                    : nullptr;
                // PageRapport sets rgGraph to -1. After a visit there with a 'C' measurement,
                // entering PageGraph finds -1 and selects item 0, while a choice already made,
                // such as 2, is kept.
                if (choice && choice->ItemIndex() < 0)
                    choice->SetItemIndex(0);
            }
        }
        break;
    case PageRapport:
        if (kind == 'C' && fmGraph) {
            fmGraph->rgGraph->SetItemIndex(-1);
            fmGraph->DrawNormBand();
        }
        break;
    case PageVideo:
        // The click comes before video mode is switched on and tmVideo started, so both begin with
        // the view already changed.
        if (kind == 'D' && B_Twice->isChecked())
            B_VideoLeft->click();
        if (fmVideo) {
            fmVideo->SetVideoMode(true);
            fmVideo->tmVideo->start();
        }
        break;
    case PageCourrier:
        if (fmCourrier)
            fmCourrier->FocusText();
        break;
    default: break;
    }
    // Must be set before ShowCurrentMesure, which reads CurView to choose the window title and,
    // through MesureTitle, the text after the application name.
    Mesures->CurView = std::uint8_t(page);
    ShowCurrentMesure();
}

void TfmNorvMain::ShowAllTabs()
{
    // Undoes the loop in DockViews that hides the tabs while the home page fills the window.
    for (int page = 0; page < PageCount; ++page)
        PC_PAGE->SetTabVisible(page, true);
}

void TfmNorvMain::RedrawActivePage()
{
    // repaint draws at once instead of waiting for the event loop. Pages without a tool panel
    // listed here have nothing to redraw.
    switch (PC_PAGE->ActivePageIndex()) {
    case PageMesure: TB_Acqui->repaint(); break;
    case PageDetail: TB_Analyse->repaint(); break;
    case PageVideo: TB_Video->repaint(); break;
    default: break;
    }
}

} // namespace norv::app
