/*
 * Places controls by hand from left to right, without a Qt layout, at positions scaled from design
 * pixels. Each one added moves the next free place along. CloseUp then takes a run of them,
 * starting where its first control stands at that moment, and an event filter places the run again
 * when something in it is shown, hidden or changes size or font.
 */
#include "app/widgets/toolpanel.h"

#include "app/core/uiscale.h"

#include <QEvent>
#include <QLayout>
#include <QToolButton>
#include <algorithm>

namespace norv::app {

namespace {
constexpr int kHeight = 40;
constexpr int kMargin = 4;
constexpr int kGap = 2;
} // namespace

TToolPanel::TToolPanel(const QString& name, double scale, QWidget* parent)
    : QFrame(parent), scale_(scale), next_(Scaled(kMargin, scale))
{
    setObjectName(name);
    setProperty("Tag", 60);
    setFixedHeight(Scaled(kHeight, scale));
}

QToolButton* TToolPanel::AddButton(const QString& name, const QString& text, const QString& hint, bool checkable,
                                   int left)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddWidget(b, left);
    return b;
}

int TToolPanel::width(const QWidget* widget) const
{
    // At least as wide as it is high, 40 - 2 * 4 = 32 design pixels, so a short text still gives a
    // square button.
    return std::max(Scaled(kHeight - 2 * kMargin, scale_), widget->sizeHint().width());
}

void TToolPanel::AddWidget(QWidget* widget, int left)
{
    widget->setParent(this);
    const int w = width(widget);
    const int x = left >= 0 ? Scaled(left, scale_) : next_;
    widget->setGeometry(x, Scaled(kMargin, scale_), w, Scaled(kHeight - 2 * kMargin, scale_));
    // The furthest end counts: a control put at an explicit place further left does not pull the
    // next free place back.
    next_ = std::max(next_, x + w + Scaled(kGap, scale_));
    // A control with its own layout is a group, watched so that it can grow with its contents.
    if (widget->layout())
        widget->installEventFilter(this);
}

namespace {

bool takesRoom(const QWidget* w)
{
    // The hidden flag, unlike visibility, is meaningful before the panel itself is shown.
    if (w->isHidden())
        return false;
    if (!w->layout())
        return true;
    const auto controls = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(controls.begin(), controls.end(), [](const QWidget* c) { return !c->isHidden(); });
}

} // namespace

void TToolPanel::CloseUp(QList<QWidget*> widgets)
{
    closedUp_ = std::move(widgets);
    if (closedUp_.isEmpty())
        return;
    closedUpLeft_ = closedUp_.first()->x();
    for (QWidget* w : closedUp_) {
        // Qt keeps a filter once per object, so a group already watched by AddWidget does not get
        // its events twice.
        w->installEventFilter(this);
        // The controls inside count too, as a group takes room only while one of them is not
        // hidden.
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            c->installEventFilter(this);
    }
    placeClosedUp();
}

void TToolPanel::placeClosedUp()
{
    int x = closedUpLeft_;
    for (QWidget* w : closedUp_)
        if (takesRoom(w)) {
            // Fitted again to their text: the page's style may have changed their font since.
            if (!w->layout())
                w->resize(width(w), w->height());
            w->move(x, w->y());
            x += w->width() + Scaled(kGap, scale_);
        }
}

bool TToolPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The group is resized first, so that the placing below uses its new width.
    if (type == QEvent::LayoutRequest)
        if (auto* w = qobject_cast<QWidget*>(watched))
            w->resize(width(w), w->height());
    // The to-parent events come even while the panel is not on screen, so the run is already in
    // place when it appears.
    if (!closedUp_.isEmpty() && (type == QEvent::ShowToParent || type == QEvent::HideToParent ||
                                 type == QEvent::LayoutRequest || type == QEvent::FontChange))
        placeClosedUp();
    return QFrame::eventFilter(watched, event);
}

} // namespace norv::app
