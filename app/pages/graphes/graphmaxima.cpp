// The graphs page's ten-zone maxima window.
#include "app/pages/graphes/graph.h"

#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/tools/maxima/detectmax.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

void TfmGraph::openTenZones()
{
    if (!Mesures || !Mesures->IsLoaded(1))
        return;
    // The window reads the feet of the dynamic measurement in slots 1 and 2.
    if (Mesures->Slots[1].TypeMes != 'D') {
        ui::messageBox(QStringLiteral("L'analyse 10 zones porte sur une mesure dynamique chargée en premier."),
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    {
        TfmDetectMax window(*Mesures, this->window());
        window.Host.title = MesureTitle;
        window.Host.drawSlot = DrawSlot;
        window.exec();
    }
    Library().Config(kSwitchCoPTracePlate, GaitLineShown && GaitLineShown() ? 1 : 0);
}

} // namespace norv::app
