/*
 * Hands the shared context to the home form and switches its news scrolling as the page is entered
 * and left. `PageActive` is the link between them: the form reads it when a news document arrives.
 */
#include "app/pages/accueil/accueilpage.h"

#include "app/pages/accueil/accueil.h"
#include "app/core/context.h"
#include "app/core/notifier.h"
#include "app/data/datamodule.h"

#include <QPushButton>

namespace norv::app {

TAccueilPage::TAccueilPage(QWidget* parent) : TPage("TS_Accueil", "Accueil", parent)
{
    fmAccueil = new TfmAccueil;
    Dock(fmAccueil);
    EndLayout();
}

void TAccueilPage::ContextAttached()
{
    fmAccueil->Notifier = Ctx().Notifier;
    if (Ctx().Data)
        fmAccueil->Database = Ctx().Data->DB;
    // The list is filled once by hand below, after `Database` is set, since the signal only
    // reports later changes.
    connect(Ctx().Notifier, &TNotifier::appointmentsChanged, fmAccueil, [this] { fmAccueil->RefreshTodayList(); });
    fmAccueil->RefreshTodayList();
    // An incompatible plate is tested no more, from here either.
    connect(Ctx().Notifier, &TNotifier::plateIncompatible, fmAccueil->B_Test,
            [this] { fmAccueil->B_Test->setEnabled(false); });
}

void TAccueilPage::Leave()
{
    // Cleared as well as stopping the timer: news that finish loading while the page is away would
    // otherwise start it again.
    fmAccueil->PageActive = false;
    fmAccueil->EnableNewsScroll(false);
}

void TAccueilPage::Enter(const PageEntry&)
{
    fmAccueil->PageActive = true;
    fmAccueil->RefreshTodayList();
    // Scrolling again only once a news document has finished loading.
    if (fmAccueil->NewsLoaded)
        fmAccueil->EnableNewsScroll(true);
}

} // namespace norv::app
