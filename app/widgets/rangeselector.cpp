/*
 * Shows a selection within a range as two thumbs and a bar, and edits it by mouse. Changes of
 * value or size recompute the part rectangles, which both painting and hit testing then read. A
 * press records the part under the pointer as the state; later moves act on that state, turning
 * pixels into a change of value, until the release goes back to a hover state. Typed values go
 * through the same setters as dragged thumbs.
 */
#include "app/widgets/rangeselector.h"

#include "platform/ui/msgbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <cmath>

namespace norv::app {

TRangeSelector::TRangeSelector(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves arrive only with a button down and the parts would not light up
    // under the pointer.
    setMouseTracking(true);
    setMinimumSize(2 * tw_ + 10, 2 * th_ + 6);
    updateGeometry();
}

void TRangeSelector::SetMin(double v)
{
    if (v == value_.Min)
        return;
    value_.Min = v;
    updateGeometry();
    update();
}

void TRangeSelector::SetMax(double v)
{
    if (v == value_.Max)
        return;
    value_.Max = v;
    updateGeometry();
    update();
}

void TRangeSelector::SetSelStart(double v)
{
    // A refused or unchanged value stops here, with no repaint and no signal.
    if (!value_.SetSelStart(v))
        return;
    updateGeometry();
    update();
    emit changed();
}

void TRangeSelector::SetSelEnd(double v)
{
    if (!value_.SetSelEnd(v))
        return;
    updateGeometry();
    update();
    emit changed();
}

double TRangeSelector::ValueToX(double v) const
{
    // A range of no width, or a control too narrow for its thumbs, puts every value at the start.
    const double span = value_.Max - value_.Min;
    if (span <= 0 || trackWidth() <= 0)
        return tw_;
    // With a width of 324 and thumbs of 12 the track is 300 wide, so 25 in a range of 0 to 100
    // falls at 75 + 12 = 87.
    return trackWidth() * (v - value_.Min) / span + tw_;
}

void TRangeSelector::updateGeometry()
{
    const int w = width(), h = height();
    // The sides are inset by a thumb's width, which matches the offset in ValueToX; above and
    // below, a thumb's height and two pixels are left for the thumbs.
    track_ = QRect(QPoint(tw_, th_ + 2), QPoint(w - tw_, h - th_ - 2));
    bar_ = QRect(QPoint(int(std::lround(ValueToX(value_.SelStart))), track_.top()),
                 QPoint(int(std::lround(ValueToX(value_.SelEnd))), track_.bottom()));
    // Centred on its value: at x = 87 a thumb 12 wide starts at 81.
    startThumb_ = QRect(int(std::lround(ValueToX(value_.SelStart) - tw_ / 2.0)), 0, tw_, th_);
    endThumb_ = QRect(int(std::lround(ValueToX(value_.SelEnd) - tw_ / 2.0)), h - th_, tw_, th_);
}

int TRangeSelector::HitTest(int x, int y, bool pressed) const
{
    if (!isEnabled())
        return kDisabled;
    // QRect's right and bottom are its last pixels inside, so the added 1 accepts one pixel beyond
    // them.
    const auto in = [x, y](const QRect& r) { return r.left() <= x && x <= r.right() + 1 && r.top() <= y && y <= r.bottom() + 1; };
    if (in(startThumb_))
        return pressed ? kStartPressed : kStartHot;
    if (in(endThumb_))
        return pressed ? kEndPressed : kEndHot;
    if (in(bar_))
        return pressed ? kBarPressed : kBarHot;
    return kNone;
}

void TRangeSelector::setState(int state)
{
    if (state == state_)
        return;
    state_ = state;
    update();
}

void TRangeSelector::resizeEvent(QResizeEvent*) { updateGeometry(); }

void TRangeSelector::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        setState(isEnabled() ? kNone : kDisabled);
    QWidget::changeEvent(e);
}

void TRangeSelector::leaveEvent(QEvent*)
{
    // A drag that leaves the control keeps its part, so it goes on outside the edges.
    if (!pressed_ && isEnabled())
        setState(kNone);
}

void TRangeSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const bool off = !isEnabled();
    // The track as a groove, the selection as a highlighted bar, the thumbs as slider handles.
    QStyleOptionSlider groove;
    groove.initFrom(this);
    groove.rect = track_;
    groove.subControls = QStyle::SC_SliderGroove;
    groove.orientation = Qt::Horizontal;
    style()->drawComplexControl(QStyle::CC_Slider, &groove, &p, this);
    QColor fill = palette().color(off ? QPalette::Disabled : QPalette::Active, QPalette::Highlight);
    if (state_ == kBarHot)
        fill = fill.lighter(115);
    else if (state_ == kBarPressed)
        fill = fill.darker(115);
    p.fillRect(bar_.adjusted(0, 2, 0, -2), fill);
    // Both thumbs share this. The opposite tick positions let a style with pointed handles turn
    // each one towards the track.
    const auto thumb = [&](const QRect& r, bool hot, bool down, bool above) {
        QStyleOptionSlider o;
        o.initFrom(this);
        o.rect = r;
        o.orientation = Qt::Horizontal;
        o.subControls = QStyle::SC_SliderHandle;
        o.tickPosition = above ? QSlider::TicksBelow : QSlider::TicksAbove;
        if (hot)
            o.activeSubControls = QStyle::SC_SliderHandle, o.state |= QStyle::State_MouseOver;
        if (down)
            o.state |= QStyle::State_Sunken;
        if (off)
            o.state &= ~QStyle::State_Enabled;
        style()->drawComplexControl(QStyle::CC_Slider, &o, &p, this);
    };
    thumb(startThumb_, state_ == kStartHot, state_ == kStartPressed, true);
    thumb(endThumb_, state_ == kEndHot, state_ == kEndPressed, false);
}

void TRangeSelector::mousePressEvent(QMouseEvent* e)
{
    // The second press of a double-click comes as the double-click itself, so it starts no drag.
    doubleClick_ = false;
    // Other buttons leave this false, so their press gives a hover state and cannot start a drag.
    pressed_ = e->button() == Qt::LeftButton;
    const QPoint pos = e->position().toPoint();
    lastX_ = pos.x();
    lastY_ = pos.y();
    setState(HitTest(pos.x(), pos.y(), pressed_));
}

void TRangeSelector::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // The value change for the pixels moved since the last event: 6 pixels on a 300-pixel track
    // over 0 to 100 give 2.
    const double delta = trackWidth() > 0 ? (value_.Max - value_.Min) * (pos.x() - lastX_) / trackWidth() : 0;
    switch (state_) {
    case kStartPressed:
        SetSelStart(value_.SelStart + delta);
        break;
    case kEndPressed:
        SetSelEnd(value_.SelEnd + delta);
        break;
    case kBarPressed: {
        const double s = value_.SelStart + delta, en = value_.SelEnd + delta;
        // The bar moves whole or not at all, which keeps its length: 60..90 within 0..100 refuses
        // a step of 15, as the end would reach 105.
        if (s >= value_.Min && s <= value_.Max && en >= value_.Min && en <= value_.Max) {
            // Moving right, the end goes first so that the start is not pushed into it, and back.
            if (delta > 0) {
                // Set on the value directly rather than through the widget's setters, so that a
                // bar move sends `changed` once and not for each end.
                value_.SetSelEnd(en);
                value_.SetSelStart(s);
            } else {
                value_.SetSelStart(s);
                value_.SetSelEnd(en);
            }
            if (delta != 0) {
                updateGeometry();
                update();
                emit changed();
            }
        }
        break;
    }
    default:
        // With no part held, this follows the pointer. A button pressed on empty space and moved
        // onto a part takes hold of it here, and the next move drags it.
        setState(HitTest(pos.x(), pos.y(), pressed_));
    }
    lastX_ = pos.x();
    lastY_ = pos.y();
}

void TRangeSelector::mouseReleaseEvent(QMouseEvent* e)
{
    pressed_ = false;
    const QPoint pos = e->position().toPoint();
    setState(HitTest(pos.x(), pos.y(), false));
}

void TRangeSelector::prompt(bool start)
{
    QString text = QString::number(start ? value_.SelStart : value_.SelEnd);
    if (!ui::inputQuery(start ? "Initial value" : "Final value",
                        start ? "Enter new initial value:" : "Enter new final value:", text))
        return;
    bool ok = false;
    // A decimal comma is accepted too: "2,5" is read as 2.5.
    const double v = QString(text).replace(',', '.').toDouble(&ok);
    if (!ok) {
        ui::messageBox(QString("'%1' n'est pas une valeur numérique correcte").arg(text), {}, ui::Buttons::Ok,
                       ui::Icon::Error);
        return;
    }
    start ? SetSelStart(v) : SetSelEnd(v);
}

void TRangeSelector::mouseDoubleClickEvent(QMouseEvent*)
{
    doubleClick_ = true;
    pressed_ = false;
    // The first click's release normally leaves the thumb hot rather than pressed, so both states
    // count.
    if (state_ == kStartHot || state_ == kStartPressed)
        prompt(true);
    else if (state_ == kEndHot || state_ == kEndPressed)
        prompt(false);
}

} // namespace norv::app
