// The main window's first showing: the views of the pages styled, the sleep timer, the
// calibration and port checks of the posturology variant, the database-size warning, the controls
// enabled by whether acquisitions are possible, the coupling file left at start, and the layout of
// each product variant and brand.
#include "app/shell/norvmain.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "app/core/folders.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/notifier.h"
#include "app/core/theme.h"
#include "app/core/uiscale.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/dialogs/cnil.h"
#include "app/dialogs/options.h"
#include "app/exchange/linkfolder.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/agenda/agenda.h"
#include "app/pages/agenda/agendapage.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/courrier/courrier.h"
#include "app/pages/courrier/courrierpage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/mesuredisplay.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/rapport/pizza.h"
#include "app/pages/rapport/rapportpage.h"
#include "app/pages/video/video.h"
#include "app/pages/video/videopage.h"
#include "app/core/mesures.h"
#include "app/widgets/pagecontrol.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <climits>

namespace norv::app {

namespace {
void setFontSize(QWidget* w, int size)
{
    if (!w)
        return;
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

// The ordinary edit colour, in place of the colour that marks a field.
void windowColour(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

bool radioPanelHidden() { return !fmOptions || fmOptions->P_BXEN15->isHidden(); }
bool checked(const QCheckBox* box) { return box && box->isChecked(); }

// Minutes to a timer interval; 0 leaves the timer off, as it never fired in the original.
int sleepInterval(std::int32_t minutes)
{
    const qint64 ms = qint64(minutes) * 60000;
    return ms <= 0 ? 0 : ms > INT_MAX ? INT_MAX : int(ms);
}

void startSleepTimer(QTimer* timer)
{
    if (timer->interval() > 0)
        timer->start();
}
} // namespace

void TfmNorvMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfmNorvMain::FormShow()
{
    if (!FirstShow)
        return; // once, at the first showing
    const QString caption = QCoreApplication::applicationName();
    DockViews();
    tmSleepMode->setInterval(sleepInterval(WifiSleepTime));

    if (F_Data && DatabaseSaturated(FolderSize(F_Data->DataPath, false)))
        ui::messageBox(Msg(64772), caption, ui::Buttons::Ok, ui::Icon::Warning);

    SetUnitCaptions();
    TS_Detail->fmAnalyse->SetUnitLabels();
    TS_Detail->fmAnaDravo->SetUnitLabels();
    TS_Graph->fmGraph->SetUnitLabels();
    TS_Detail->fmAnaDyn->SetUnitLabels();
    TS_Detail->fmAnaLumbo->SetUnitLabel(UnitPressure);

    TAcquisitionPage* acq = TS_Mesure;
    // Nothing uses the plate until it is found: the detection runs once the window is up.
    enablePlateControls(false);
    if (plateDetection_ == PlateDetection::Pending)
        QTimer::singleShot(0, this, &TfmNorvMain::DetectPlate);
    // The library makes room for a recording while the detection waits on the plate (it serves
    // the window meanwhile) or else right after: the first measurement opened then writes no
    // fresh memory.
    QTimer::singleShot(0, this, [this] {
        if (!ctx_.Closing && Mesures->LoadedCount == 0)
            Library().PrepareLoad();
    });

    PopExportClip->setEnabled(ExcelAvailable);
    pop10zones->setVisible(DixOK);
    TS_Detail->btSave2File->setVisible(LinkFlags == 4);
    FirstShow = false;

    // A practice program may have left a patient to open.
    if (checked(fmOptions ? fmOptions->Link : nullptr)
        && (ReadLinkFolder(LinkPath, Mesures.get()) || ReadLinkFolder(AppDir, Mesures.get()))) {
        if (EditionState != kVariantCompact)
            TS_Accueil->fmAccueil->B_Patient->click();
        MesureDisplay->Load(1);
    }

    setFontSize(TS_Examen->B_FPI, 14);
    TS_Examen->B_FPI->setText("FPI");
    mnuNormes->setVisible(EditionState == kVariantPosturo);
    mnuTypes->setVisible(EditionState == kVariantPosturo);

    if (WalkwayVariant()) {
        for (QToolButton* b : {acq->btLive, acq->btElectro, acq->B_BarGraph})
            b->hide();
        TS_Compare->B_Horizontal->setChecked(EditionState == kVariantWalkway);
        acq->B_Mes_Test->move(acq->btLive->x(), acq->B_Mes_Test->y());
        acq->B_Mes_Zoom->setVisible(EditionState == kVariantWalkway);
        acq->B_ZoomDown->setVisible(EditionState == kVariantWalkway);
    }

    if (EditionState == kVariantCompact) {
        TAnalysePage* ana = TS_Detail;
        TPatientPage* pat = TS_Patient;
        for (QAction* a : {mnuPubli, mnuAgenda, mnuAnrep, mnuNews, PopAttachPB, popAttached,
                           TS_Detail->Commands()->popPrintAttach})
            a->setVisible(false);
        TS_Examen->B_Exa_Docs->setVisible(BrandId == kBrandPharmacy);
        for (QToolButton* b : {TS_Examen->B_FPI, acq->B_BarGraph, ana->B_Ana_But, TS_Video->B_Video_PrintDown})
            b->hide();
        for (QWidget* w : {static_cast<QWidget*>(ana->B_Time_Det), static_cast<QWidget*>(ana->B_Impulse_Det),
                           static_cast<QWidget*>(ana->B_Risk), TS_Compare->P_Comp_Dyn})
            w->setVisible(TimeV);
        QToolButton* print = TS_Video->B_Video_Print;
        print->resize(print->width(), print->width());
        TS_Examen->fmExamen->TRG_Adulte->hide();
        for (int page : {PageAccueil, PageAgenda, PageRapport, PageCourrier})
            PC_PAGE->SetTabVisible(page, false);
        for (QWidget* field : {static_cast<QWidget*>(pat->T_BirthDT), static_cast<QWidget*>(pat->T_Pointure),
                               static_cast<QWidget*>(pat->T_Taille), static_cast<QWidget*>(pat->T_Poids)})
            windowColour(field);
        if (!Expert) {
            PC_PAGE->SetTabVisible(PageCompare, false);
            PC_PAGE->SetTabVisible(PageVideo, false);
            pat->P_Pat3->hide();
            pat->P_Pat4->hide();
        }
        TS_Agenda->fmAgenda->hide();
        emit notifier_->measurementControlsAsked();
    }
    TimeV = true; // from now on the analysis controls show the contact-time buttons

    acq->vwPreview->move(acq->pDessin1->pos());
    setWindowState(windowState() | Qt::WindowMaximized);
    FormResize();
    WriteLog("fin");
}

void TfmNorvMain::DockViews()
{
    TAnalysePage* ana = TS_Detail;
    ApplyFormStyle(this);
    for (QWidget* form : std::initializer_list<QWidget*>{ana->fmAnalyse, ana->fmAnaDravo, ana->fmAnaDyn,
                                                         ana->fmAnaLumbo, TS_Graph->fmGraph, TS_Compare->fmCompare,
                                                         TS_Video->fmVideo})
        ApplyFormStyle(form);
    setFontSize(ana->fmAnaDyn->L_Danger, 16);
    setFontSize(TS_Video->fmVideo->eVideoFileName, 8);

    TfmExamen* examen = TS_Examen->fmExamen;
    ApplyFormStyle(examen);
    setFontSize(examen->DB_Autre, 8);
    const bool docs = F_Data && !F_Data->tExa.eof() && F_Data->tExa.asInteger("FLAG1") >= 1;
    TS_Examen->B_Exa_Docs->setText(docs ? "*" : "");

    if (EditionState == kVariantCompact) {
        PC_PAGE->SetActivePage(PagePatient);
        if (Mesures)
            Mesures->CurView = PagePatient;
    } else {
        for (QWidget* form : std::initializer_list<QWidget*>{TS_Accueil->fmAccueil, TS_Agenda->fmAgenda,
                                                             TS_Rapport->fmPizza, TS_Courrier->fmCourrier})
            ApplyFormStyle(form);
        setFontSize(TS_Rapport->fmPizza->lGlisse, 8);
        setFontSize(TS_Rapport->fmPizza->lCoche, 8);
        QFont italic = TS_Courrier->fmCourrier->B_Lettre_Italic->font();
        italic.setFamily("Calisto MT");
        TS_Courrier->fmCourrier->B_Lettre_Italic->setFont(italic);
        if (checked(fmOptions ? fmOptions->Accueil : nullptr)) {
            PC_PAGE->SetTabVisible(PageAccueil, false);
            PC_PAGE->SetActivePage(PageAgenda);
            if (Mesures)
                Mesures->CurView = PageAgenda;
        } else {
            // The home page fills the window until one of its buttons shows the tabs.
            for (int page = 0; page < PageCount; ++page)
                PC_PAGE->SetTabVisible(page, false);
            PC_PAGE->SetActivePage(PageAccueil);
            if (Mesures)
                Mesures->CurView = PageAccueil;
        }
    }

    // The notice stays with the start-up forms, which own it; it closes itself.
    if (InfoCnil && Language == 12 && tfCnil)
        tfCnil->ShowModal();

    popEasycad->setVisible(Easycad == 1);
    PopExportMatrixClip->setVisible(!popEasycad->isVisible());
    const bool exportConfig = QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml"));
    QToolButton* b_export = TS_Detail->b_export;
    b_export->setVisible(ShowExportButton || exportConfig);
    if (exportConfig)
        b_export->setToolTip("Export");

    popRealSize->setVisible(true);
    TS_Examen->bEmail->setVisible(BrandId == kBrandPharmacy);
    if (BrandId == kBrandPharmacy)
        mnuCabinet->setText(Msg(64776));

    switch (BrandId) {
    case 20:
        b_export->setVisible(true);
        b_export->setToolTip("Export 1:1");
        b_export->setCheckable(true);
        break;
    case 17: TS_Detail->B_Derks->setVisible(true); break;
    case 22: TS_Examen->B_FPI->hide(); break;
    case 4:
        if (EditionState == kVariantCompact)
            windowColour(TS_Patient->T_BirthDT);
        break;
    default: break;
    }
}

void TfmNorvMain::enablePlateControls(bool on)
{
    TAcquisitionPage* acq = TS_Mesure;
    for (QWidget* w : {static_cast<QWidget*>(acq->B_Mes_Test), static_cast<QWidget*>(acq->B_Podoscope),
                       static_cast<QWidget*>(TS_Accueil->fmAccueil->B_Test)})
        w->setEnabled(on);
    acq->B_Mes_New->setEnabled(on && acq->NewAllowed());
    acq->EnableLiveViews(on);
    acq->B_Remote->setEnabled(on);
}

void TfmNorvMain::ApplyPlateStatus()
{
    const QString caption = QCoreApplication::applicationName();
    // Posturology variant: a platform whose load-cell calibration changed allows acquisitions only
    // when the settings say so.
    if (EditionState == kVariantPosturo && ctx_.Plate.InitStatus == 2) {
        if (checked(fmOptions ? fmOptions->AcqPossible : nullptr)) {
            AcqEnabled = true;
        } else {
            ui::messageBox(Msg(64918), caption, ui::Buttons::Ok, ui::Icon::Warning);
            AcqEnabled = false;
        }
    }
    // Posturology variant without acquisitions and without a platform port: straight to the
    // communication settings.
    if (EditionState == kVariantPosturo && !AcqEnabled && radioPanelHidden()) {
        const QString library = LibrarySettingsPath();
        const QString port =
            QFileInfo::exists(library) ? IniFile(library).readString("PlatePosturo", "PortComm") : QString();
        if (port.isEmpty() && fmOptions)
            fmOptions->ShowModal(2);
    }
    if (AcqEnabled && checked(fmOptions ? fmOptions->VeilleWifi : nullptr))
        startSleepTimer(tmSleepMode);

    // The plate tests stay with the radio electronics, which a test can find switched on later.
    enablePlateControls(true);
    TAcquisitionPage* acq = TS_Mesure;
    if (radioPanelHidden() || ctx_.Plate.InitStatus == 9) {
        acq->B_Mes_Test->setEnabled(AcqEnabled);
        acq->B_Podoscope->setEnabled(AcqEnabled);
        TS_Accueil->fmAccueil->B_Test->setEnabled(AcqEnabled);
    }
    acq->EnableLiveViews(AcqEnabled);
    acq->B_Remote->setEnabled(AcqEnabled && fmOptions && fmOptions->Port->text() != "0");
}

} // namespace norv::app
