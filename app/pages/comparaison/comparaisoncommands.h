#pragma once
// The comparison page's commands: the comparison windows kept on the loaded slots and tiled by the
// page's bar, the print of the windows, the image stepping and play, the two comparison grids and
// the spatio-temporal table of every loaded walk. What belongs to the frame or to the analysis
// page (the drawing of a slot, its line boxes, the tabs' height, the measurement popup) the frame
// lends to the comparison frame's host and to `GridHost`.
#include "app/tools/compgrids/comphost.h"

#include <QObject>

namespace norv::app {

class TComparaisonPage;
struct TContext;

class TComparaisonCommands : public QObject {
    Q_OBJECT
public:
    TComparaisonCommands(TComparaisonPage& page, TContext& context);

    // The light variant hands two posturology captures to the library's own comparison; else the
    // grid window of the loaded slots.
    void B_PostCompClick();
    void B_PodoCompClick();
    // The spatio-temporal table of every loaded walk.
    void B_SpacioCompClick();
    // Image stepping of the current slot: 0 first, 1 previous, 2 next, 3 last.
    void StepImageClick(int step);

    // What the grid windows are given; the frame fills in the analysis page's line boxes.
    CompGridHost GridHost;

private:
    TComparaisonPage& page_;
    TContext& ctx_;
};

} // namespace norv::app
