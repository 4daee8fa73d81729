#pragma once
// A chart drawn into a picture at a size of our choosing, on white, whether its view shows or not
// (a view never shown has not laid its chart out).
#include <QImage>
#include <QSize>

class QChart;

namespace norv::app {

// The chart at that size on a white background; its own background and size are given back.
QImage ChartOnWhite(QChart& chart, QSize size);

} // namespace norv::app
