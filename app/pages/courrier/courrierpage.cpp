#include "app/pages/courrier/courrierpage.h"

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

void TCourrierPage::Enter(const PageEntry&) { fmCourrier->FocusText(); }

void TCourrierPage::MesureShown(int view)
{
    if (view == PageCourrier)
        fmCourrier->UpdateImageTrees();
}

} // namespace norv::app
