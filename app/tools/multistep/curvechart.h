#pragma once
// The curves chart of the multi-step and multi-pass windows: line curves with their title, colour,
// pen and place in the legend, redrawn whole from what the window gives it.
#include <QChartView>
#include <QColor>
#include <QImage>
#include <vector>

class QValueAxis;

namespace norv::app {

struct TCurve {
    QString title;
    QColor colour;
    int width = 1;
    bool visible = true;
    bool dashDot = false;
    bool inLegend = true;
    int tag = 0;
    std::vector<double> points; // x = the point's index
};

class TCurveChart : public QChartView {
public:
    TCurveChart(const QString& name, const QString& title, QWidget* parent = nullptr);

    void Show(std::vector<TCurve> curves);
    const std::vector<TCurve>& Curves() const { return curves_; }
    void SetLeftAxisVisible(bool visible);
    // The chart on a white background, for printing.
    QImage Picture(QSize size);

private:
    std::vector<TCurve> curves_;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

} // namespace norv::app
