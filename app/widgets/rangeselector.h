#pragma once
// A horizontal two-thumb slider that selects SelStart..SelEnd inside Min..Max: the start thumb on
// the top edge, the end thumb on the bottom edge, the selected bar between them on the track. The
// thumbs and the bar are dragged; a double-click on a thumb asks for its value. Painted with the
// style's slider parts.
#include "app/core/rangevalue.h"

#include <QRect>
#include <QWidget>

namespace norv::app {

class TRangeSelector : public QWidget {
    Q_OBJECT
public:
    // Part states: what is under the pointer or pressed.
    enum Part { kNone = 0, kDisabled = 1, kStartHot, kStartPressed, kEndHot, kEndPressed, kBarHot, kBarPressed };

    explicit TRangeSelector(QWidget* parent = nullptr);

    double Min() const { return value_.Min; }
    double Max() const { return value_.Max; }
    double SelStart() const { return value_.SelStart; }
    double SelEnd() const { return value_.SelEnd; }
    double SelLength() const { return value_.SelLength(); }
    void SetMin(double v);
    void SetMax(double v);
    // Ignored outside Min..Max; the other end follows when they would cross. `changed` follows a
    // change.
    void SetSelStart(double v);
    void SetSelEnd(double v);

    int PartState() const { return state_; }
    QRect TrackRect() const { return track_; }
    QRect BarRect() const { return bar_; }
    QRect StartThumb() const { return startThumb_; }
    QRect EndThumb() const { return endThumb_; }
    double ValueToX(double v) const;
    int HitTest(int x, int y, bool pressed) const;
    QSize sizeHint() const override { return {300, 48}; }

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void updateGeometry();
    void setState(int state);
    int trackWidth() const { return width() - 2 * tw_; }
    void prompt(bool start);

    TRangeValue value_;
    QRect track_, bar_, startThumb_, endThumb_;
    int state_ = kNone;
    bool pressed_ = false;
    int lastX_ = -1, lastY_ = -1;
    bool doubleClick_ = false;
    int tw_ = 12, th_ = 20;
};

} // namespace norv::app
