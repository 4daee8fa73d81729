// What the comparison page's windows and grids borrow of the frame (the tabs' height, the closing,
// the measurement popup) and of the analysis page (the drawing of a slot, its line boxes).
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/comparaison/comparaisoncommands.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/comparaison/compare.h"

#include <QCheckBox>

namespace norv::app {

void TfmNorvMain::connectCompare()
{
    CompareHost& host = TS_Compare->fmCompare->Host;
    host.tabHeight = [this] { return compareFondHeight() - 76; };
    host.closing = [this] { return Closing; };
    host.drawSlot = [this](QPainter& painter, const QRect& area, int slot) {
        TS_Detail->fmAnalyse->DrawMesure(painter, area, slot, false);
    };
    host.lineSwitches = [this](char kind) {
        if (kind == 'S' && EditionState == kVariantCompact)
            return std::pair{false, false};
        return std::pair{TS_Detail->cbGaitLine->isChecked(), TS_Detail->cbMaxLine->isChecked()};
    };
    host.popMesure = [this] { return PopMesure; };

    CompGridHost& grids = TS_Compare->Commands->GridHost;
    grids.gaitLine = [this] { return TS_Detail->cbGaitLine->isChecked(); };
    grids.maxLine = [this] { return TS_Detail->cbMaxLine->isChecked(); };
}

} // namespace norv::app
