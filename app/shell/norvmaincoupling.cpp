// The main window's doors to coupled programs: the link-folder exports of the current measurement.
#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "app/core/mesures.h"
#include "app/exchange/linkexports.h"
#include "app/exchange/mainexports.h"
#include "app/core/messages.h"
#include "app/exports/stabilograms.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/exports/linkedprograms.h"
#include "app/pages/analyse/analysepage.h"
#include "app/shell/norvmain.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectCoupling()
{
    if (!F_Data)
        return;
    connect(PopExportMatrixClip, &QAction::triggered, this, [] { ExportLinkMatrices(false, *F_Data); });
    connect(popEasycad, &QAction::triggered, this, [] { ExportLinkMatrices(true, *F_Data); });
    TAnalysePage* ana = TS_Detail;
    connect(ana->btSave2File, &QToolButton::clicked, this, [this] {
        SetAnimation(false);
        SaveOutsidePicture(*Mesures, *F_Data);
    });
    connect(TS_Graph->B_Graph_Kelv, &QToolButton::clicked, this, [this] {
        TfmGraph* graph = TS_Graph->fmGraph;
        const TKelvaro k = ReadKelvaroPaths();
        PrepareKelvaroImport(k);
        const auto shown = [graph](int slot) { return graph->SlotColor && graph->SlotColor(slot, 0).isValid(); };
        QString error;
        const QString base = ExportStabilograms(k.importPath, *Mesures, *F_Data, shown,
                                                graph->cbBaseGraph->currentIndex(), &error);
        if (base.isEmpty())
            ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        else
            StartKelvaro(k, base);
    });
    connect(ana->b_export, &QToolButton::clicked, this, [this, ana] {
        ana->b_export->setEnabled(false);
        ExportForInterpretation(*F_Data);
        const int kind = KavtorKindOfSlot(Mesures->Slots[Mesures->CurSlot].TypeMes);
        if (BrandId != kBrandNoLinkExport && kind >= 0 && QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml")))
            ExportKavtorLayout(kind, *Mesures, *F_Data);
        ana->b_export->setEnabled(true);
        RedrawActivePage();
    });
}

} // namespace norv::app
