#pragma once
// The letters page ("Courrier"): the letter editor, which may refuse to be left while a letter is
// unsaved.
#include "app/pages/page.h"

namespace norv::app {

class TfmCourrier;

class TCourrierPage : public TPage {
    Q_OBJECT
public:
    explicit TCourrierPage(QWidget* parent = nullptr);

    bool CanLeave() override;
    void Enter(const PageEntry& entry) override;
    void MesureShown(int view) override;

protected:
    void ContextAttached() override;

public:
    TfmCourrier* fmCourrier = nullptr;
};

} // namespace norv::app
