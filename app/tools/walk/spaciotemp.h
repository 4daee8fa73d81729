#pragma once
// "Calculs Spatio-Temporels": the spatio-temporal parameters of walkway walks, left foot against
// right foot, for the current slot or for every loaded walk side by side.
#include "app/reports/ludetailreport.h" // WalkParameterTexts, which the table shows

#include <QDialog>
#include <array>
#include <optional>
#include <vector>

class QLabel;

namespace norv::app {

class TMesures;
class TStringGrid;

class TfmSpacioTemp : public QDialog {
    Q_OBJECT
public:
    explicit TfmSpacioTemp(TMesures& mesures, QWidget* parent = nullptr);

    // 1 the current slot; 2 every loaded walk; 0 or below fills as 2 without showing and gives 0.
    int ShowModal(int mode);

    std::array<QWidget*, 5> Panel{};  // 1 to 4
    std::array<QLabel*, 5> Label{};
    std::array<TStringGrid*, 5> sg{};

private:
    void FillRowCaptions();
    void FillGridFromWalk(int grid, int slot);

    TMesures& mesures_;
};

} // namespace norv::app
