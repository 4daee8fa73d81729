#include "app/pages/accueil/accueilpage.h"

#include "app/pages/accueil/accueil.h"

namespace norv::app {

TAccueilPage::TAccueilPage(QWidget* parent) : TPage("TS_Accueil", "Accueil", parent)
{
    fmAccueil = new TfmAccueil;
    Dock(fmAccueil);
    EndLayout();
}

void TAccueilPage::Leave() { fmAccueil->EnableNewsScroll(false); }

void TAccueilPage::Enter(const PageEntry&)
{
    if (fmAccueil->NewsInUse)
        fmAccueil->EnableNewsScroll(true);
}

} // namespace norv::app
