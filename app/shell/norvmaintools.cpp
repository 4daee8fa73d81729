// The main window's commands that open the tool windows of the pages: the live balance and the
// 3D view.
#include "app/shell/norvmain.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/acqcgpodo.h"
#include "app/dialogs/balance.h"
#include "app/dialogs/view3d.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysepage.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectTools()
{
    connect(TS_Mesure->B_BarGraph, &QToolButton::clicked, this, &TfmNorvMain::B_BarGraphClick);
    connect(TS_Detail->B_3D_Det, &QToolButton::clicked, this, &TfmNorvMain::B_3D_DetClick);
}

void TfmNorvMain::B_BarGraphClick()
{
    if (Library().TestPresencePlate() < 0) {
        ui::messageBox(Msg(65040), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    tmSleepMode->stop();
    {
        TfmBalance balance(AcqCgPodo(), this);
        balance.exec();
    }
    RedrawActivePage();
    if (AppSettings().flag("VeilleWifi"))
        tmSleepMode->start();
}

void TfmNorvMain::B_3D_DetClick()
{
    if (!Mesures || Mesures->Handle[Mesures->CurSlot] <= 0)
        return;
    SetAnimation(false);
    View3DSetting setting;
    setting.leftFootDown = TS_Detail->B_LeftFoot->isChecked() || TS_Detail->B_Twice->isChecked();
    setting.rightFootDown = TS_Detail->B_RightFoot->isChecked();
    setting.animationInterval = timerAnime->interval();
    setting.background = FromWindowsColour(AppSettings().colour("Shape0"));
    setting.mainGeometry = frameGeometry();
    {
        Tfm3D view(*Mesures, setting, this);
        const QString caption = QCoreApplication::applicationName() + " - " + MesureTitle(Mesures->CurSlot);
        view.ShowModal(&caption);
    }
    RedrawActivePage();
}

} // namespace norv::app
