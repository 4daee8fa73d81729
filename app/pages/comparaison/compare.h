#pragma once
// The comparison frame: one window per loaded slot of the measurement model, side by side in an
// MDI area that the main window lays under its tabs. Activating a window makes its slot the
// current slot of the program; closing it unloads the slot.
#include "app/core/mesures.h"

#include <QMdiArea>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <utility>

class QMenu;
class QPainter;

namespace norv::app {

class TMDIChild;
class TMesures;

// What the frame and its windows ask of the main window; each may be left unset.
struct CompareHost {
    std::function<QSize()> mainSize;          // the main window's outer size
    std::function<int()> toolbarHeight;       // TB_Compare
    std::function<int()> tabHeight;           // the page control's tabs
    std::function<bool()> verticalDown, horizontalDown;
    std::function<bool()> closing;
    // Draws `slot`'s current image over `area` as the views draw the current slot.
    std::function<void(QPainter&, const QRect& area, int slot)> drawSlot;
    // Display switches 9 (gait line) and 12 (maximum line) for a measurement of that kind.
    std::function<std::pair<bool, bool>(char kind)> lineSwitches;
    std::function<void()> showCurrentMesure;
    std::function<void(bool)> setAnimation;
    std::function<QMenu*()> popMesure;
};

class TfmCompare : public QMdiArea {
    Q_OBJECT
public:
    explicit TfmCompare(QWidget* parent = nullptr);
    ~TfmCompare() override;

    // The windows follow the model's slots from then on.
    void SetModel(TMesures* model);
    // None once the model is gone (the main window drops it before its widgets).
    TMesures* Model() const { return model_.data(); }
    CompareHost Host;

    // The window of a slot, or none.
    TMDIChild* FindChild(int slot) const;
    // Opens the window of a slot unless it has one.
    void OpenChild(int slot);
    // Removes the window of a slot once the events under way have run.
    void FreeChild(int slot);
    int ChildCount() const;
    void TileVertical();
    void TileHorizontal();
    // Repaints the picture of a slot's window.
    void PaintChild(int slot);

    // The slot whose window is being created.
    int NewSlot = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(const std::vector<QRect>& rects);
    // The part of the frame that shows: below the tabs and the page's tool panel, which the main
    // window lays over the frame's top.
    QRect shownArea() const;
    // Moves and if need be shrinks a window that reaches out of the shown part back into it.
    void keepShown(QWidget* window) const;
    TMDIChild* active_ = nullptr;
    QPointer<TMesures> model_;
};

} // namespace norv::app
