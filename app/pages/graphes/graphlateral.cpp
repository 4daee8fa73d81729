// The medio-lateral analysis opened from the graphs page.
#include "app/pages/graphes/graph.h"

#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/tools/medial/analateral.h"

#include <QCoreApplication>
#include <QToolButton>

namespace norv::app {

// Opens the lateral analysis window on a copy of the page's state for slots 1 and 2: handles,
// visibility, tooltips and colours. It runs for page kinds 'D' and 'T' with the current slot
// loaded. Two library display switches are forced for the window's lifetime and set again from the
// page's callbacks after it is destroyed.
void TfmGraph::OpenLateralAnalysis()
{
    if (!Mesures || !Mesures->IsLoaded(curSlot()) || (kind() != 'D' && kind() != 'T'))
        return;
    UpdateSlotButtons();
    AnaLateralHost host;
    // The second curve takes the colour of slot 3 on a 'D' page and of slot 2 on a 'T' page.
    const int second = kind() == 'D' ? 3 : 2;
    for (int m : {1, 2}) {
        QToolButton* b = B_Graph[std::size_t(m)];
        host.handles[std::size_t(m)] = DynHandles[std::size_t(m)];
        // isHidden tests the button's own state, so a hidden parent does not count.
        host.shown[std::size_t(m)] = b && !b->isHidden() && DynHandles[std::size_t(m)] > 0;
        host.hints[std::size_t(m)] = b ? b->toolTip() : QString();
        host.colours[std::size_t(m)] = colourOf(m == 1 ? 1 : second);
    }
    host.penWidth = PenWidth;
    host.drawSlot = DrawSlot;
    host.showIso = ShowIso;
    Library().Config(kSwitchCoPTracePlate, 1);
    Library().Config(kSwitchPhaseBar, 0);
    {
        TfmAnaLateral fmAnaLateral(*Mesures, host, window());
        const QString title = MesureTitle ? MesureTitle(curSlot()) : QString();
        fmAnaLateral.ShowModal(fmAnaLateral.windowTitle() + (title.isEmpty() ? QString() : " - " + title));
    }
    Library().Config(kSwitchCoPTracePlate, GaitLineShown && GaitLineShown() ? 1 : 0);
    Library().Config(kSwitchPhaseBar, PhaseShown && PhaseShown() ? 1 : 0);
}

} // namespace norv::app
