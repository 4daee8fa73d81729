#pragma once
// The home page ("Accueil"): the home form with its buttons to the main pages.
#include "app/pages/page.h"

namespace norv::app {

class TfmAccueil;

class TAccueilPage : public TPage {
    Q_OBJECT
public:
    explicit TAccueilPage(QWidget* parent = nullptr);

    void Leave() override;
    void Enter(const PageEntry& entry) override;

    TfmAccueil* fmAccueil = nullptr;

protected:
    void ContextAttached() override;
};

} // namespace norv::app
