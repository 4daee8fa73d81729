#pragma once
// The sequence analysis page ("Séquentielle").
#include "app/pages/page.h"

namespace norv::app {

class TfmAnaSeq;

class TSequentiellePage : public TPage {
    Q_OBJECT
public:
    explicit TSequentiellePage(QWidget* parent = nullptr);

    void Leave() override;
    void Enter(const PageEntry& entry) override;

    TfmAnaSeq* fmAnaSeq = nullptr;
};

} // namespace norv::app
