// The acquisition drawing zoomed on one zone of the walkway, and the zone chooser under its button.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/uiscale.h"
#include "app/dialogs/selectzoom.h"
#include "app/pages/acquisition/acqzoom.h"
#include "app/pages/acquisition/acquisitionpage.h"

#include <QFrame>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectAcqZoom()
{
    TAcquisitionPage* acq = TS_Mesure;
    connect(acq->B_Mes_Zoom, &QToolButton::clicked, this, &TfmNorvMain::B_Mes_ZoomClick);
    connect(acq->B_ZoomDown, &QToolButton::clicked, this, &TfmNorvMain::B_ZoomDownClick);
}

void TfmNorvMain::B_Mes_ZoomClick()
{
    if (!fmSelectZoom)
        return;
    TAcquisitionPage* acq = TS_Mesure;
    const QRect panel = AcqZoomPanel(fmSelectZoom->ZoomZone, size(), acq->P_AcqInfos->width(), acq->pDessin1->y(),
                                     EditionState, UiScale(this));
    if (!panel.isEmpty())
        acq->pDessin1->setGeometry(panel);
}

void TfmNorvMain::B_ZoomDownClick()
{
    if (!fmSelectZoom)
        return;
    // The chooser is made after the window: it learns its command when it is first shown.
    fmSelectZoom->Zoom = [this] { B_Mes_ZoomClick(); };
    QToolButton* button = TS_Mesure->B_ZoomDown;
    fmSelectZoom->move(button->mapToGlobal(QPoint(0, button->height())));
    fmSelectZoom->show();
}

void TfmNorvMain::ZoomDown()
{
    if (!fmSelectZoom)
        return;
    fmSelectZoom->ZoomZone = 1;
    B_Mes_ZoomClick();
}

} // namespace norv::app
