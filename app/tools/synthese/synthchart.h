#pragma once
// One chart of the synthesis windows: a curve per foot over the images or the time, the window's
// overlays drawn over it, and the mouse over its bottom axis.
#include "app/widgets/dragchart.h"

class QLineSeries;

namespace norv::app {

class TSynthChart : public TDragChart {
    Q_OBJECT
public:
    TSynthChart(const QString& name, const QString& title, QWidget* parent = nullptr);

    void SetPoints(int foot, const QList<QPointF>& points); // 1 left, 2 right
    void SetCurves(const QList<QPointF>& left, const QList<QPointF>& right);
    void SetColours(const QColor& left, const QColor& right);
    void SetPenWidth(int width);
    void SetTitles(const QString& bottom, const QString& left);
    // Each foot's curve a ribbon in depth, the left foot in front.
    void SetView3D(bool on);
    bool View3D() const { return view3D_; }
    int PointCount(int foot) const;
    QPointF Point(int foot, int index) const;

    QLineSeries* Left = nullptr;
    QLineSeries* Right = nullptr;

protected:
    void drawOver(QPainter& painter) override;

private:
    void applyPens();
    void fitAxes(const QList<QPointF>& left, const QList<QPointF>& right);
    bool view3D_ = false;
    int penWidth_ = 2;
    QColor colours_[2] = {Qt::red, Qt::blue};
};

} // namespace norv::app
