#pragma once
// The home page ("Accueil"): the home form, told when the page is left and entered so that its
// news scroll only while it shows.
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
