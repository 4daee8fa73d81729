// The main window's side of the loaded measurements: what the model asks of the windows, the
// drawings of the current slot, the image stepping and play commands, and the load dialog.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/dialogs/load.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/graphes/graphespage.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectMesures()
{
    TMesures& m = *Mesures;
    m.Views.twoFeet = [this] { return TS_Detail->B_Twice->isChecked(); };
    m.Views.relayout = [this](bool) { FormResize(); };

    TAnalysePage* ana = TS_Detail;
    ana->Attach(&m);
    if (F_Iso) {
        F_Iso->Attach(&m);
        F_Iso->OnClosed = [this] { RedrawActivePage(); };
    }
    // The acquisition drawing shows the current slot as the static view draws it.
    TS_Mesure->pbDessin1->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if (!Closing)
            TS_Detail->fmAnalyse->DrawMesure(painter, box->rect(), Mesures->CurSlot, false);
    };
    connectAnalysis();
    ana->FollowSettings(m);
    TS_Graph->Follow(m);

    TAcquisitionPage* acq = TS_Mesure;
    connect(acq->B_Mes_Load, &QToolButton::clicked, this, &TfmNorvMain::B_LoadClick);
    connect(acq->B_Mes_Del, &QToolButton::clicked, this, [this] {
        B_DeleteClick(4);
        TS_Mesure->RefreshMesures();
        updateRecordButtons();
    });
    connect(acq, &TAcquisitionPage::mesureChosen, this, [this] { LoadLocatedMesure(); });
    connectCompare();

}

void TfmNorvMain::LoadLocatedMesure()
{
    if (F_Data && Mesures && !F_Data->tMes.isEmpty() && F_Data->tMes.asString("Type") == "C") {
        // A coupled row loads through the pending list, which only a fresh series fills.
        for (int slot = 1; slot <= 4; ++slot)
            Mesures->UnloadSlot(slot);
        Mesures->Pending[1].Exa = F_Data->tMes.asInteger("FK_Exa");
        Mesures->Pending[1].Mes = F_Data->tMes.asInteger("PK_Mes");
    }
    LoadCurrentMesure(1);
}

void TfmNorvMain::B_LoadClick()
{
    SetAnimation(false);
    if (!fmLoad || !F_Data)
        return;
    fmLoad->Model = Mesures.get();
    fmLoad->CurrentPage = [this] { return int(Mesures->CurView); };
    fmLoad->DeleteRecord = [this](int tag) { B_DeleteClick(tag); };
    fmLoad->RestoreSwitches = [this] {
        Library().Config(9, TS_Detail->cbGaitLine->isChecked());
        Library().Config(27, TS_Detail->cbPhase->isChecked());
    };
    int result = fmLoad->ShowModal();
    if (result == 2 || result == QDialog::Rejected)
        return;
    SaveMesureImageToDocs();
    if (F_Iso)
        F_Iso->hide();
    TMesures& m = *Mesures;
    if (result == TfmLoad::MesureChosen && (m.CurView == PageCompare || m.CurView == PageVideo))
        result = 0;
    if (result == TfmLoad::PatientChosen || result == TfmLoad::ExamChosen) {
        const int page = result == TfmLoad::PatientChosen ? PagePatient : PageExamen;
        m.CurView = std::uint8_t(page);
        PC_PAGE->SetActivePage(page);
        setFondAligned(true);
        PC_PAGEChange();
    } else if (result == TfmLoad::MesureChosen) {
        m.SetCurSlot(1);
        m.CurView = PageDetail;
        PC_PAGE->SetActivePage(PageDetail);
        PC_PAGEChange();
    }
    LoadCurrentMesure(std::uint8_t(fmLoad->LoadCount));
    TS_Detail->ResetZoom();
}

} // namespace norv::app
