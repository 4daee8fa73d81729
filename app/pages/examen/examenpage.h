#pragma once
// The examination page ("Examen"): the examination form and its tool panel.
#include "app/pages/page.h"

class QToolButton;

namespace norv::app {

class TfmExamen;

class TExamenPage : public TPage {
    Q_OBJECT
public:
    explicit TExamenPage(double scale, QWidget* parent = nullptr);

    void UnitsChanged(const QString& weight, const QString& height) override;

    TfmExamen* fmExamen = nullptr;
    TToolPanel* TB_Examen = nullptr;
    QToolButton* B_Exa_New = nullptr;
    QToolButton* B_Exa_OK = nullptr;
    QToolButton* B_Exa_Docs = nullptr;
    QToolButton* B_FPI = nullptr;
    QToolButton* bEmail = nullptr;
};

} // namespace norv::app
