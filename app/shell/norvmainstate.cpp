// The main window's view of the current measurement: loading it into the slots, showing it on the
// page, the title, the state of the measurement-dependent controls and the animation.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/data/mesurerow.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/courrier/courrier.h"
#include "app/pages/courrier/courrierpage.h"
#include "app/pages/examen/examenpage.h"
#include "app/data/mesurerow.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/rapport/pizza.h"
#include "app/pages/rapport/rapportpage.h"
#include "app/pages/video/videopage.h"
#include "app/pages/analyse/analysiscontrols.h"
#include "app/widgets/pagecontrol.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::LoadCurrentMesure(std::uint8_t count)
{
    if (!Mesures || !F_Data)
        return;
    TMesures& m = *Mesures;
    db::Table& mes = F_Data->tMes;
    ctx_.Display.PanX = ctx_.Display.PanY = 0;
    ctx_.Display.ZoomFactor = 1.0f;

    const bool compare = m.CurView == PageCompare;
    const QString type = mes.isEmpty() ? QString() : mes.asString("Type");
    if (type != "C") {
        if (compare) {
            const int free = m.FirstFreeSlot();
            m.SetCurSlot(free != 0 ? free : 4);
        } else {
            for (int slot = 1; slot <= 4; ++slot)
                m.UnloadSlot(slot);
        }
        if (!mes.isEmpty())
            m.LoadMesure(m.CurSlot, mes.asInteger("FK_Dat"), CurrentMesureRow());
    } else if (compare) {
        if (m.IsLoaded(m.CurSlot) && m.CurSlot < 4)
            m.SetCurSlot(m.CurSlot + 1);
        m.LoadMesure(m.CurSlot, mes.asInteger("FK_Dat"), CurrentMesureRow());
    } else {
        // The i-th pending measurement goes to the first free slot after the one before it.
        int from = 1;
        for (int i = 1; i <= std::min<int>(count, 4); ++i) {
            const int slot = m.FirstFreeSlot(from);
            if (slot == 0)
                break;
            if (!mes.locate("PK_Mes", m.Pending[size_t(i)].Mes))
                continue;
            if (m.LoadMesure(slot, mes.asInteger("FK_Dat"), CurrentMesureRow()) == TMesures::Loaded)
                m.SetCurSlot(slot);
            from = slot + 1;
        }
    }

    const auto s = size_t(m.CurSlot);
    const char kind = m.Slots[s].TypeMes;
    const int layout = m.Slots[s].Handle != 0 && Library().Size(m.Slots[s].Handle) == 8192 ? 1 : kind == 'T' ? 2 : 0;
    if (kind != m.LastType || layout != m.LastLayout)
        m.ResizeViews(layout != m.LastLayout);
    m.LastType = kind;
    m.LastLayout = std::int16_t(layout);

    TS_Detail->MesureLoaded(kind);

    if (compare) {
        TComparaisonPage* page = TS_Compare;
        if (page->fmCompare->ChildCount() > 3)
            page->B_Comp_Load->setEnabled(false);
        if (page->B_Vertical->isChecked())
            page->fmCompare->TileVertical();
        else if (page->B_Horizontal->isChecked())
            page->fmCompare->TileHorizontal();
    }
    ShowCurrentMesure();
    m.Redraw(m.CurView);
}

void TfmNorvMain::ShowCurrentMesure()
{
    if (!Mesures)
        return;
    TMesures& m = *Mesures;
    const auto s = size_t(m.CurSlot);
    if (F_Data && m.IsLoaded(m.CurSlot) && (F_Data->tMes.isEmpty() || F_Data->tMes.asInteger("PK_Mes") != m.Slots[s].PkMes)) {
        F_Data->tPat.locate("PK_PAT", m.Slots[s].PkPat);
        F_Data->tExa.locate("PK_Exa", m.Slots[s].PkExa);
        F_Data->tMes.locate("PK_Mes", m.Slots[s].PkMes);
    }
    if (m.CurView != PageDetail) {
        ctx_.Display.PanX = ctx_.Display.PanY = 0;
        ctx_.Display.ZoomFactor = 1.0f;
    }
    RedrawActivePage();

    const char kind = m.Slots[s].TypeMes;
    switch (m.CurView) {
    case PageMesure:
        TS_Mesure->RefreshMesures();
        TS_Mesure->ed_Note->setPlainText(m.Slots[s].MesNote);
        break;
    case PageDetail:
        TS_Detail->ShowMesure();
        break;
    case PageRapport:
        TS_Rapport->fmPizza->LoadThumbnails();
        break;
    case PageCourrier:
        TS_Courrier->fmCourrier->UpdateImageTrees();
        break;
    case PageCompare:
        if (kind == 'D' && m.CurSlot % 2 == 0)
            m.SetCurSlot(m.CurSlot - 1);
        break;
    default:
        break;
    }

    const QString title = QCoreApplication::applicationName();
    if (m.CurView == PageAccueil || m.CurView == PageCompare)
        setWindowTitle(title);
    else
        setWindowTitle(title + " - " + MesureTitle(m.CurSlot));
    if (TAnalyseCommands* commands = TS_Detail->Commands())
        commands->FollowSlotFrequency();
    UpdateAnalysisControls();
}

QString TfmNorvMain::MesureTitle(int slot) const { return norv::app::MesureTitle(Mesures.get(), F_Data, slot); }

void TfmNorvMain::UpdateAnalysisControls()
{
    if (!fmOptions || !Mesures)
        return;
    TMesures& m = *Mesures;
    const auto slot = size_t(m.CurSlot);
    TAnalysePage* ana = TS_Detail;

    AnalysisState st;
    st.kind = m.Slots[slot].TypeMes;
    st.loaded = m.IsLoaded(m.CurSlot);
    st.viewMode = m.Slots[slot].ViewMode;
    st.footSide = m.Slots[slot].FootSide;
    st.variant = EditionState;
    st.brand = BrandId;
    st.expert = Expert;
    st.timeV = TimeV;
    st.twoFeet = ana->B_Twice->isChecked();
    st.excelAvailable = ExcelAvailable;
    st.sampleShown = AppSettings().flag("Sample");
    st.exportConfigFile = QFileInfo::exists(AppDir + "exportcfg.xml");
    for (int s = 1; s <= 4; ++s)
        st.slotKinds[size_t(s - 1)] = m.IsLoaded(s) ? m.Slots[size_t(s)].TypeMes : 0;
    const AnalysisControls c = ComputeAnalysisControls(st);

    ana->ApplyControls(c, st.kind);
    TS_Graph->B_AnaZone->setVisible(c.graphDyn && c.anaZone);
    TComparaisonPage* comp = TS_Compare;
    comp->P_Comp_Anime->setVisible(c.navigation);
    for (QToolButton* b : {comp->B_Comp_Print, comp->B_Comp_Prem_Img, comp->B_Comp_Img_Prec, comp->B_Comp_Img_Suiv,
                           comp->B_Comp_Last_Img, comp->B_Comp_Anime})
        b->setEnabled(c.commands);
    comp->P_PostComp->setVisible(c.postComp);
    comp->B_PostComp->setEnabled(c.postCompEnabled);
    comp->P_PodoComp->setVisible(c.podoComp && !(EditionState == kVariantCompact));
    comp->P_SpacioComp->setVisible(c.track);
    PC_PAGE->SetTabVisible(PageGraph, c.graphTab && PC_PAGE->TabVisible(PageDetail));
    PopExportClip->setEnabled(c.exportClipEnabled);
    if (c.pressFoot == 1)
        TS_Video->B_VideoLeft->setChecked(true);
    else if (c.pressFoot == 2)
        TS_Video->B_VideoRight->setChecked(true);
    comp->P_CB2->setVisible(c.lineBoxes);
    comp->cbPhase2->setVisible(c.phase);
    comp->cbMaxLineS->setVisible(c.linesS);
    comp->cbGaitLineS->setVisible(c.linesS);
    comp->cbMaxLineD->setVisible(c.linesD);
    comp->cbGaitLineD->setVisible(c.linesD);
    for (QCheckBox* box : {comp->cbPos2, comp->cbTalon2})
        box->setVisible(c.posBoxes);
    PC_PAGE->SetTabVisible(PageRapport, c.rapportTab && PC_PAGE->TabVisible(PageDetail));
    PC_PAGE->SetTabVisible(PageSeq, c.seqTab);
    PC_PAGE->SetTabVisible(PageResSeq, c.interpretationTab);
    updateRecordButtons();
}

void TfmNorvMain::updateRecordButtons()
{
    if (!F_Data || Mesures->CurView > PageMesure || EditInProgress())
        return;
    TS_Patient->SetRecordButtons(!F_Data->tPat.isEmpty());
    TS_Examen->SetRecordButtons(!F_Data->tPat.isEmpty(), !F_Data->tExa.isEmpty());
    TAcquisitionPage* acq = TS_Mesure;
    acq->B_Mes_Del->setEnabled(!F_Data->tMes.isEmpty());
    acq->B_Mes_Load->setEnabled(true);
}

void TfmNorvMain::SetAnimation(bool on)
{
    if (TAnalyseCommands* commands = TS_Detail->Commands())
        commands->SetAnimation(on);
}

void TfmNorvMain::StepImageClick(int step) { TS_Detail->Commands()->StepImageClick(step); }

void TfmNorvMain::SaveMesureImageToDocs()
{
    if (TAnalyseCommands* commands = TS_Detail->Commands())
        commands->SaveMesureImageToDocs();
}

} // namespace norv::app
