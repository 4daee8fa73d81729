#pragma once
// The posturology comparison grid: the stabilometry results of up to four loaded measurements side
// by side, one grid each, with the surface and length quotients of one against another. Ctrl+C
// copies the grids as text; the print button prints them.
#include "app/tools/compgrids/comphost.h"
#include "app/tools/compgrids/compgrid.h"

#include <array>

class QLabel;
class QTableWidget;
class QToolButton;

namespace norv::app {

class TMesures;

class TfmPostComp : public TCompGridWindow {
    Q_OBJECT
public:
    TfmPostComp(const TMesures& mesures, CompGridHost host, QWidget* parent = nullptr);

    // Fills everything, then shows the window modally.
    int ShowModal();
    void Fill();
    // The grids as the clipboard gets them.
    QString ClipboardText() const override;
    Report MakeReport() const override;
    // The comparison report with each measurement's picture, values and norms.
    Report PrintedReport() const override;
    void B_Q21Click(QToolButton* sender);
    void btPrintClick();

    std::array<QTableWidget*, 4> grille{};
    std::array<QLabel*, 4> Label{};
    std::array<QTableWidget*, 4> sgQuotient{};
    QToolButton *B_Q21 = nullptr, *B_Q43 = nullptr, *B_Q31 = nullptr, *B_Q42 = nullptr;
    QWidget* P_Titre = nullptr;
    QToolButton* btPrint = nullptr;
    QWidget* P_Comp4 = nullptr;
    QWidget* P_Quotient = nullptr;

private:
    void fillHeaders(QTableWidget* grid, char kind);
    void fillGrid(int slot, QTableWidget* grid);
    void fillQuotient(int numerator, int denominator, QTableWidget* grid);
    QString title(int slot) const;

    const TMesures& m_;
    CompGridHost host_;
};

} // namespace norv::app
