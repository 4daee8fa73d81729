#pragma once
// One chart of the medio-lateral analysis: per measurement (1, 2) and quantity (0 to 3) a curve of
// lateral minus medial, only the shown quantity's visible; the window's overlays drawn over it and
// the left button's press, moves and release over its bottom axis.
#include "app/widgets/dragchart.h"

#include <array>

class QLineSeries;

namespace norv::app {

class TMedialChart : public TDragChart {
    Q_OBJECT
public:
    TMedialChart(const QString& name, QWidget* parent = nullptr);

    QLineSeries* Series(int measure, int quantity) const
    {
        return series_[std::size_t(measure)][std::size_t(quantity)];
    }
    void SetTitle(const QString& title);
    void SetRanges(double xMax, double yMin, double yMax);

private:
    std::array<std::array<QLineSeries*, 4>, 3> series_{};
};

} // namespace norv::app
