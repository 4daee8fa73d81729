// The main window's command that opens the live balance, and what the coupling view asks of the
// main window.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/normes.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/acqcgpodo.h"
#include "app/dialogs/balance.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/data/datamodule.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace norv::app {

// Gives the view its way back to the main window as callbacks, which read the buttons, flags and
// tables at the time they are called. The pages and Mesures must exist before this runs.
void TfmNorvMain::connectTools()
{
    TfmAnaDravo* dravo = TS_Detail->fmAnaDravo;
    DravoHost& host = dravo->Host;
    host.showCurrentMesure = [this] { ShowCurrentMesure(); };
    host.animating = [this] { return timerAnime->isActive(); };
    host.setAnimation = [this](bool on) { SetAnimation(on); };
    host.exportDown = [this] { return TS_Detail->b_export->isChecked(); };
    host.leftFootDown = [this] { return TS_Detail->B_LeftFoot->isChecked(); };
    host.rightFootDown = [this] { return TS_Detail->B_RightFoot->isChecked(); };
    host.closing = [this] { return Closing; };
    // Reads the flag and clears it in one step, so one Ctrl click is consumed by the first caller
    // that asks.
    host.takeCtrlClick = [this] { return std::exchange(ctx_.CtrlClick, false); };
    host.examWeight = [] { return F_Data ? F_Data->tPat.asString("POIDS") : QString(); };
    host.dominantFoot = [] { return F_Data ? F_Data->tPat.asString("PIED") : QString(); };
    host.newRecord = [this] { return ctx_.NewRecord; };
    // The view gets a bare pointer and no ownership, so Mesures must outlive its use there.
    dravo->SetModel(Mesures.get());
    // The graph page's slot buttons select as the view's do.
    for (int n = 1; n <= 4; ++n)
        if (QToolButton* b = TS_Graph->fmGraph->B_Graph[std::size_t(n)])
            connect(b, &QToolButton::clicked, dravo, [this, dravo, n] {
                // The kind is read at the click, not at wiring, because the current slot changes;
                // for kinds other than 'C' and 'D' the click does nothing here.
                const char kind = Mesures->Slots[std::size_t(Mesures->CurSlot)].TypeMes;
                if (kind == 'C' || kind == 'D')
                    dravo->B_MesClick(n);
            });
    // The callback keeps a bare pointer to the view, so it must not be called once the view is
    // gone.
    if (Normes)
        Normes->BaseAna = [dravo] { return dravo->Referential(); };

    connect(TS_Mesure->B_BarGraph, &QToolButton::clicked, this, &TfmNorvMain::B_BarGraphClick);
}

void TfmNorvMain::B_BarGraphClick()
{
    if (RefusedWhileDetecting())
        return;
    if (Library().TestPresencePlate() < 0) {
        ui::messageBox(Msg(65040), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // The sleep timer must not fire while the balance is open. It is stopped only after both
    // checks, so a refused command leaves it running.
    tmSleepMode->stop();
    {
        // The inner block destroys the dialog before the page is redrawn and the timer restarted;
        // the restart counts a full interval again.
        TfmBalance balance(AcqCgPodo(), this);
        balance.exec();
    }
    RedrawActivePage();
    if (AppSettings().flag("VeilleWifi"))
        tmSleepMode->start();
}

} // namespace norv::app
