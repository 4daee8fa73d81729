// The analysis page wired to the window: what its views read of the window and the data module,
// its commands' calls back into the window, the popups of its drawings and print button, and the
// static view's values for the static report.
#include "app/shell/norvmain.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/data/datamodule.h"
#include "app/dialogs/surface3d.h"
#include "app/dialogs/view3d.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/walkconvert.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/reports/print.h"
#include "app/reports/staticreport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

namespace {
QString currentField(db::Table TF_Data::*table, const char* field)
{
    if (!F_Data || (F_Data->*table).isEmpty())
        return {};
    return (F_Data->*table).asString(field);
}
} // namespace

void TfmNorvMain::connectAnalysis()
{
    TAnalysePage* ana = TS_Detail;
    ana->Frame.resetPanZoom = [this] {
        ctx_.Display.PanX = ctx_.Display.PanY = 0;
        ctx_.Display.ZoomFactor = 1.0f;
    };
    ana->Frame.updateControls = [this] { UpdateAnalysisControls(); };
    ana->Frame.showCurrentMesure = [this] { ShowCurrentMesure(); };
    ana->Frame.saveImageToDocs = [this] { SaveMesureImageToDocs(); };
    ana->Frame.setAnimation = [this](bool on) { SetAnimation(on); };
    ana->Frame.redrawActivePage = [this] { RedrawActivePage(); };
    ana->Frame.measureStarted = [this] { ImageSavePending = true; };
    ana->Frame.talonChanged = [this](bool on) { ctx_.Display.AnaTalonSwitch = on ? 1 : 0; };
    ana->Frame.posChanged = [this](bool on) { ctx_.Display.AnaPosSwitch = on ? 1 : 0; };
    const TComparaisonPage* comp = TS_Compare;
    ana->SetCompareBoxes({comp->cbMaxLineS, comp->cbGaitLineS, comp->cbMaxLineD, comp->cbGaitLineD, comp->cbPhase2,
                          comp->cbPos2, comp->cbTalon2});

    TfmAnalyse* view = ana->fmAnalyse;
    view->Frame.zoomFactor = [this] { return ctx_.Display.ZoomFactor; };
    view->Frame.pan = [this] { return QPoint(ctx_.Display.PanX, ctx_.Display.PanY); };
    view->Frame.closing = [this] { return Closing; };
    view->Frame.newRecord = [this] { return ctx_.NewRecord; };
    view->Frame.weight = [] { return currentField(&TF_Data::tExa, "Poids"); };
    view->Frame.dominantFoot = [] { return currentField(&TF_Data::tPat, "PIED"); };
    view->Frame.sex = [] { return currentField(&TF_Data::tPat, "SEXE"); };
    view->Frame.showCurrentMesure = [this] { ShowCurrentMesure(); };
    auto running = std::make_shared<bool>(false);
    view->Frame.stopAnimation = [this, running] {
        *running = timerAnime->isActive();
        timerAnime->stop();
    };
    view->Frame.restoreAnimation = [this, running] {
        if (*running)
            timerAnime->start();
    };
    TfmAnaDyn* dyn = ana->fmAnaDyn;
    dyn->Frame.sex = view->Frame.sex;
    dyn->Frame.closing = view->Frame.closing;
    dyn->Frame.newRecord = view->Frame.newRecord;
    if (F_Print) {
        F_Print->StaticView = [view] { return view->Facts(); };
        F_Print->DynView = [ana, dyn] {
            DynViewFacts v;
            v.gaitLine = ana->cbGaitLine->isChecked();
            v.maxLine = ana->cbMaxLine->isChecked();
            v.gaitColour = FromWindowsColour(unsigned(Library().GetColor(111)));
            v.maxColour = FromWindowsColour(unsigned(Library().GetColor(112)));
            v.cpeiVisible = !dyn->Left.cpeiPanel->isHidden();
            v.cpeiLeft = dyn->Left.cpei->text();
            v.cpeiLeftClass = dyn->Left.cpeiName->text();
            v.cpeiRight = dyn->Right.cpei->text();
            v.cpeiRightClass = dyn->Right.cpeiName->text();
            v.riskLegend = !dyn->P_MM->isHidden();
            return v;
        };
        F_Print->Picture3D = [this](QSize size) {
            View3DSetting setting;
            setting.background = Qt::white;
            Tfm3D view(*Mesures, setting);
            view.ShowModal(nullptr);
            return view.Picture(size);
        };
        F_Print->WalkView = [ana] { return ana->fmAnaLumbo->ReportFacts(); };
    }

    TfmAnaLumbo* walk = ana->fmAnaLumbo;
    walk->Frame.closing = view->Frame.closing;
    walk->Frame.newRecord = view->Frame.newRecord;
    walk->Frame.resetPanZoom = ana->Frame.resetPanZoom;
    walk->Frame.syncSpeedBars = [this](QSlider* bar) { SyncSpeedBars(bar); };
    TfmAnaDravo* dravo = ana->fmAnaDravo;
    dravo->WalkwayCursor = walk->edValCurseur;
    dravo->StaticCursor = view->edVal;
    view->Frame.cursorDown = [dravo](QWidget* sender, Qt::MouseButton button, int x, int y) {
        dravo->pbDessin2MouseDown(sender, button, x, y);
    };
    view->Frame.cursorMove = [dravo](QWidget* sender, int x, int y) { dravo->pbDessin2MouseMove(sender, x, y); };
    view->Frame.cursorUp = [dravo](QWidget* sender) { dravo->pbDessin2MouseUp(sender); };
    walk->Frame.cursorDown = view->Frame.cursorDown;
    walk->Frame.cursorMove = view->Frame.cursorMove;

    // The measurement popup on the drawings of the static view and of both feet.
    PopCopieMes = new QAction("Copier dans le presse papier", PopMesure);
    PopCopieMes->setObjectName("PopCopieMes");
    popSaveMes = new QAction("Enregistrer dans un fichier", PopMesure);
    popSaveMes->setObjectName("popSaveMes");
    popConverD = new QAction("Convertir en mesure 'D'", PopMesure);
    popConverD->setObjectName("popConverD");
    popExportVideo = new QAction("Exporter une vidéo", PopMesure);
    popExportVideo->setObjectName("popExportVideo");
    popExportVideo->setEnabled(false); // until a measurement allows it
    PopMesure->insertActions(popAttached, {PopCopieMes, popSaveMes, popConverD});
    PopMesure->insertAction(PopExportMatrixClip, popExportVideo);
    connect(PopCopieMes, &QAction::triggered, this, &TfmNorvMain::PopCopieMesClick);
    connect(popSaveMes, &QAction::triggered, this, &TfmNorvMain::popSaveMesClick);
    connect(popAttached, &QAction::triggered, this, &TfmNorvMain::popAttachedClick);
    connect(popPrintAttach, &QAction::triggered, this, &TfmNorvMain::popPrintAttachClick);
    connect(popRealSize, &QAction::triggered, this, &TfmNorvMain::popRealSizeClick);
    connect(popConverD, &QAction::triggered, this, &TfmNorvMain::popConverDClick);
    connect(popExportVideo, &QAction::triggered, this, &TfmNorvMain::popExportVideoClick);
    for (QWidget* drawing : {static_cast<QWidget*>(view->pbDessin2), static_cast<QWidget*>(dyn->pbDessin3),
                             static_cast<QWidget*>(dyn->pbDessin4), static_cast<QWidget*>(ana->fmAnaLumbo->pbTrack)}) {
        drawing->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(drawing, &QWidget::customContextMenuRequested, this, [this, drawing](const QPoint& at) {
            PopMesure->popup(drawing->mapToGlobal(at));
        });
    }

    // The print popup under the print button.
    popPrintReal = new QAction("Impression taille réelle", PopPrint);
    popPrintReal->setObjectName("popPrintReal");
    popPrintSpecific = new QAction("Rapports spécifiques", PopPrint);
    popPrintSpecific->setObjectName("popPrintSpecific");
    popPrintSynthDyn = new QAction("Synthèse pied dynamique", PopPrint);
    popPrintSynthDyn->setObjectName("popPrintSynthDyn");
    PopPrint->insertActions(popPrintAttach, {popPrintReal, popPrintSpecific, popPrintSynthDyn});
    connect(popPrintSpecific, &QAction::triggered, this, [this] {
        SetAnimation(false);
        SaveMesureImageToDocs();
        if (F_Print)
            F_Print->PrintMesures(1);
    });
    connect(ana->B_Ana_PrintDown, &QToolButton::clicked, this, [this] { B_Ana_PrintDownClick(TS_Detail->B_Ana_PrintDown); });
}

void TfmNorvMain::popConverDClick()
{
    if (!Mesures || !F_Data)
        return;
    SetAnimation(false);
    const auto s = size_t(Mesures->CurSlot);
    if (!Mesures->IsLoaded(Mesures->CurSlot) || Mesures->Slots[s].TypeMes != 'T')
        return;
    // The new measurement joins the walk's own examination.
    F_Data->tPat.locate("PK_PAT", Mesures->Slots[s].PkPat);
    F_Data->tExa.locate("PK_Exa", Mesures->Slots[s].PkExa);
    if (ConvertWalkToDynamic(Mesures->Slots[s].Handle, F_Data->tMes, CurrentUser(), AppSettings().flag("AutoRotate")) > 0)
        TS_Mesure->RefreshMesures();
}

} // namespace norv::app
