#pragma once
// Where the comparison windows go: a grid or a stack filling the frame below the tabs and the
// page's tool panel, in slot order. Sizes are the main window's; halves round to even.
#include <QRect>
#include <QSize>
#include <vector>

namespace norv::app {

struct TileFrame {
    int width = 0, height = 0; // the main window's outer size
    int toolbar = 0;           // the comparison tool panel's height
    int tabs = 0;              // the page control's tab height
};

std::vector<QRect> TileVerticalRects(int count, const TileFrame& frame);
std::vector<QRect> TileHorizontalRects(int count, const TileFrame& frame);

// A comparison window's picture within its client area: its top and size. Walkway pictures keep
// their 2:1 or 3:1 width, double-wide posturology pictures 2:1, every other kind a square.
struct ChildPicture {
    int top = 0;
    QSize size;
    bool resultPanel = false;
};
ChildPicture ChildPictureLayout(QSize client, char kind, int bytesPerImage, int children);

} // namespace norv::app
