#pragma once
// The foot-pressure comparison grid: surface, maximum and mean pressure of up to four loaded
// measurements, and per foot the fore part, the rear part and the whole foot (surface, load share,
// fore/rear distribution, weight carried). Ctrl+C copies the grids as text; the print button
// prints them.
#include "app/tools/compgrids/comphost.h"
#include "app/tools/compgrids/compgrid.h"

#include <array>

class QLabel;
class QTableWidget;
class QToolButton;

namespace norv::app {

class TMesures;

class TfmPodoComp : public TCompGridWindow {
    Q_OBJECT
public:
    TfmPodoComp(const TMesures& mesures, CompGridHost host, QWidget* parent = nullptr);

    QString ClipboardText() const override;
    Report MakeReport() const override;
    // The comparison report with each measurement's picture and values.
    Report PrintedReport() const override;
    void btPrintClick();
    // The grids in the order they are copied and printed, with their titles.
    std::vector<std::pair<QString, QTableWidget*>> Blocks() const;

    QTableWidget *gr_Global = nullptr, *gr_HG = nullptr, *gr_HD = nullptr, *gr_BG = nullptr, *gr_BD = nullptr,
                 *gr_G = nullptr, *gr_D = nullptr;
    std::array<QLabel*, 4> Label{};
    std::array<QLabel*, 4> Situation{};
    QWidget *P_H = nullptr, *P_B = nullptr, *P_G = nullptr, *P_Titre = nullptr;
    QToolButton* btPrint = nullptr;

private:
    void FormCreate();
    void fillHeaders(QTableWidget* grid);
    void fillRow(int slot);

    const TMesures& m_;
    CompGridHost host_;
    bool four_ = true;
};

} // namespace norv::app
