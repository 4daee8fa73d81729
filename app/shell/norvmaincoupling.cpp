// The main window's doors to coupled programs: the remote control's port, the companion program's
// exchange file and the link-folder exports of the current measurement.
#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/core/mesures.h"
#include "app/exchange/exchangeout.h"
#include "app/exchange/linkexports.h"
#include "app/exchange/mainexports.h"
#include "app/core/messages.h"
#include "app/pages/examen/examenpage.h"
#include "app/exports/stabilograms.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/exports/linkedprograms.h"
#include "app/exchange/remotecontrol.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/shell/norvmain.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectCoupling()
{
    Remote = std::make_unique<TRemoteControl>(Handle());
    TAcquisitionPage* acq = TS_Mesure;
    connect(Remote.get(), &TRemoteControl::portStateChanged, acq, &TAcquisitionPage::ShowPortOpen);
    connect(acq->B_Remote, &QToolButton::clicked, this, [this] { B_RemoteClick(); });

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
    connect(TS_Examen->bEmail, &QToolButton::clicked, this, [] {
        // The mail composition is not part of this program: the archive is ready to be attached.
        const QString archive = ExportExamToLink(*F_Data);
        if (!archive.isEmpty())
            ui::messageBox(Msg(64937) + " " + archive, QCoreApplication::applicationName());
    });
    connect(ana->b_export, &QToolButton::clicked, this, [this, ana] {
        ana->b_export->setEnabled(false);
        ExportForInterpretation(*F_Data);
        const int kind = KavtorKindOfSlot(Mesures->Slots[Mesures->CurSlot].TypeMes);
        if (BrandId != 20 && kind >= 0 && QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml")))
            ExportKavtorLayout(kind, *Mesures, *F_Data);
        ana->b_export->setEnabled(true);
        RedrawActivePage();
    });
}

void TfmNorvMain::B_RemoteClick()
{
    QToolButton* button = TS_Mesure->B_Remote;
    // A port that does not open leaves the remote off.
    if (!Remote->Switch(button->isChecked(), fmOptions ? fmOptions->Port->text() : QString("0")))
        button->setChecked(false);
}

void TfmNorvMain::NotifyCompanion(char command)
{
    if (!CompanionLink || !F_Data)
        return;
    const QString path = LinkPath + "ExchangeOut.txt";
    if (!AppendExchangeRecord(path, ExchangeRecord(command, F_Data->tPat)))
        ui::messageBox(QString("Écriture impossible : %1").arg(path), QCoreApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Warning);
    PostToOutsideWindow(kCompanionWindow, kMsgCoupling, 0, 0);
}

} // namespace norv::app
