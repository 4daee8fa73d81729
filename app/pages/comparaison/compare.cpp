/*
 * Holds one window for each open slot of the comparison and keeps those windows within the part of
 * the frame that can be seen. The model drives it by signals: a slot opened makes a window, a slot
 * freed removes it, and a repaint request redraws it. Closing a window by hand takes the same
 * road, through the child's FormClose. Places come from the tiling functions or from a cascade,
 * both based on the sizes lent by `Host`.
 */
#include "app/pages/comparaison/compare.h"

#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/pages/comparaison/mdichild.h"
#include "app/pages/comparaison/tiling.h"
#include "app/widgets/paintbox.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

namespace norv::app {

namespace {

// The window's close command goes through the slot's unloading, which frees the window later.
class ChildCloser : public QObject {
public:
    // Owned by the child it serves, so the filter goes when the child does.
    explicit ChildCloser(TMDIChild* child) : QObject(child), child_(child) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // The event is refused and swallowed, so Qt does not close the window itself.
        event->ignore();
        child_->FormClose();
        return true;
    }

private:
    TMDIChild* child_;
};

} // namespace

TfmCompare::TfmCompare(QWidget* parent) : QMdiArea(parent)
{
    setObjectName("fmCompare");
    setFrameShape(QFrame::NoFrame);
    setBackground(palette().brush(QPalette::Dark));
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // `sub` is null when no window is active any more. The old window is told before the new
        // one, and activating the same window again skips its deactivation.
        TMDIChild* now = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
        if (active_ && active_ != now)
            active_->FormDeactivate();
        active_ = now;
        if (now)
            now->FormActivate();
    });
}

TfmCompare::~TfmCompare() = default;

TMDIChild* TfmCompare::FindChild(int slot) const
{
    for (QMdiSubWindow* sub : subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(sub->widget()); child && child->Tag() == slot)
            return child;
    return nullptr;
}

int TfmCompare::ChildCount() const { return int(subWindowList().size()); }

// Drops the connections to the former model first, so that its signals no longer reach this frame.
// Setting a model opens no window by itself, and null just detaches.
void TfmCompare::SetModel(TMesures* model)
{
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (!model)
        return;
    connect(model, &TMesures::slotOpened, this, &TfmCompare::OpenChild);
    connect(model, &TMesures::slotFreed, this, &TfmCompare::FreeChild);
    connect(model, &TMesures::compareRepaintAsked, this, &TfmCompare::PaintChild);
}

void TfmCompare::OpenChild(int slot)
{
    if (FindChild(slot))
        return;
    NewSlot = slot;
    auto* child = new TMDIChild(this, slot);
    QMdiSubWindow* sub = addSubWindow(child, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                 Qt::WindowCloseButtonHint);
    // Qt must not delete the window on a close; it lives until FreeChild.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(child->windowTitle());
    sub->installEventFilter(new ChildCloser(child));
    // Cascaded from the shown part's corner, each new window a step further; never under the tool
    // panel nor out of the frame.
    const QRect area = shownArea();
    // The new window is already counted, hence the minus 1: the first four are shifted by 0, 24,
    // 48 and 72 pixels, and a fifth would start again at 0.
    const int step = 24 * ((ChildCount() - 1) % 4);
    sub->setGeometry(area.left() + 8 + step, area.top() + step, 586, 475);
    keepShown(sub);
    sub->show();
    child->FormResize();
}

void TfmCompare::FreeChild(int slot)
{
    TMDIChild* child = FindChild(slot);
    if (!child)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    // Forgotten before the removal, which may activate another window and would otherwise call
    // FormDeactivate on the one being freed.
    if (child == active_)
        active_ = nullptr;
    // Out of the list at once, so that a new window of the slot can open; deleted once the close
    // handling that may be running on it has returned.
    sub->hide();
    removeSubWindow(sub);
    sub->deleteLater();
}

// Hands out the rectangles in slot order, without gaps: with slots 1 and 3 open, slot 3 takes the
// second one.
void TfmCompare::place(const std::vector<QRect>& rects)
{
    std::size_t k = 0;
    for (int slot = 1; slot <= 4 && k < rects.size(); ++slot)
        if (TMDIChild* child = FindChild(slot)) {
            auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
            // Brings a maximized or minimized window back to normal before it gets its tile.
            sub->showNormal();
            sub->setGeometry(rects[k++]);
        }
}

namespace {

TileFrame frameOf(const CompareHost& host, const QWidget* self)
{
    // A function the host has not supplied falls back to the frame's own size, or to 0 for the
    // heights.
    TileFrame f;
    const QSize size = host.mainSize ? host.mainSize() : self->size();
    f.width = size.width();
    f.height = size.height();
    f.toolbar = host.toolbarHeight ? host.toolbarHeight() : 0;
    f.tabs = host.tabHeight ? host.tabHeight() : 0;
    return f;
}

} // namespace

QRect TfmCompare::shownArea() const
{
    // The same top is taken off the height: with tabs of 24, a viewport 700 high leaves 600 from y
    // = 100.
    const int top = frameOf(Host, this).tabs + 76;
    return {0, top, viewport()->width(), viewport()->height() - top};
}

void TfmCompare::keepShown(QWidget* window) const
{
    // A frame not laid out yet has no size to keep to: its first resize brings the windows in.
    const QRect area = shownArea();
    if (!isVisible() || area.isEmpty())
        return;
    QRect g = window->geometry();
    // Shrinking comes first, so a window pushed in from the right cannot stick out on the left. In
    // an area 1000 wide, a window of 586 at x = 700 moves to 414.
    g.setSize(g.size().boundedTo(area.size()));
    if (g.right() > area.right())
        g.moveRight(area.right());
    if (g.bottom() > area.bottom())
        g.moveBottom(area.bottom());
    if (g.left() < area.left())
        g.moveLeft(area.left());
    if (g.top() < area.top())
        g.moveTop(area.top());
    window->setGeometry(g);
}

void TfmCompare::TileVertical() { place(TileVerticalRects(ChildCount(), frameOf(Host, this))); }

void TfmCompare::TileHorizontal() { place(TileHorizontalRects(ChildCount(), frameOf(Host, this))); }

void TfmCompare::PaintChild(int slot)
{
    if (TMDIChild* child = FindChild(slot))
        child->pbDessin->repaint();
}

void TfmCompare::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    // Tiling is repeated only with two windows or more. Otherwise the windows are just brought
    // back into view, except maximized and minimized ones, whose geometry is not theirs to keep.
    if (ChildCount() >= 2 && Host.verticalDown && Host.verticalDown())
        TileVertical();
    else if (ChildCount() >= 2 && Host.horizontalDown && Host.horizontalDown())
        TileHorizontal();
    else
        for (QMdiSubWindow* sub : subWindowList())
            if (!sub->isMaximized() && !sub->isMinimized())
                keepShown(sub);
}

} // namespace norv::app
