/*
 * Draws a set of curves as lines over their point index, with both axes fitted to the visible
 * ones. Show rebuilds the series from the list it is given and keeps that list for Curves(), while
 * the two axes made by the constructor are reused. Picture photographs the widget as it stands, so
 * it reflects the last Show.
 */
#include "app/tools/multistep/curvechart.h"

#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace norv::app {

TCurveChart::TCurveChart(const QString& name, const QString& title, QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(name);
    QChart* c = chart();
    c->setTitle(title);
    c->legend()->setAlignment(Qt::AlignRight);
    x_ = new QValueAxis;
    x_->setTitleText("Images");
    x_->setLabelFormat("%d");
    y_ = new QValueAxis;
    y_->setLabelFormat("%.0f");
    c->addAxis(x_, Qt::AlignBottom);
    c->addAxis(y_, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing);
}

void TCurveChart::Show(std::vector<TCurve> curves)
{
    curves_ = std::move(curves);
    QChart* c = chart();
    // Deletes the old series as well; the axes belong to the chart and remain.
    c->removeAllSeries();
    double top = 0, bottom = 0;
    int length = 1;
    for (const TCurve& k : curves_) {
        auto* s = new QLineSeries;
        s->setName(k.title);
        QPen pen(k.colour, k.width);
        if (k.dashDot)
            pen.setStyle(Qt::DashDotLine);
        s->setPen(pen);
        for (std::size_t i = 0; i < k.points.size(); ++i)
            s->append(double(i), k.points[i]);
        // The series must be in the chart before axes can be attached or its legend markers found.
        c->addSeries(s);
        s->attachAxis(x_);
        s->attachAxis(y_);
        s->setVisible(k.visible);
        for (QLegendMarker* m : c->legend()->markers(s))
            m->setVisible(k.visible && k.inLegend);
        if (k.visible) {
            // The last index is one less than the count: 101 points give an axis of 0 to 100.
            // Hidden curves do not stretch the axes.
            length = std::max(length, int(k.points.size()) - 1);
            for (double v : k.points) {
                top = std::max(top, v);
                bottom = std::min(bottom, v);
            }
        }
    }
    x_->setRange(0, length);
    // Leaves 5% of the top value free above the curves: 200 gives 210. Curves that are all zero,
    // or none, get 0 to 1, so the range is never empty.
    y_->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
}

void TCurveChart::SetLeftAxisVisible(bool visible)
{
    y_->setLabelsVisible(visible);
}

QImage TCurveChart::Picture(QSize size)
{
    const QBrush background = chart()->backgroundBrush();
    chart()->setBackgroundBrush(Qt::white);
    QImage image = grab().toImage();
    // Put back at once, since the white background is meant for the picture alone.
    chart()->setBackgroundBrush(background);
    if (image.isNull())
        return image;
    // Keeps the proportions, so the result may be smaller than asked: 800 by 400 fitted into 1200
    // by 500 becomes 1000 by 500.
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace norv::app
