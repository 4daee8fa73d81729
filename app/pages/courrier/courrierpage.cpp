/*
 * Puts the letter editor in a page, hands it the context's measurements once attached, forwards
 * the question whether it may be left and refreshes its footprint trees.
 */
#include "app/pages/courrier/courrierpage.h"

#include "app/core/context.h"
#include "app/core/pageindex.h"
#include "app/pages/courrier/courrier.h"

namespace norv::app {

TCourrierPage::TCourrierPage(QWidget* parent) : TPage("TS_Courrier", "Courrier", parent)
{
    fmCourrier = new TfmCourrier;
    Dock(fmCourrier);
    EndLayout();
}

bool TCourrierPage::CanLeave() { return fmCourrier->CanLeave(); }

void TCourrierPage::Enter(const PageEntry&)
{
    fmCourrier->UpdateImageTrees();
    fmCourrier->FocusText();
}

void TCourrierPage::ContextAttached() { fmCourrier->Mesures = Ctx().Mesures; }

void TCourrierPage::MesureShown(int view)
{
    // Other views need nothing: Enter() refreshes the trees on arrival.
    if (view == PageCourrier)
        fmCourrier->UpdateImageTrees();
}

} // namespace norv::app
