/*
 * Docks the agenda form in a page, hands it the shared data and notifier when the context arrives,
 * and opens or closes its table on entering and leaving.
 */
#include "app/pages/agenda/agendapage.h"

#include "app/pages/agenda/agenda.h"
#include "app/core/context.h"
#include "app/core/notifier.h"
#include "app/data/datamodule.h"

namespace norv::app {

TAgendaPage::TAgendaPage(QWidget* parent) : TPage("TS_Agenda", "Agenda", parent)
{
    fmAgenda = new TfmAgenda;
    Dock(fmAgenda);
    EndLayout();
}

void TAgendaPage::ContextAttached()
{
    if (Ctx().Data)
        fmAgenda->Attach(Ctx().Data->DB, Ctx().Notifier, Ctx().Data);
    // The form's signal is forwarded straight to the notifier's signal.
    if (Ctx().Notifier)
        connect(fmAgenda, &TfmAgenda::appointmentsChanged, Ctx().Notifier, &TNotifier::appointmentsChanged);
}

void TAgendaPage::Leave() { fmAgenda->OpenAgenda(0); }

void TAgendaPage::Enter(const PageEntry&) { fmAgenda->OpenAgenda(1); }

} // namespace norv::app
