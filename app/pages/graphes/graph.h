#pragma once
// The graphs form, owned by the graphs page; it draws no chart. It holds what the pages set on it:
// the choices of graph by measurement kind, the printing flag and the chart layout.
#include "app/core/theme.h"
#include "app/widgets/radiogroup.h"

#include <QWidget>
#include <cstdint>

namespace norv::app {

class TfmGraph : public QWidget {
public:
    explicit TfmGraph(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmGraph");
        rgGraph = new TRadioGroup(QString(),
                                  {"Stabilogrammes", "Histogrammes", "Histo Sectoriel", "FFT", "Auto Corrélation",
                                   "Inter Corrélation"},
                                  this);
        rgGraph->setObjectName("rgGraph");
        rgGraphPost = new TRadioGroup(QString(), {"Déviations", "Instabilité Post"}, this);
        rgGraphPost->setObjectName("rgGraphPost");
        rgGraphDyn = new TRadioGroup(
            QString(), {"Forces", "Surfaces", "P. moyennes", "P. maximales", "Vitesses", "Rotations", "S+PMax+PMoy"}, this);
        rgGraphDyn->setObjectName("rgGraphDyn");
        for (QWidget* choice : {static_cast<QWidget*>(rgGraph), static_cast<QWidget*>(rgGraphPost),
                                static_cast<QWidget*>(rgGraphDyn)})
            choice->hide();
        ApplyFormStyle(this);
    }
    // Colours of the four slot series of both charts.
    void ApplySeriesColors() {}
    // Unit captions of the posturology value panel.
    void SetUnitLabels() {}
    // Both charts, one above the other.
    void Pop2GraphesClick() {}
    // One chart over the whole page.
    void PopPleinePageClick() {}
    // Redraws the norm band of the posturology graphs.
    void DrawNormBand() {}

    // Graph choices: coupled captures, posturology, dynamic measurements.
    TRadioGroup* rgGraph = nullptr;
    TRadioGroup* rgGraphPost = nullptr;
    TRadioGroup* rgGraphDyn = nullptr;
    // 1 while the graphs are rebuilt for printing.
    std::uint8_t PrintMode = 0;
    // 0 or 1 one chart full size, 2 both charts, 3 a single-chart graph over the whole panel.
    std::uint8_t ChartMode = 2;
};


} // namespace norv::app
