// The practice identity, a menu command of the frame.
#include "app/reports/cab.h"
#include "app/shell/norvmain.h"

#include <QMenu>

namespace norv::app {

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
