// The main window's first showing: the views docked into the pages, the sleep timer, the
// calibration and port checks of the posturology variant, the database-size warning, the controls
// enabled by whether acquisitions are possible, the coupling file left at start, and the layout of
// each product variant and brand.
#include "norvmain.h"

#include "applog.h"
#include "cnil.h"
#include "datamodule.h"
#include "define.h"
#include "examen.h"
#include "folders.h"
#include "linkfolder.h"
#include "mainlayout.h"
#include "mesures.h"
#include "messages.h"
#include "options.h"
#include "pagecontrol.h"
#include "theme.h"
#include "uiscale.h"
#include "app/dynamic/analumbo.h"
#include "app/dynamic/video.h"
#include "app/practice/accueil.h"
#include "app/practice/agenda.h"
#include "app/practice/courrier.h"
#include "app/reports/pizza.h"
#include "app/views/anadravo.h"
#include "app/views/anadyn.h"
#include "app/views/analyse.h"
#include "app/views/compare.h"
#include "app/views/graph.h"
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
    // Works on a copy of the widget's font, so family and weight stay and only the point size
    // changes.
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

// The ordinary edit colour, in place of the colour that marks a field.
void windowColour(QWidget* w)
{
    // Only the Base role is replaced; the widget's other palette colours stay.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

// isHidden tells whether the panel itself was hidden, so the answer does not depend on the options
// dialog being open. A missing dialog counts as hidden.
bool radioPanelHidden() { return !fmOptions || fmOptions->P_BXEN15->isHidden(); }
// A null box reads as unchecked, which lets callers pass nullptr when the options dialog does not
// exist.
bool checked(const QCheckBox* box) { return box && box->isChecked(); }

// Minutes to a timer interval; 0 leaves the timer off, as it never fired in the original.
int sleepInterval(std::int32_t minutes)
{
    // The product is taken in 64 bits because 35792 minutes already exceed an int in milliseconds.
    // 10 minutes give 600000, zero or less gives 0, and anything too large is held at INT_MAX.
    const qint64 ms = qint64(minutes) * 60000;
    return ms <= 0 ? 0 : ms > INT_MAX ? INT_MAX : int(ms);
}

void startSleepTimer(QTimer* timer)
{
    // A QTimer started with interval 0 would fire on every pass of the event loop, so 0 has to be
    // caught here.
    if (timer->interval() > 0)
        timer->start();
}
} // namespace

void TfmNorvMain::showEvent(QShowEvent* event)
{
    // Qt sends this event at each showing, for example after the window was hidden; FirstShow
    // makes FormShow do its work only once.
    QMainWindow::showEvent(event);
    FormShow();
}

void TfmNorvMain::FormShow()
{
    if (!FirstShow)
        return; // once, at the first showing
    const QString caption = QCoreApplication::applicationName();
    // Comes first because the steps below work on the docked views and pages: they set unit
    // labels, hide tabs and may click a button of the home page.
    DockViews();
    tmSleepMode->setInterval(sleepInterval(WifiSleepTime));

    // Posturology variant: a platform whose load-cell calibration changed allows acquisitions only
    // when the settings say so.
    if (EditionState == 1 && InitStatus == 2) {
        // The answer settles AcqEnabled for the rest of this method: the port check, the sleep
        // timer and the acquisition buttons below all read it, so this block must stay ahead of
        // them.
        if (checked(fmOptions ? fmOptions->AcqPossible : nullptr)) {
            AcqEnabled = true;
        } else {
            ui::messageBox(Msg(64918), caption, ui::Buttons::Ok, ui::Icon::Warning);
            AcqEnabled = false;
        }
    }
    // Posturology variant without acquisitions and without a platform port: straight to the
    // communication settings.
    if (EditionState == 1 && !AcqEnabled && FirstShow && radioPanelHidden()) {
        const QString library = LibrarySettingsPath();
        // A missing settings file is treated like a missing entry: both leave no port, and the
        // options dialog opens.
        const QString port =
            QFileInfo::exists(library) ? IniFile(library).readString("PlatePosturo", "PortComm") : QString();
        if (port.isEmpty() && fmOptions)
            fmOptions->ShowModal(2);
    }
    if (AcqEnabled && checked(fmOptions ? fmOptions->VeilleWifi : nullptr))
        startSleepTimer(tmSleepMode);
    if (F_Data && DatabaseSaturated(FolderSize(F_Data->DataPath, false)))
        ui::messageBox(Msg(64772), caption, ui::Buttons::Ok, ui::Icon::Warning);

    SetUnitCaptions();
    if (fmAnalyse)
        fmAnalyse->SetUnitLabels();
    if (fmAnaDravo)
        fmAnaDravo->SetUnitLabels();
    if (fmGraph)
        fmGraph->SetUnitLabels();
    if (fmAnaDyn)
        fmAnaDyn->SetUnitLabels();

    // When the radio panel is in use and InitStatus is not 9, these two buttons keep the state
    // they have. DockViews applies the same condition to the home page's test button.
    if (radioPanelHidden() || InitStatus == 9) {
        B_Mes_Test->setEnabled(AcqEnabled);
        B_Podoscope->setEnabled(AcqEnabled);
    }
    for (QToolButton* b : {btLive, btElectro, B_BarGraph})
        b->setEnabled(AcqEnabled);
    // The remote needs a port besides acquisitions; the text "0" in the options stands for none.
    B_Remote->setEnabled(AcqEnabled && fmOptions && fmOptions->Port->text() != "0");

    PopExportClip->setEnabled(ExcelAvailable);
    pop10zones->setVisible(DixOK);
    btSave2File->setVisible(LinkFlags == 4);
    // From here on, a further show event returns at the top of this method.
    FirstShow = false;

    // A practice program may have left a patient to open.
    if (checked(fmOptions ? fmOptions->Link : nullptr) && (ReadLinkFolder(LinkPath) || ReadLinkFolder(AppDir))) {
        // Variant 3 has no docked home page and already stands on the patient page, so there is no
        // button to press.
        if (EditionState != 3 && fmAccueil)
            fmAccueil->B_Patient->click();
        LoadCurrentMesure(1);
    }

    setFontSize(B_FPI, 14);
    B_FPI->setText("FPI");
    mnuNormes->setVisible(EditionState == 1);
    mnuTypes->setVisible(EditionState == 1);

    if (EditionState == 2 || EditionState == 4) {
        for (QToolButton* b : {btLive, btElectro, B_BarGraph})
            b->hide();
        B_Horizontal->setChecked(EditionState == 2);
        // An absolute position, scaled: it takes effect once and is not repeated by FormResize.
        B_Mes_Test->move(Scaled(206, UiScale(this)), B_Mes_Test->y());
        B_Mes_Zoom->setVisible(EditionState == 2);
        B_ZoomDown->setVisible(EditionState == 2);
    }

    if (EditionState == 3) {
        for (QAction* a : {mnuPubli, mnuAgenda, mnuAnrep, mnuNews, PopAttachPB, popAttached, popPrintAttach})
            a->setVisible(false);
        B_Exa_Docs->setVisible(BrandId == 44);
        for (QToolButton* b : {B_FPI, B_BarGraph, B_Ana_But, B_AnaZone, B_PodoComp, B_Video_PrintDown})
            b->hide();
        // These follow TimeV as it was before this showing, since it is set to true only after
        // this block. Moving that assignment up would make them all visible here.
        for (QWidget* w : {static_cast<QWidget*>(B_Time_Det), static_cast<QWidget*>(B_Impulse_Det),
                           static_cast<QWidget*>(B_Risk), P_Comp_Dyn})
            w->setVisible(TimeV);
        B_AnaLat->setVisible(BrandId == 12);
        // Makes the button square, its width used as height.
        B_Video_Print->resize(B_Video_Print->width(), B_Video_Print->width());
        if (fmExamen)
            fmExamen->TRG_Adulte->hide();
        // DockViews does not dock the forms of these four pages in this variant, so their tabs
        // would open on empty pages.
        for (int page : {PageAccueil, PageAgenda, PageRapport, PageCourrier})
            PC_PAGE->SetTabVisible(page, false);
        for (QWidget* field : {static_cast<QWidget*>(T_BirthDT), static_cast<QWidget*>(T_Pointure),
                               static_cast<QWidget*>(T_Taille), static_cast<QWidget*>(T_Poids)})
            windowColour(field);
        // Without Expert, the comparison and video tabs and the right-hand patient panels go as
        // well.
        if (!Expert) {
            PC_PAGE->SetTabVisible(PageCompare, false);
            PC_PAGE->SetTabVisible(PageVideo, false);
            P_Pat3->hide();
            P_Pat4->hide();
        }
        if (fmAgenda)
            fmAgenda->hide();
        UpdateAnalysisControls();
    }
    TimeV = true; // from now on the analysis controls show the contact-time buttons

    // FormResize moves the preview again, but returns early without Mesures; this position then
    // stands.
    vwPreview->move(pDessin1->pos());
    setWindowState(windowState() | Qt::WindowMaximized);
    FormResize();
    WriteLog("fin");
}

void TfmNorvMain::DockViews()
{
    // These views share one page, so they all start hidden; otherwise they would lie on top of
    // each other.
    for (QWidget* view : std::initializer_list<QWidget*>{fmAnalyse, fmAnaDravo, fmAnaDyn, fmAnaLumbo}) {
        dock(view, TS_Detail);
        if (view)
            view->hide(); // the measurement shown picks its view
    }
    for (auto [form, page] : {std::pair<QWidget*, QWidget*>{fmGraph, TS_Graph}, {fmCompare, TS_Compare}}) {
        dock(form, page);
        if (form)
            form->show();
    }
    ApplyFormStyle(this);
    for (QWidget* form : std::initializer_list<QWidget*>{fmAnalyse, fmAnaDravo, fmAnaDyn, fmAnaLumbo, fmGraph,
                                                         fmCompare, fmVideo})
        ApplyFormStyle(form);
    // Sizes are set after ApplyFormStyle, so that they are the last word on these fonts.
    if (fmAnaDyn)
        setFontSize(fmAnaDyn->L_Danger, 16);
    if (fmVideo)
        setFontSize(fmVideo->eVideoFileName, 8);

    if (fmExamen) {
        dock(fmExamen, TS_Examen);
        fmExamen->show();
        ApplyFormStyle(fmExamen);
        setFontSize(fmExamen->DB_Autre, 8);
    }
    // The end-of-table test comes first, so FLAG1 is read only from a real examination row. A
    // value of 1 or more puts the star on the button.
    const bool docs = F_Data && !F_Data->tExa.eof() && F_Data->tExa.asInteger("FLAG1") >= 1;
    B_Exa_Docs->setText(docs ? "*" : "");

    if (EditionState == 3) {
        // CurView is set along with the page, here and in the branches below, because FormResize
        // and MesureTitle read CurView and not the page control.
        PC_PAGE->SetActivePage(PagePatient);
        if (Mesures)
            Mesures->CurView = PagePatient;
    } else {
        for (auto [form, page] : {std::pair<QWidget*, QWidget*>{fmAccueil, TS_Accueil}, {fmAgenda, TS_Agenda},
                                  {fmPizza, TS_Rapport}, {fmCourrier, TS_Courrier}}) {
            dock(form, page);
            if (form) {
                form->show();
                ApplyFormStyle(form);
            }
        }
        if (fmPizza) {
            setFontSize(fmPizza->lGlisse, 8);
            setFontSize(fmPizza->lCoche, 8);
        }
        if (fmCourrier) {
            QFont italic = fmCourrier->B_Lettre_Italic->font();
            italic.setFamily("Calisto MT");
            fmCourrier->B_Lettre_Italic->setFont(italic);
        }
        if (fmAccueil && (radioPanelHidden() || InitStatus == 9))
            fmAccueil->B_Test->setEnabled(AcqEnabled);
        // A checked box means starting without the home page: its tab is hidden and the agenda
        // opens, with the other tabs left as they are.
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

    // The notice stays with the start-up forms, which own it; it is only closed here.
    if (InfoCnil && Language == 12 && tfCnil) {
        tfCnil->ShowModal();
        tfCnil->hide();
    }

    popEasycad->setVisible(Easycad == 1);
    // Reads back the visibility just set, so exactly one of the two entries is offered.
    PopExportMatrixClip->setVisible(!popEasycad->isVisible());
    const bool exportConfig = QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml"));
    b_export->setVisible(ShowExportButton || exportConfig);
    if (exportConfig)
        b_export->setToolTip("Export");

    popRealSize->setVisible(true);
    bEmail->setVisible(BrandId == 44);
    if (BrandId == 44)
        mnuCabinet->setText(Msg(64776));

    // Brand settings come after the general ones so that they can override them. For brand 20, an
    // export button hidden above for want of an option and a file is shown again.
    switch (BrandId) {
    case 20:
        b_export->setVisible(true);
        b_export->setToolTip("Export 1:1");
        b_export->setCheckable(true);
        break;
    case 17: B_Derks->setVisible(true); break;
    case 12: {
        B_AnaZone->setToolTip(QString());
        const QString glyph = FileInFolder(FileInFolder(AppDir, "pepites"), "analyse2z.bmp");
        // Without the picture file, the button keeps its look and loses only its tooltip.
        if (QFileInfo::exists(glyph)) {
            B_AnaZone->setIcon(QIcon(glyph));
            B_AnaZone->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        break;
    }
    // FormShow later sets this button's font and text but does not show it, so it stays hidden.
    case 22: B_FPI->hide(); break;
    case 4:
        if (EditionState == 3)
            windowColour(T_BirthDT);
        break;
    default: break;
    }
}

} // namespace norv::app
