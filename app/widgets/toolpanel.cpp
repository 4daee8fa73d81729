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
    return std::max(Scaled(kHeight - 2 * kMargin, scale_), widget->sizeHint().width());
}

void TToolPanel::AddWidget(QWidget* widget, int left)
{
    widget->setParent(this);
    const int w = width(widget);
    const int x = left >= 0 ? Scaled(left, scale_) : next_;
    widget->setGeometry(x, Scaled(kMargin, scale_), w, Scaled(kHeight - 2 * kMargin, scale_));
    next_ = std::max(next_, x + w + Scaled(kGap, scale_));
    if (widget->layout())
        widget->installEventFilter(this);
}

bool TToolPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        if (auto* w = qobject_cast<QWidget*>(watched))
            w->resize(width(w), w->height());
    return QFrame::eventFilter(watched, event);
}

} // namespace norv::app
