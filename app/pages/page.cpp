/*
 * Common base of the pages: a vertical layout, and notifier signals forwarded to virtual methods.
 * A page is built first and attached later, so its constructor must not use Ctx().
 */
#include "page.h"

#include "app/core/context.h"
#include "app/core/library.h"
#include "app/core/notifier.h"

#include <QVBoxLayout>

namespace norv::app {

TPage::TPage(const char* name, const QString& caption, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TPage::Attach(TContext& context)
{
    // A second call is ignored; it would connect each signal twice.
    if (context_)
        return;
    context_ = &context;
    if (TNotifier* n = context.Notifier) {
        connect(n, &TNotifier::unitsChanged, this,
                [this](const QString& weight, const QString& height) { UnitsChanged(weight, height); });
        connect(n, &TNotifier::mesureLoaded, this, [this](char kind) { MesureLoaded(kind); });
        connect(n, &TNotifier::mesureShown, this, [this](int view) { MesureShown(view); });
        connect(n, &TNotifier::analysisControlsChanged, this,
                [this](const AnalysisControls& c) { ControlsChanged(c); });
    }
    // Runs even without a notifier, and after context_ is set, so overrides may use Ctx().
    ContextAttached();
}

// The cast holds because the constructor installs a QVBoxLayout.
QVBoxLayout* TPage::Layout() const { return static_cast<QVBoxLayout*>(layout()); }

void TPage::Dock(QWidget* form)
{
    form->setParent(this);
    Layout()->addWidget(form, 1);
}

void TPage::EndLayout() { Layout()->addStretch(0); }

void TPage::SetSwitches(const std::vector<SwitchSetting>& switches)
{
    // Applied in list order, so a later value for the same number replaces an earlier one.
    for (const auto& [number, value] : switches)
        Library().Config(number, value);
}

} // namespace norv::app
