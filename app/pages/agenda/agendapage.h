#pragma once
// The agenda page ("Agenda"): the agenda form, whose appointments table is open while the page is
// shown.
#include "app/pages/page.h"

namespace norv::app {

class TfmAgenda;

class TAgendaPage : public TPage {
    Q_OBJECT
public:
    explicit TAgendaPage(QWidget* parent = nullptr);

    void Leave() override;
    void Enter(const PageEntry& entry) override;

    TfmAgenda* fmAgenda = nullptr;

protected:
    void ContextAttached() override;
};

} // namespace norv::app
