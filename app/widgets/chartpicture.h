#pragma once
// A chart drawn into a picture at a size of our choosing, on white, whether its view shows or not
// (a view never shown has not laid its chart out).
#include <QImage>
#include <QSize>
#include <functional>

class QChart;
class QPainter;

namespace norv::app {

// The chart at that size on a white background; its own background and size are given back.
// `overlay`, when given, draws over it in the chart's scene coordinates.
QImage ChartOnWhite(QChart& chart, QSize size, const std::function<void(QPainter&)>& overlay = {});

} // namespace norv::app
