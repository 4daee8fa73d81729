#pragma once
// "Calculs Spatio-Temporels": the spatio-temporal parameters of walkway walks, left foot against
// right foot, for the current slot or for every loaded walk side by side. Reports and exports fill
// it without showing it and read its first grid.
#include <QDialog>
#include <array>
#include <optional>
#include <vector>

class QLabel;

namespace norv::app {

class TMesures;
class TStringGrid;

// The values of the nine rows of the table (rows 1 to 6, then 8 to 10), left and right, from the
// walk's 18 gait-parameter cells; none when fewer than 18. An empty text for a value of 0 or less.
std::optional<std::array<std::array<QString, 2>, 9>> WalkParameterTexts(const std::vector<std::int32_t>& cells);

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
