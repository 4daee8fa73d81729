// The frame's measurement popup: the link-folder exports of the matrices.
#include "app/shell/norvmain.h"

#include "app/data/datamodule.h"
#include "app/exchange/linkexports.h"

#include <QAction>

namespace norv::app {

void TfmNorvMain::connectCoupling()
{
    if (!F_Data)
        return;
    connect(PopExportMatrixClip, &QAction::triggered, this, [] { ExportLinkMatrices(false, *F_Data); });
    connect(popEasycad, &QAction::triggered, this, [] { ExportLinkMatrices(true, *F_Data); });
}

} // namespace norv::app
