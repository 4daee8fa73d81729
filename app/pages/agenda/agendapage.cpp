#include "app/pages/agenda/agendapage.h"

#include "app/pages/agenda/agenda.h"

namespace norv::app {

TAgendaPage::TAgendaPage(QWidget* parent) : TPage("TS_Agenda", "Agenda", parent)
{
    fmAgenda = new TfmAgenda;
    Dock(fmAgenda);
    EndLayout();
}

void TAgendaPage::Leave() { fmAgenda->OpenAgenda(0); }

void TAgendaPage::Enter(const PageEntry&) { fmAgenda->OpenAgenda(1); }

} // namespace norv::app
