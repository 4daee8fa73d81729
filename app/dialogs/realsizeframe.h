#pragma once
// The arithmetic of real-size printing, apart from the window: the preview's scale, the frame of
// the printable area that the user drags over it, and the part of the full picture (3.78 pixels per
// millimetre of plate) that the frame cuts out. The frame and the cut stay inside the picture.
#include <QRect>
#include <QSize>
#include <QString>

namespace norv::app {

inline constexpr double kPrintPixelsPerMm = 3.78;

struct PaperFormat {
    QString text;
    int widthMm;  // printable: the paper less 10 mm on each side
    int heightMm;
};
// The four formats of "Format papier", in their order.
const PaperFormat& RealSizeFormat(int item);
inline constexpr int kRealSizeFormatCount = 4;

// Rounds a half to the even neighbour.
int RoundEven(double v);

class TRealSizeFrame {
public:
    // `plateKind` 12 is three times as wide as deep, 13 twice, any other square.
    void Setup(int plateKind, int plateWidthMm, int previewWidth);

    int PlateKind = 0;
    int PlateWidthMm = 1;
    QSize Preview;
    double PixelsPerMm = 1;
    int MarginPx = 0;
    int FrameWidthPx = 0;
    int FrameHeightPx = 0;
    QRect FrameRect; // in preview pixels

    // The frame's size for a page of w x h millimetres.
    void SetPage(int widthMm, int heightMm);
    // Moves the frame's top-left corner, kept inside the preview.
    void MoveTo(int x, int y);
    // The depth of the plate for its width (whole division).
    int PlateDepth(int width) const;
    // The full picture printed from: 3.78 pixels per millimetre of plate.
    QSize FullSize() const;
    // The part of the full picture under the frame.
    QRect Cut() const;
    // Whether the paper's outline (the frame grown by the margin) fits on the preview's top left.
    bool PaperOutlineShown() const { return MarginPx < FrameRect.left() && MarginPx < FrameRect.top(); }
};

} // namespace norv::app
