/*
 * Shows tooltips for a set number of milliseconds by answering the application's tooltip events
 * itself. Each object filters events for the whole application but answers only for widgets whose
 * top-level window carries its owner name, which Adopt writes there. Every other event goes on to
 * the toolkit unchanged.
 */
#include "platform/ui/hinttiming.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace norv::ui {

namespace {
constexpr const char* kOwnerProperty = "hintOwner";
} // namespace

HintTiming::HintTiming(const QString& owner, int displayMs, QObject* parent)
    : QObject(parent), owner_(owner), displayMs_(displayMs)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

HintTiming::~HintTiming()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void HintTiming::Adopt(QWidget* window) const
{
    if (window)
        window->setProperty(kOwnerProperty, owner_);
}

bool HintTiming::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || displayMs_ <= 0 || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The mark is read from the top-level window at each event, so widgets added after Adopt are
    // covered too.
    if (widget->window()->property(kOwnerProperty).toString() != owner_)
        return false;
    // A widget without a hint of its own lets its parent answer, as the toolkit does.
    if (widget->toolTip().isEmpty())
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, displayMs_);
    return true;
}

} // namespace norv::ui
