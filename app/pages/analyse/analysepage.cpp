/*
 * Builds the analysis tool bar and its four views, and turns clicks into changes of the slot
 * model, switches of the measurement library and redraws. The kind letter of the current slot
 * steers much of it: which view shows, whether two feet change together and which line boxes
 * apply. Requests to the rest of the program leave through the Frame hooks, which are tested
 * before use because they are filled later than construction. The model arrives through Attach,
 * and the click handlers that need it do nothing before that. ShowMesure points the model at the
 * visible drawing, and the measuring tool later takes its window from there.
 */
#include "app/pages/analyse/analysepage.h"

#include "app/core/displayswitches.h"
#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/core/analysiscontrols.h"
#include "app/pages/analyse/iso.h"
#include "app/widgets/filterpair.h"
#include "app/widgets/notememo.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/toolpanel.h"
#include "platform/paint/paintbox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <optional>

namespace norv::app {

// Creates the tool bar first and the views after it, because the views are handed buttons and
// closures that use them. The scan button borrows the place of the first stepping button, which
// must therefore exist already; its x is divided by the scale, so 150 at scale 1.5 becomes 100.
TAnalysePage::TAnalysePage(double scale, QWidget* parent) : TPage("TS_Detail", "Analyse", parent)
{
    TB_Analyse = new TToolPanel("TB_Analyse", scale);
    struct ButtonSpec {
        QToolButton** b;
        const char* name;
        const char* text;
        const char* hint;
        int tag;
    };
    // View modes: one down at a time, the tag is the mode.
    const ButtonSpec modes[] = {{&sbtNormal, "sbtNormal", "N", "Normal", 1},
                 {&sbtIso, "sbtIso", "Iso", "Isopression", 2},
                 {&sbtTrace, "sbtTrace", "CP", "Centres de pression", 3},
                 {&sbtPercent, "sbtPercent", "%", "Pourcentages", 4},
                 {&B_Impulse_Det, "B_Impulse_Det", "DxP", "Durée x Pression", 5},
                 {&B_Time_Det, "B_Time_Det", "DC", "Durée de contact", 6},
                 {&B_Risk, "B_Risk", "R", "Risque potentiel", 50}};
    auto* modeGroup = new QButtonGroup(TB_Analyse);
    // Each row holds the address of a member, so the loop both creates the button and fills the
    // member. The tag is copied into the closure because the row is gone once the constructor
    // ends.
    for (const auto& m : modes) {
        *m.b = TB_Analyse->AddButton(m.name, m.text, m.hint, true);
        modeGroup->addButton(*m.b);
        connect(*m.b, &QToolButton::clicked, this, [this, tag = m.tag] { ViewModeClick(tag); });
    }
    // Checking a button from code does not emit clicked, so no view mode is applied before there
    // is a model.
    sbtNormal->setChecked(true);

    B_LeftFoot = TB_Analyse->AddButton("B_LeftFoot", "G", "Pied gauche", true);
    B_RightFoot = TB_Analyse->AddButton("B_RightFoot", "D", "Pied droit", true);
    B_Twice = TB_Analyse->AddButton("B_Twice", "2P", "2 pieds", true);
    // A group apart from the modes, so one mode and one foot choice can be down at the same time.
    auto* feet = new QButtonGroup(TB_Analyse);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot, B_Twice})
        feet->addButton(b);
    B_Twice->setChecked(true);
    connect(B_LeftFoot, &QToolButton::clicked, this, &TAnalysePage::FootClick);
    connect(B_RightFoot, &QToolButton::clicked, this, &TAnalysePage::FootClick);
    connect(B_Twice, &QToolButton::clicked, this, &TAnalysePage::TwiceClick);

    const ButtonSpec steps[] = {{&B_Ana_Prem_Img, "B_Ana_Prem_Img", "|<", "Première image", 1},
                 {&B_Ana_Img_Prec, "B_Ana_Img_Prec", "<", "Image précédente", 2},
                 {&B_Ana_Anime, "B_Ana_Anime", "\u25B6", "Lecture", 0},
                 {&B_Ana_Img_Suiv, "B_Ana_Img_Suiv", ">", "Image suivante", 3},
                 {&B_Ana_Last_Img, "B_Ana_Last_Img", ">|", "Image globale", 4}};
    // Tag 0 marks the play button. It alone is created with the flag set and gets no connection
    // here, while the other four lead to NavigeClick with their tag.
    for (const auto& s : steps) {
        *s.b = TB_Analyse->AddButton(s.name, s.text, s.hint, s.tag == 0);
        if (s.tag != 0)
            connect(*s.b, &QToolButton::clicked, this, [this, tag = s.tag] { NavigeClick(tag); });
    }
    tbSpeed = new QSlider(Qt::Horizontal);
    tbSpeed->setObjectName("tbSpeed");
    tbSpeed->setRange(0, 10);
    tbSpeed->setToolTip("Vitesse");
    tbSpeed->setFixedWidth(50);
    TB_Analyse->AddWidget(tbSpeed);

    P_CB = new QWidget;
    P_CB->setObjectName("P_CB");
    auto* boxes = new QHBoxLayout(P_CB);
    boxes->setContentsMargins(0, 0, 0, 0);
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        const char* hint;
    } lines[] = {{&cbGaitLine, "cbGaitLine", "C", "GaitLine"},
                 {&cbMaxLine, "cbMaxLine", "M", "MaxLine"},
                 {&cbPhase, "cbPhase", "Ph", "Phase de la marche"},
                 {&cbPos, "cbPos", "\\/", "Positionneur virtuel"},
                 {&cbTalon, "cbTalon", "--", "Ligne talon"}};
    for (const auto& l : lines) {
        *l.box = new QCheckBox(l.caption, P_CB);
        (*l.box)->setObjectName(l.name);
        (*l.box)->setToolTip(l.hint);
        boxes->addWidget(*l.box);
    }
    cbTalon->setChecked(true);
    // Shown for a posturology or static print in the variant with its own plates only.
    cbPos->hide();
    cbTalon->hide();
    TB_Analyse->AddWidget(P_CB);
    // These boxes listen to clicked, not toggled, so a state set by the program does not run the
    // sync functions again.
    connect(cbMaxLine, &QCheckBox::clicked, this, [this] { SyncMaxLine(cbMaxLine); });
    connect(cbGaitLine, &QCheckBox::clicked, this, [this] { SyncGaitLine(cbGaitLine); });
    connect(cbPhase, &QCheckBox::clicked, this, [this] { SyncPhase(cbPhase); });
    connect(cbPos, &QCheckBox::clicked, this, [this] { SyncPos(cbPos); });
    connect(cbTalon, &QCheckBox::clicked, this, [this] { SyncTalon(cbTalon); });

    B_Ana_Zoom = TB_Analyse->AddButton("B_Ana_Zoom", "1:1", "Echelle graphe 1:1");
    connect(B_Ana_Zoom, &QToolButton::clicked, this, &TAnalysePage::ZoomClick);
    sbtMesure = TB_Analyse->AddButton("sbtMesure", "Mes.", "Mesure");
    sbtMesure->setEnabled(false); // until a measurement allows it
    connect(sbtMesure, &QToolButton::clicked, this, &TAnalysePage::MesureClick);
    // Shown for a static print only, where the image stepping is not: it takes the stepping's place.
    B_Ana_Scan = TB_Analyse->AddButton("B_Ana_Scan", "Scan", "Scanner", false,
                                       int(std::lround(B_Ana_Prem_Img->x() / scale)));
    B_Ana_Scan->setEnabled(false);
    B_Ana_Scan->hide();
    P_Ana_Dravo = new QWidget;
    P_Ana_Dravo->setObjectName("P_Ana_Dravo");
    auto* dravoRow = new QHBoxLayout(P_Ana_Dravo);
    dravoRow->setContentsMargins(0, 0, 0, 0);
    B_Ana_Del = new QToolButton(P_Ana_Dravo);
    B_Ana_Del->setObjectName("B_Ana_Del");
    B_Ana_Del->setText("Eff.");
    B_Ana_Del->setToolTip("Effacer la mesure active");
    B_Ana_Del->setAutoRaise(true);
    dravoRow->addWidget(B_Ana_Del);
    const auto filters = FilterPair(P_Ana_Dravo, dravoRow, "B_Ana_Filtre");
    B_Ana_Filtre1 = filters[0];
    B_Ana_Filtre2 = filters[1];
    P_Ana_Dravo->hide();
    TB_Analyse->AddWidget(P_Ana_Dravo);
    P_VisuPosturo = new QWidget;
    P_VisuPosturo->setObjectName("P_VisuPosturo");
    auto* visuRow = new QHBoxLayout(P_VisuPosturo);
    visuRow->setContentsMargins(0, 0, 0, 0);
    cbLine = new QCheckBox("Lignes", P_VisuPosturo);
    cbLine->setObjectName("cbLine");
    cbSensor = new QCheckBox("Contours", P_VisuPosturo);
    cbSensor->setObjectName("cbSensor");
    for (QCheckBox* box : {cbLine, cbSensor}) {
        box->setChecked(true);
        visuRow->addWidget(box);
    }
    P_VisuPosturo->hide();
    TB_Analyse->AddWidget(P_VisuPosturo);
    // One box drives two library switches, joined traces and frame decoration, and both are set
    // before the single redraw.
    connect(cbLine, &QCheckBox::clicked, this, [this](bool on) {
        Library().Config(kSwitchJoinedTraces, on);
        Library().Config(kSwitchFrameDecoration, on);
        redraw();
    });
    connect(cbSensor, &QCheckBox::clicked, this, [this](bool on) {
        Library().Config(kSwitchIsoContour, on);
        redraw();
    });
    btMos = TB_Analyse->AddButton("btMos", "Mos.", "Mosaïque");
    B_3D_Det = TB_Analyse->AddButton("B_3D_Det", "3D", "3 dimensions");
    B_Ana_But = TB_Analyse->AddButton("B_Ana_But", "Pap.", "Papillon");
    B_Derks = TB_Analyse->AddButton("B_Derks", "Derks", "Derks Calculation");
    B_Derks->hide();
    B_Ana_Print = TB_Analyse->AddButton("B_Ana_Print", "Impr.", "Imprimer");
    B_Ana_PrintDown = TB_Analyse->AddButton("B_Ana_PrintDown", "\u25BE", "Autres impressions");
    B_Calcul = TB_Analyse->AddButton("B_Calcul", "Calc.", "Calculs");
    // The print popup command is given the button that opened it and reads its choice from this
    // tag.
    B_Ana_PrintDown->setProperty("tag", 1);

    P_Export = new QWidget;
    P_Export->setObjectName("P_Export");
    auto* exports = new QHBoxLayout(P_Export);
    exports->setContentsMargins(0, 0, 0, 0);
    btSave2File = new QToolButton(P_Export);
    btSave2File->setObjectName("btSave2File");
    btSave2File->setText("Enreg.");
    btSave2File->setToolTip("Enregistre l'image");
    b_export = new QToolButton(P_Export);
    b_export->setObjectName("b_export");
    b_export->setText("Export");
    for (QToolButton* b : {btSave2File, b_export}) {
        b->setAutoRaise(true);
        b->hide();
        exports->addWidget(b);
    }
    TB_Analyse->AddWidget(P_Export);
    // Last: a walk shows it, and the buttons before it close up over the ones the walk hides.
    P_Ana_Track = new QWidget;
    P_Ana_Track->setObjectName("P_Ana_Track");
    auto* track = new QHBoxLayout(P_Ana_Track);
    track->setContentsMargins(0, 0, 0, 0);
    B_SpacioTemp = new QToolButton(P_Ana_Track);
    B_SpacioTemp->setObjectName("B_SpacioTemp");
    B_SpacioTemp->setText("Calculs");
    B_SpacioTemp->setToolTip("Calculs Spatio-Temporels");
    B_SpacioTemp->setProperty("Tag", 1);
    B_SpacioTemp->setAutoRaise(true);
    track->addWidget(B_SpacioTemp);
    TB_Analyse->AddWidget(P_Ana_Track);
    P_Ana_Track->hide();
    TB_Analyse->CloseUp({P_Ana_Dravo, P_VisuPosturo, btMos, B_3D_Det, B_Ana_But, B_Derks, B_Ana_Print, B_Ana_PrintDown, B_Calcul, P_Export, P_Ana_Track});
    // A tool whose window is not part of the program yet never looks as if it would act.
    for (QToolButton* b : {btMos, B_Ana_But, B_Derks})
        b->setEnabled(false);
    Layout()->addWidget(TB_Analyse);

    fmAnalyse = new TfmAnalyse;
    fmAnaDravo = new TfmAnaDravo;
    fmAnaDyn = new TfmAnaDyn;
    fmAnaLumbo = new TfmAnaLumbo;
    for (QWidget* view : std::initializer_list<QWidget*>{fmAnalyse, fmAnaDravo, fmAnaDyn, fmAnaLumbo}) {
        Dock(view);
        view->hide(); // the measurement shown picks its view
    }
    // Measuring is offered only at the lowest zoom, so each move of the slider checks the tool
    // again.
    connect(fmAnalyse->tbZoom, &QSlider::valueChanged, this, &TAnalysePage::updateMeasuringTool);
    fmAnalyse->LeftFoot = B_LeftFoot;
    fmAnalyse->RightFoot = B_RightFoot;
    // The single foot view shows these texts but the dynamic view works them out, so the request
    // is passed across and the four strings are filled in place.
    fmAnalyse->Frame.cpei = [this](int foot, QString& v, QString& vh, QString& n, QString& nh) {
        fmAnaDyn->CpeiTexts(foot, v, vh, n, nh);
    };
    fmAnaDyn->Frame.gaitLine = [this] { return cbGaitLine->isChecked(); };
    fmAnaDyn->Frame.maxLine = [this] { return cbMaxLine->isChecked(); };
    // The dynamic view, and the walk view through the copy below, draw a slot with the static
    // view's routine, so a change to that routine shows in all three.
    fmAnaDyn->Frame.drawSlot = [this](QPainter& painter, const QRect& area, int slot) {
        fmAnalyse->DrawMesure(painter, area, slot, false);
    };
    const auto focusPanel = [this] { TB_Analyse->setFocus(); };
    fmAnaDyn->Frame.focusToolPanel = focusPanel;
    fmAnaLumbo->Frame.focusToolPanel = focusPanel;
    fmAnaLumbo->Frame.drawSlot = fmAnaDyn->Frame.drawSlot;
    fmAnaLumbo->Frame.phaseChecked = [this] { return cbPhase->isChecked(); };
    // The walk view reports its zoom state here. It is kept because updateMeasuringTool also runs
    // for other reasons, when the walk view is not there to tell it.
    fmAnaLumbo->Frame.measuringToolAllowed = [this](bool unzoomed) {
        walkUnzoomed_ = unzoomed;
        updateMeasuringTool();
    };
    // Foot 1 is the left one; any other number gives the right button.
    fmAnaLumbo->Frame.footButton = [this](int foot) -> QAbstractButton* {
        return foot == 1 ? B_LeftFoot : B_RightFoot;
    };
    EndLayout();
}

void TAnalysePage::Enter(const PageEntry& entry) { SetSwitches(AnalysisSwitches(entry.switches)); }

// Hands the model to the views that take it here and starts following its notes. A second call
// would add another connection for the notes, so one call per model is expected.
void TAnalysePage::Attach(TMesures* mesures)
{
    mesures_ = mesures;
    fmAnalyse->Attach(mesures);
    fmAnaDyn->Attach(mesures);
    fmAnaLumbo->Attach(mesures);
    // A note stored from elsewhere (a print that asked for it) shows in the views at once.
    connect(mesures, &TMesures::noteChanged, this, [this](int slot) {
        // A note of another slot is not on screen, so it is left for when that slot is shown.
        if (!mesures_ || slot != mesures_->CurSlot)
            return;
        const QString note = mesures_->Slots[std::size_t(slot)].MesNote;
        // A memo that has the keyboard focus is skipped, so text being typed is not replaced.
        for (TNoteMemo* memo : {fmAnalyse->ed_Note, fmAnaDyn->ed_Note})
            if (memo && !memo->hasFocus())
                memo->ShowNote(note);
    });
}

// Redraws the measurement after settings change, merging a burst into one redraw: if five drawing
// settings change in a row, the first queues the timer and the other four find the flag set.
void TAnalysePage::FollowSettings(TMesures& mesures)
{
    // The timer can fire after the model is gone; the guarded pointer is then null and the redraw
    // is skipped.
    QPointer<TMesures> model(&mesures);
    connect(&AppSettings(), &Settings::changed, this, [this, model](const QString& name) {
        // Tested before the pending flag, so the controls follow this setting even when a redraw
        // is already queued.
        if (name == QLatin1String("Sample"))
            UpdateControls();
        if (redrawPending_ || !Settings::drawsMeasurement(name))
            return;
        redrawPending_ = true;
        QTimer::singleShot(0, this, [this, model] {
            // Cleared before the redraw, so a setting changed while drawing can queue another one.
            redrawPending_ = false;
            if (model)
                model->Redraw(kView);
        });
    });
}

// When the value really changes, the slider's signal also brings the measuring tool up to date.
void TAnalysePage::ResetZoom() { fmAnalyse->tbZoom->setValue(fmAnalyse->tbZoom->minimum()); }

// Uses the model's current view, not this page's own, because the boxes of the comparison bar end
// up here too.
void TAnalysePage::redraw()
{
    if (mesures_)
        mesures_->Redraw(mesures_->CurView);
}

// The two feet button can stay down while another kind is shown, so the kind is tested as well.
bool TAnalysePage::showsBothFeet() const
{
    return mesures_ && mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'D' && B_Twice->isChecked();
}

// Applies a view mode to the current slot. Switches, slot modes and the risk state are all set
// before the redraw, so that the picture is drawn once with the full new state; the controls are
// refreshed last.
void TAnalysePage::ViewModeClick(int tag)
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    const int slot = m.CurSlot;
    const auto s = size_t(slot);
    LibraryApi& lib = Library();
    if (F_Iso)
        F_Iso->setVisible(tag == 2);
    if (tag == 2)
        lib.Config(kSwitchIsoContour, AppSettings().flag("BordIso"));
    // Mode 3 keeps the current pan and zoom, and the others start from the full picture. For kind
    // P, mode 3 also takes the contour switch from its own box, since mode 2 may have set it from
    // the settings.
    if (tag != 3 && Frame.resetPanZoom)
        Frame.resetPanZoom();
    else if (tag == 3 && m.Slots[s].TypeMes == 'P')
        lib.Config(kSwitchIsoContour, cbSensor->isChecked());
    // Tags 5 and 50 are both stored as mode 5. What sets the risk display apart is the running
    // risk state and the library switches below, so the stored mode alone cannot tell them apart.
    m.Slots[s].ViewMode = std::uint8_t(tag == 50 ? 5 : tag);
    // The two feet of a dynamic measurement can be drawn side by side, so the partner slot gets
    // the same mode.
    if (m.Slots[s].TypeMes == 'D')
        m.Slots[size_t(TMesures::PairSlot(slot))].ViewMode = m.Slots[s].ViewMode;
    if (tag == 50)
        fmAnaDyn->StartRisk();
    else
        fmAnaDyn->StopRisk();
    lib.Config(kSwitchPeakRatioBand, tag == 50);
    // Only these two tags touch the risk bands; other modes leave the switch as the last of them
    // set it.
    if (tag == 5 || tag == 50)
        lib.Config(kSwitchRiskBands, tag == 50);
    m.Redraw(m.CurView);
    if (Frame.updateControls)
        Frame.updateControls();
}

// The measured picture is saved first, while the slot and drawing it belongs to are still current.
void TAnalysePage::FootClick()
{
    if (Frame.saveImageToDocs)
        Frame.saveImageToDocs();
    fmAnaDyn->hide();
    fmAnalyse->show();
    SelectFootSlot();
}

// Moves a dynamic measurement to the slot of the chosen foot, then redraws. With both single foot
// buttons up the slot stays as it is, and other kinds are only drawn again.
void TAnalysePage::SelectFootSlot()
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    if (m.Slots[size_t(m.CurSlot)].TypeMes == 'D') {
        // Slots 1 and 2 form one pair, 3 and 4 the other, with the left foot first. From slot 4
        // the pair starts at 3, so left selects 3 and right selects 4.
        const int first = m.CurSlot <= 2 ? 1 : 3;
        if (B_LeftFoot->isChecked())
            m.SetCurSlot(first);
        else if (B_RightFoot->isChecked())
            m.SetCurSlot(first + 1);
    }
    m.Redraw(m.CurView);
    if (Frame.showCurrentMesure)
        Frame.showCurrentMesure();
}

void TAnalysePage::TwiceClick()
{
    if (Frame.saveImageToDocs)
        Frame.saveImageToDocs();
    // The double view works from the first slot of a pair, so an even slot steps back by one: 4
    // becomes 3, while 3 stays.
    if (mesures_ && mesures_->CurSlot % 2 == 0)
        mesures_->SetCurSlot(mesures_->CurSlot - 1);
    fmAnalyse->hide();
    fmAnaDyn->show();
    if (Frame.showCurrentMesure)
        Frame.showCurrentMesure();
}

// Moves to another image by hand: 1 first, 2 previous, 3 next, 4 last. Any other tag leaves the
// image where it is, but the display is still refreshed.
void TAnalysePage::NavigeClick(int tag)
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    const auto step = [&m, tag](int slot) {
        switch (tag) {
        case 1: m.FirstImage(slot); break;
        case 2: m.PrevImage(slot); break;
        case 3: m.NextImage(slot); break;
        case 4: m.LastImage(slot); break;
        default: break;
        }
    };
    // Stopped before the step, or the next timer tick would move on from the image just chosen.
    if (Frame.setAnimation)
        Frame.setAnimation(false);
    // On this page the four slots of kind C step together. On another view only the current slot
    // moves, even for that kind.
    if (m.CurView == kView && m.Slots[size_t(m.CurSlot)].TypeMes == 'C') {
        for (int slot = 1; slot <= 4; ++slot)
            step(slot);
        m.Redraw(m.CurView);
    } else {
        step(m.CurSlot);
        // The walk view reacts to its new image number itself, so it is told of the change instead
        // of the model being redrawn.
        if (m.Slots[size_t(m.CurSlot)].TypeMes == 'T')
            fmAnaLumbo->NumImageChanged();
        else
            m.Redraw(m.CurView);
        // Lets waiting events through, painting included, so the new image can appear before the
        // results are refreshed. Other handlers may run here too.
        QCoreApplication::processEvents();
    }
    if (Frame.showCurrentMesure)
        Frame.showCurrentMesure();
}

// One animation step, with the same split by kind as manual stepping but lighter: only the results
// are refreshed, not the whole measurement display.
void TAnalysePage::AnimationTick()
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    const auto cur = size_t(m.CurSlot);
    if (m.Slots[cur].TypeMes == 'C') {
        // The timer has a single interval, so only slots recorded at the current slot's frequency
        // advance. With the current slot at 100, another at 100 moves along and one at 50 stands
        // still.
        for (int slot = 1; slot <= 4; ++slot)
            if (m.Slots[size_t(slot)].Frequency == m.Slots[cur].Frequency)
                m.NextImage(slot);
    } else {
        m.NextImage(m.CurSlot);
    }
    // The walk view updates itself from the image number, so the redraw and results below are not
    // needed for it.
    if (m.Slots[cur].TypeMes == 'T') {
        fmAnaLumbo->NumImageChanged();
        return;
    }
    m.Redraw(m.CurView);
    ShowResults();
}

// Refreshes the figures of whichever view shows them. isVisibleTo looks at the view within the
// page, so the answer does not depend on the page itself being on screen.
void TAnalysePage::ShowResults()
{
    if (showsBothFeet())
        fmAnaDyn->ShowResults();
    else if (fmAnalyse->isVisibleTo(this))
        fmAnalyse->ShowResults();
}

// Pan and zoom are reset before the redraw so that it uses the new values.
void TAnalysePage::ZoomClick()
{
    if (Frame.resetPanZoom)
        Frame.resetPanZoom();
    redraw();
    if (mesures_ && mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'C')
        fmAnaDravo->ShowRefAxes();
    // The walk view has a zoom slider of its own, which the shared pan and zoom reset may not
    // cover, so it is put back here.
    if (mesures_ && mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'T')
        fmAnaLumbo->tbZoom->setValue(fmAnaLumbo->tbZoom->minimum());
}

// Links the comparison bar's boxes to the sync functions that the page's boxes use. The clicked
// box is passed along, so the function knows which side to copy from. Boxes that are not supplied
// are skipped.
void TAnalysePage::SetCompareBoxes(const CompareLineBoxes& boxes)
{
    compare_ = boxes;
    const std::pair<QCheckBox*, void (TAnalysePage::*)(QCheckBox*)> links[] = {
        {boxes.cbMaxLineS, &TAnalysePage::SyncMaxLine}, {boxes.cbMaxLineD, &TAnalysePage::SyncMaxLine},
        {boxes.cbGaitLineS, &TAnalysePage::SyncGaitLine}, {boxes.cbGaitLineD, &TAnalysePage::SyncGaitLine},
        {boxes.cbPhase2, &TAnalysePage::SyncPhase}, {boxes.cbPos2, &TAnalysePage::SyncPos},
        {boxes.cbTalon2, &TAnalysePage::SyncTalon}};
    for (const auto& [box, sync] : links)
        if (box)
            connect(box, &QCheckBox::clicked, this, [this, box, sync] { (this->*sync)(box); });
}

namespace {
// Gives a box a state without calling its click handler.
void setQuietly(QCheckBox* box, bool on)
{
    if (!box)
        return;
    const QSignalBlocker block(box);
    box->setChecked(on);
}
} // namespace

// Copies the clicked state to the twin box, then sets the library from the page's box, which is
// right by then whichever side was clicked. Kind S pairs with one box of the comparison bar and
// the other kinds with the second.
void TAnalysePage::SyncMaxLine(QCheckBox* sender)
{
    if (!mesures_ || !sender)
        return;
    const auto s = size_t(mesures_->CurSlot);
    const char kind = mesures_->Slots[s].TypeMes;
    if (sender == cbMaxLine)
        setQuietly(kind == 'S' ? compare_.cbMaxLineS : compare_.cbMaxLineD, sender->isChecked());
    else
        setQuietly(cbMaxLine, sender->isChecked());
    LibraryApi& lib = Library();
    if (kind != 'T')
        lib.Center(mesures_->Slots[s].Handle, 0);
    // For kind S the maximum line and the gait line exclude each other and the last one clicked
    // wins. The loser has to be cleared in three places: the page's box, the bar's box and the
    // library switch.
    if (kind == 'S' && cbMaxLine->isChecked() && cbGaitLine->isChecked()) {
        setQuietly(cbGaitLine, false);
        setQuietly(compare_.cbGaitLineS, false);
        lib.Config(kSwitchCoPTracePlate, 0);
    }
    lib.Config(kSwitchMaxPath, cbMaxLine->isChecked());
    redraw();
}

// The counterpart of SyncMaxLine, with the gait line winning for kind S when both would be on.
void TAnalysePage::SyncGaitLine(QCheckBox* sender)
{
    if (!mesures_ || !sender)
        return;
    const char kind = mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes;
    if (sender == cbGaitLine)
        setQuietly(kind == 'S' ? compare_.cbGaitLineS : compare_.cbGaitLineD, sender->isChecked());
    else
        setQuietly(cbGaitLine, sender->isChecked());
    LibraryApi& lib = Library();
    if (kind == 'S' && cbMaxLine->isChecked() && cbGaitLine->isChecked()) {
        setQuietly(cbMaxLine, false);
        setQuietly(compare_.cbMaxLineS, false);
        lib.Config(kSwitchMaxPath, 0);
    }
    // The phase depends on the gait line, so its boxes can be used only while that line is on.
    // They keep their check mark while disabled.
    for (QCheckBox* phase : {cbPhase, compare_.cbPhase2})
        if (phase)
            phase->setEnabled(cbGaitLine->isChecked());
    lib.Config(kSwitchCoPTracePlate, cbGaitLine->isChecked());
    redraw();
}

// Common path for the boxes that do not depend on the kind. If the bar's box is switched on, the
// page's box is set first, so the store and the library switch then both receive true. The bar's
// box may be missing and the store empty.
void TAnalysePage::syncPair(QCheckBox* sender, QCheckBox* pageBox, QCheckBox* barBox, int number,
                            const std::function<void(bool)>& store)
{
    if (!sender)
        return;
    setQuietly(sender == pageBox ? barBox : pageBox, sender->isChecked());
    // Stored before the redraw, so drawing code that reads the display state finds the new value.
    if (store)
        store(pageBox->isChecked());
    Library().Config(number, pageBox->isChecked());
    redraw();
}

// The phase has no display flag to keep, so the store is empty and only the library switch
// changes.
void TAnalysePage::SyncPhase(QCheckBox* sender) { syncPair(sender, cbPhase, compare_.cbPhase2, 27, {}); }

void TAnalysePage::SyncPos(QCheckBox* sender) { syncPair(sender, cbPos, compare_.cbPos2, 23, Frame.posChanged); }

void TAnalysePage::SyncTalon(QCheckBox* sender)
{
    syncPair(sender, cbTalon, compare_.cbTalon2, 22, Frame.talonChanged);
}

// Finds the native window the measuring tool draws on: the parent of the drawing chosen by
// ShowMesure, or of the static view's drawing before any choice. Zero means the parent is not a
// paint box, and callers take it as no tool available.
int TAnalysePage::MeasuringWindow() const
{
    const QWidget* box = mesures_ && mesures_->AnaBox ? mesures_->AnaBox : fmAnalyse->pbDessin2;
    const auto* window = qobject_cast<const paint::PaintBox*>(box->parentWidget());
    return window ? int(window->handle()) : 0;
}

// The permission is remembered because the zoom can change later and must be weighed against it
// again.
void TAnalysePage::SetMeasuringAllowed(bool allowed)
{
    measuringAllowed_ = allowed;
    updateMeasuringTool();
}

void TAnalysePage::updateMeasuringTool()
{
    // Each view measures only its drawing at its own scale.
    const bool walk = mesures_ && mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'T';
    // The walk view's last report counts for a walk, the static view's slider for the other kinds.
    const bool unzoomed = walk ? walkUnzoomed_ : fmAnalyse->tbZoom->value() == fmAnalyse->tbZoom->minimum();
    const bool offered = measuringAllowed_ && unzoomed && MeasuringWindow() != 0;
    sbtMesure->setEnabled(offered);
    // A tool already open is hidden as soon as a condition fails, for example on zooming in, since
    // its scale would no longer match the drawing.
    if (!offered)
        Library().MesureHide();
}

// Opens the measuring tool. The animation stops first so the picture stays still under it, and the
// tool is given its window before it is shown.
void TAnalysePage::MesureClick()
{
    const int window = MeasuringWindow();
    if (window == 0)
        return;
    if (Frame.setAnimation)
        Frame.setAnimation(false);
    if (Frame.measureStarted)
        Frame.measureStarted();
    LibraryApi& lib = Library();
    lib.MesureInit(window, 0xFFFFFF); // white
    lib.MesureShow(true);
}

// Sets or replaces the dialog a button opens. A null factory disables the button.
void TAnalysePage::SetToolForm(QToolButton* button, std::function<QDialog*()> makeForm)
{
    button->setEnabled(bool(makeForm));
    // Removes all clicked connections from this button to the page, so that a second call does not
    // open two dialogs. Any other such connection has to be made after this call.
    disconnect(button, &QToolButton::clicked, this, nullptr);
    if (!makeForm)
        return;
    connect(button, &QToolButton::clicked, this, [this, makeForm] {
        if (Frame.setAnimation)
            Frame.setAnimation(false);
        // The page owns the dialog and deletes it once it closes. A factory may return null; no
        // dialog then opens, but the redraw is still requested.
        const std::unique_ptr<QDialog> form(makeForm());
        if (form)
            form->exec();
        if (Frame.redrawActivePage)
            Frame.redrawActivePage();
    });
}

// Puts the line boxes in their starting state for a newly loaded kind. The gait line starts on for
// D and T and off for the rest, and the maximum line starts off.
void TAnalysePage::MesureLoaded(char kind)
{
    const bool walking = kind == 'D' || kind == 'T';
    {
        // Signals are held back until all boxes agree. The bar's phase box may be missing, so its
        // blocker is created only when there is one.
        const QSignalBlocker b1(cbGaitLine), b2(cbMaxLine), b3(cbPhase);
        std::optional<QSignalBlocker> b4;
        if (compare_.cbPhase2)
            b4.emplace(compare_.cbPhase2);
        cbGaitLine->setChecked(walking);
        if (compare_.cbGaitLineS)
            compare_.cbGaitLineS->setChecked(false);
        if (compare_.cbGaitLineD)
            compare_.cbGaitLineD->setChecked(true);
        for (QCheckBox* box : {cbMaxLine, compare_.cbMaxLineS, compare_.cbMaxLineD})
            if (box)
                box->setChecked(false);
        // Only the walking kinds reset the phase; for other kinds its boxes keep their state.
        if (walking)
            for (QCheckBox* phase : {cbPhase, compare_.cbPhase2})
                if (phase) {
                    phase->setEnabled(true);
                    phase->setChecked(false);
                }
    }
    const bool linesOff = EditionState == kVariantCompact && kind == 'S';
    // Setting the boxes from code told the library nothing, so its switches are set here.
    Library().Config(kSwitchCoPTracePlate, linesOff ? 0 : cbGaitLine->isChecked());
    Library().Config(kSwitchMaxPath, linesOff ? 0 : cbMaxLine->isChecked());
    Library().Config(kSwitchPhaseBar, cbPhase->isChecked());
}

// Shows the one view that fits the current slot, points the model at that view's drawing and fills
// in its results.
void TAnalysePage::ShowMesure()
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    const char kind = m.Slots[size_t(m.CurSlot)].TypeMes;
    const bool bothFeet = kind == 'D' && B_Twice->isChecked();
    // Kinds C and T have views of their own, and D has one when both feet are wanted. What
    // remains, a single dynamic foot included, goes to the static view.
    QWidget* shown = kind == 'C' ? static_cast<QWidget*>(fmAnaDravo)
                     : kind == 'T' ? static_cast<QWidget*>(fmAnaLumbo)
                     : bothFeet    ? static_cast<QWidget*>(fmAnaDyn)
                                   : static_cast<QWidget*>(fmAnalyse);
    for (QWidget* view : {static_cast<QWidget*>(fmAnalyse), static_cast<QWidget*>(fmAnaDravo),
                          static_cast<QWidget*>(fmAnaDyn), static_cast<QWidget*>(fmAnaLumbo)})
        view->setVisible(view == shown);
    m.AnaBox = bothFeet      ? static_cast<QWidget*>(fmAnaDyn->pbDessin3)
               : kind == 'C' ? static_cast<QWidget*>(fmAnaDravo->pbDessin2)
               : kind == 'T' ? static_cast<QWidget*>(fmAnaLumbo->pbTrack)
                             : static_cast<QWidget*>(fmAnalyse->pbDessin2);
    // Reset to null for a single drawing, so the model does not keep the second foot's box from an
    // earlier display.
    m.AnaBox2 = bothFeet ? fmAnaDyn->pbDessin4 : nullptr;
    if (kind == 'T')
        fmAnaLumbo->UpdateStepButtons();
    // Runs for a single foot too, because the static view gets its texts from the dynamic view.
    if (kind == 'D')
        fmAnaDyn->ShowCPEI();
    if (bothFeet)
        fmAnaDyn->ShowResults();
    else if (shown == fmAnalyse)
        fmAnalyse->ShowResults();
}

// Carries the computed decisions over to the widgets. Groups with an apply flag are left as they
// were when the flag is off, which is not the same as hiding them.
void TAnalysePage::ApplyControls(const AnalysisControls& c, char kind)
{
    if (c.applyTimeV) {
        B_Time_Det->setVisible(c.timeDet);
        B_Impulse_Det->setVisible(c.timeDet);
        B_Risk->setVisible(c.risk);
    }
    if (c.applyAnaBut)
        B_Ana_But->setVisible(c.anaBut);
    // Two separate decisions: the kind shows or hides the stepping buttons, while the commands
    // flag says whether they act.
    for (QToolButton* b : {B_Ana_Prem_Img, B_Ana_Img_Prec, B_Ana_Anime, B_Ana_Img_Suiv, B_Ana_Last_Img}) {
        b->setVisible(c.navigation);
        b->setEnabled(c.commands);
    }
    tbSpeed->setVisible(c.navigation);
    P_Ana_Track->setVisible(c.track);
    if (commands_) {
        commands_->popConverD->setVisible(c.converD);
        commands_->popExportVideo->setEnabled(c.exportVideo);
    }
    cbPhase->setVisible(c.phase);
    // 1 presses the left button and 2 the right; any other value leaves the choice alone. The
    // group releases the other buttons, and since no click is emitted the slot does not change.
    if (c.pressFoot == 1)
        B_LeftFoot->setChecked(true);
    else if (c.pressFoot == 2)
        B_RightFoot->setChecked(true);
    P_CB->setVisible(c.lineBoxes);
    cbMaxLine->setVisible(c.lines);
    cbGaitLine->setVisible(c.lines);
    // The page has one box per line and the comparison bar two, so the page takes over the state
    // of the pair for this kind: the S boxes for S, the D boxes otherwise. This needs all four to
    // be present.
    if (compare_.cbGaitLineS && compare_.cbGaitLineD && compare_.cbMaxLineS && compare_.cbMaxLineD) {
        const bool still = kind == 'S';
        const QSignalBlocker b1(cbGaitLine), b2(cbMaxLine);
        cbGaitLine->setChecked((still ? compare_.cbGaitLineS : compare_.cbGaitLineD)->isChecked());
        cbMaxLine->setChecked((still ? compare_.cbMaxLineS : compare_.cbMaxLineD)->isChecked());
    }
    for (QCheckBox* box : {cbPos, cbTalon})
        box->setVisible(c.posBoxes);
    B_Ana_Scan->setVisible(c.scan);
    B_Ana_Zoom->setVisible(c.zoom);
    P_Ana_Dravo->setVisible(c.dravo);
    for (QToolButton* b : {B_Ana_Del, B_Ana_Filtre1, B_Ana_Filtre2, B_Ana_Print, B_Ana_PrintDown, B_Calcul})
        if (b)
            b->setEnabled(c.commands);
    P_VisuPosturo->setVisible(c.visuPosturo);
    cbSensor->setEnabled(c.sensorEnabled);
    fmAnalyse->pbColor->setVisible(c.colourScale);
    fmAnaDyn->pbColor->setVisible(c.colourScale);
    fmAnaDravo->pColor->setVisible(c.colourScale);
    // Shown or not by the settings at start; the kind decides only whether a shown one acts.
    if (!b_export->isHidden() && c.applyExport)
        b_export->setEnabled(c.exportEnabled);
    if (!btSave2File->isHidden())
        btSave2File->setEnabled(c.save2FileEnabled);
    // The kind's permission alone does not enable the tool; this call also checks the zoom and the
    // window, and hides an open tool if it is no longer allowed.
    SetMeasuringAllowed(c.measuringTool);
}

} // namespace norv::app
