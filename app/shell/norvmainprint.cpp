#include "app/pages/analyse/analysepage.h"
#include "app/reports/cab.h"
#include "app/reports/print.h"
#include "app/core/mesures.h"
#include "app/shell/norvmain.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::B_Ana_PrintClick()
{
    if (!F_Print)
        return;
    QToolButton* print = TS_Detail->B_Ana_Print;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    print->setEnabled(false);
    const bool bothFeet = Mesures && Mesures->TypeMes[Mesures->CurSlot] == 'D' && TS_Detail->B_Twice->isChecked();
    if (bothFeet)
        F_Print->PrintMesures(0);
    else
        F_Print->PrintMesure();
    print->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TfmNorvMain::mnuCabinetClick()
{
    if (!fmCab)
        return;
    mnuParametres->setEnabled(false);
    mnuAide->setEnabled(false);
    fmCab->ShowModal();
    mnuParametres->setEnabled(true);
    mnuAide->setEnabled(true);
}

} // namespace norv::app
