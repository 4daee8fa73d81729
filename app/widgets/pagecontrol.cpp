/*
 * A tab bar and a page stack are kept in step by hand, with tabs, stack, pages_ and visible_
 * sharing the same indexes. The stack decides which page is active, and syncTabs adjusts the bar
 * to it. A user's choice arrives through currentChanged and goes to userChose, which may turn it
 * back, while SetActivePage goes straight to the stack.
 */
#include "app/widgets/pagecontrol.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace norv::app {

TPageControl::TPageControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("Tabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    stack_ = new QStackedWidget(this);
    layout->addWidget(tabs_);
    layout->addWidget(stack_, 1);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!syncing_)
            userChose(index);
    });
}

QWidget* TPageControl::AddPage(const QString& name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    page->setWindowTitle(caption);
    AddPage(page);
    return page;
}

void TPageControl::AddPage(QWidget* page)
{
    {
        // The first tab added becomes current at once; unblocked, its signal would reach userChose
        // before the page is in the stack.
        const QSignalBlocker block(tabs_);
        tabs_->addTab(page->windowTitle());
    }
    stack_->addWidget(page);
    pages_.push_back(page);
    visible_.push_back(true);
    syncTabs();
}

QWidget* TPageControl::Page(int index) const
{
    return index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr;
}

int TPageControl::ActivePageIndex() const { return stack_->currentIndex(); }

void TPageControl::SetActivePage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    stack_->setCurrentIndex(index);
    syncTabs();
}

void TPageControl::SetTabVisible(int index, bool visible)
{
    if (index < 0 || index >= PageCount())
        return;
    visible_[size_t(index)] = visible;
    syncTabs();
}

bool TPageControl::TabVisible(int index) const
{
    return index >= 0 && index < PageCount() && visible_[size_t(index)];
}

// isHidden reads the bar's own flag, so a bar whose window is not shown yet still gives its
// height.
int TPageControl::TabHeight() const { return tabs_->isHidden() ? 0 : tabs_->sizeHint().height(); }

void TPageControl::userChose(int index)
{
    const int current = ActivePageIndex();
    if (index == current || index < 0)
        return;
    // The bar has already moved to the new tab at this point; syncTabs brings it back to the page
    // the stack still shows.
    if (OnChanging && !OnChanging()) {
        syncTabs();
        return;
    }
    stack_->setCurrentIndex(index);
    syncTabs();
    if (OnChange)
        OnChange();
}

// The tab bar follows the pages; its own moves (a hidden current tab) never count as the user's.
void TPageControl::syncTabs()
{
    syncing_ = true;
    bool any = false;
    for (int i = 0; i < PageCount(); ++i) {
        const bool changed = tabs_->isTabVisible(i) != visible_[size_t(i)];
        tabs_->setTabVisible(i, visible_[size_t(i)]);
        // A tab shown again gets no room until the bar lays its tabs out anew.
        if (changed)
            tabs_->setTabText(i, tabs_->tabText(i));
        any = any || visible_[size_t(i)];
    }
    const int current = ActivePageIndex();
    // When the active page's tab is hidden, the bar stays on whatever tab it picked and the page
    // does not change.
    if (TabVisible(current))
        tabs_->setCurrentIndex(current);
    // With no tab left the whole bar goes, which is also what makes TabHeight return 0.
    tabs_->setHidden(!any);
    syncing_ = false;
}

} // namespace norv::app
