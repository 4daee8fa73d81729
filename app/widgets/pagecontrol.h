#pragma once
// A page control with the original's rules: a tab can be hidden while its page stays the active one
// (the home page fills the window with no tab shown), choosing a page by program raises no change
// events, and a change made by the user is first offered to `OnChanging`, which may refuse it.
#include <QWidget>
#include <functional>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace norv::app {

class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    // Adds a page (a tab sheet) with its name and caption; returns the page.
    QWidget* AddPage(const QString& name, const QString& caption);
    // Adds a page made elsewhere; its window title is the tab's caption.
    void AddPage(QWidget* page);
    int PageCount() const { return int(pages_.size()); }
    QWidget* Page(int index) const;

    int ActivePageIndex() const;
    // Shows the page by program; neither `OnChanging` nor `OnChange` runs.
    void SetActivePage(int index);

    void SetTabVisible(int index, bool visible);
    bool TabVisible(int index) const;
    // Height of the row of tabs (0 when no tab is shown).
    int TabHeight() const;
    QTabBar* TabBar() const { return tabs_; }

    // Asked before a change the user makes; false keeps the current page.
    std::function<bool()> OnChanging;
    // After a change the user made.
    std::function<void()> OnChange;

private:
    void userChose(int index);
    void syncTabs();

    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<QWidget*> pages_;
    std::vector<bool> visible_;
    bool syncing_ = false;
};

} // namespace norv::app
