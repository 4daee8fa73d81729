// The analysis page's side of the program: its commands and views wired to the context, and its
// part of the measurement display (the view of the current slot, the controls that follow it).
#include "app/pages/analyse/analysepage.h"

#include "app/core/analysiscontrols.h"
#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/normes.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/settings.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysecommands.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <utility>

namespace norv::app {

namespace {
// The member pointer picks the table, so one helper serves both the examination and the patient
// record. A missing data module or an empty table gives an empty string, and the null test has to
// stay first because the second test dereferences the module.
QString currentField(const TContext& ctx, db::Table TF_Data::*table, const char* field)
{
    if (!ctx.Data || (ctx.Data->*table).isEmpty())
        return {};
    return (ctx.Data->*table).asString(field);
}
} // namespace

// Builds the commands, fills the page's hooks with closures over the context, then wires the
// views. The order matters: wireViews reads the commands' timer and copies hooks such as
// showCurrentMesure by value, so both must exist before it runs.
void TAnalysePage::ContextAttached()
{
    commands_ = new TAnalyseCommands(*this, Ctx());
    // The hooks below keep a reference to this display state, so the context has to outlive the
    // page's use of them.
    TDisplayState& display = Ctx().Display;
    Frame.resetPanZoom = [&display] {
        display.PanX = display.PanY = 0;
        display.ZoomFactor = 1.0f;
    };
    Frame.saveImageToDocs = [this] { commands_->SaveMesureImageToDocs(); };
    Frame.setAnimation = [this](bool on) { commands_->SetAnimation(on); };
    // Starting the tool only raises a flag here.
    Frame.measureStarted = [this] { commands_->ImageSavePending = true; };
    Frame.talonChanged = [&display](bool on) { display.AnaTalonSwitch = on ? 1 : 0; };
    Frame.posChanged = [&display](bool on) { display.AnaPosSwitch = on ? 1 : 0; };
    // Without a notifier these three hooks are not set here, which is why their callers test them
    // first. updateControls goes out as a signal and comes back to UpdateControls through the
    // connection below, so other listeners can react to the same request.
    if (TNotifier* n = Ctx().Notifier) {
        Frame.updateControls = [n] { emit n->measurementControlsAsked(); };
        Frame.showCurrentMesure = [n] { emit n->showCurrentMesure(); };
        Frame.redrawActivePage = [n] { emit n->redrawAsked(); };
        connect(n, &TNotifier::measurementControlsAsked, this, &TAnalysePage::UpdateControls);
        connect(n, &TNotifier::viewModeAsked, this, &TAnalysePage::ViewModeClick);
    }
    wireViews();
}

// Gives each view closures that read the context when called, so a later change of zoom, record or
// closing state is seen without wiring again. Hooks copied from one view to another must be filled
// before the copy, hence the static view comes first.
void TAnalysePage::wireViews()
{
    TContext& ctx = Ctx();
    TfmAnalyse* view = fmAnalyse;
    view->Frame.zoomFactor = [&ctx] { return ctx.Display.ZoomFactor; };
    view->Frame.pan = [&ctx] { return QPoint(ctx.Display.PanX, ctx.Display.PanY); };
    view->Frame.closing = [&ctx] { return ctx.Closing; };
    view->Frame.newRecord = [&ctx] { return ctx.NewRecord; };
    view->Frame.showCG = [&ctx] { return ctx.Display.ShowCG; };
    view->Frame.linesShown = [this] { return cbLine->isChecked(); };
    view->Frame.weight = [&ctx] { return currentField(ctx, &TF_Data::tExa, "Poids"); };
    view->Frame.dominantFoot = [&ctx] { return currentField(ctx, &TF_Data::tPat, "PIED"); };
    view->Frame.sex = [&ctx] { return currentField(ctx, &TF_Data::tPat, "SEXE"); };
    // This is a copy of the function object: assigning a new hook to the page later would not
    // reach the view.
    view->Frame.showCurrentMesure = Frame.showCurrentMesure;
    // A modal window of the view holds the animation and lets it go on as it was.
    QTimer* animation = commands_->timerAnime;
    // Both closures share this flag, and it stays alive as long as either does. Stop records
    // whether the timer ran and restore restarts it only in that case. The calls have to come in
    // pairs, since a second stop before the restore would record false.
    auto running = std::make_shared<bool>(false);
    view->Frame.stopAnimation = [animation, running] {
        *running = animation->isActive();
        animation->stop();
    };
    view->Frame.restoreAnimation = [animation, running] {
        if (*running)
            animation->start();
    };
    TfmAnaDyn* dyn = fmAnaDyn;
    dyn->Frame.sex = view->Frame.sex;
    dyn->Frame.closing = view->Frame.closing;
    dyn->Frame.newRecord = view->Frame.newRecord;

    TfmAnaLumbo* walk = fmAnaLumbo;
    walk->Frame.closing = view->Frame.closing;
    walk->Frame.newRecord = view->Frame.newRecord;
    walk->Frame.resetPanZoom = Frame.resetPanZoom;
    walk->Frame.syncSpeedBars = [this](QSlider* bar) { commands_->SyncSpeedBars(bar); };
    TfmAnaDravo* dravo = fmAnaDravo;
    // This view handles the cursor for the drawings of the other two, so it is lent the fields
    // where they show the value under the cursor.
    dravo->WalkwayCursor = walk->edValCurseur;
    dravo->StaticCursor = view->edVal;
    view->Frame.cursorDown = [dravo](QWidget* sender, Qt::MouseButton button, int x, int y) {
        dravo->pbDessin2MouseDown(sender, button, x, y);
    };
    view->Frame.cursorMove = [dravo](QWidget* sender, int x, int y) { dravo->pbDessin2MouseMove(sender, x, y); };
    view->Frame.cursorUp = [dravo](QWidget* sender) { dravo->pbDessin2MouseUp(sender); };
    walk->Frame.cursorDown = view->Frame.cursorDown;
    walk->Frame.cursorMove = view->Frame.cursorMove;

    DravoHost& host = dravo->Host;
    host.showCurrentMesure = Frame.showCurrentMesure;
    host.animating = [animation] { return animation->isActive(); };
    host.setAnimation = [this](bool on) { commands_->SetAnimation(on); };
    host.exportDown = [this] { return b_export->isChecked(); };
    // The size of the widget goes with the rectangle, because a selection means nothing without
    // the drawing it was dragged over.
    host.saveRealSize = [this](QWidget* sender, const QRect& selection) {
        commands_->SaveRealSize(selection, sender->size());
    };
    host.leftFootDown = [this] { return B_LeftFoot->isChecked(); };
    host.rightFootDown = [this] { return B_RightFoot->isChecked(); };
    host.closing = view->Frame.closing;
    // Reads the flag and clears it in one step, so one Ctrl click is used by one reader at most.
    // The event filter below sets it.
    host.takeCtrlClick = [&ctx] { return std::exchange(ctx.CtrlClick, false); };
    host.examWeight = [&ctx] { return ctx.Data ? ctx.Data->tPat.asString("POIDS") : QString(); };
    host.dominantFoot = [&ctx] { return ctx.Data ? ctx.Data->tPat.asString("PIED") : QString(); };
    host.newRecord = view->Frame.newRecord;
    dravo->SetModel(ctx.Mesures);
    // The clicked signal carries no keyboard modifiers. The filter sees the mouse release before
    // the button turns it into a click, so the flag is ready when UnloadMesures runs.
    B_Ana_Del->installEventFilter(this);
    connect(B_Ana_Del, &QToolButton::clicked, dravo, &TfmAnaDravo::UnloadMesures);
    if (Normes)
        Normes->BaseAna = [dravo] { return dravo->Referential(); };
}

// Notes whether Ctrl was held when the delete button was released. A plain release stores false
// and so wipes an older mark. The event is passed on to the base class, or the button would never
// click.
bool TAnalysePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == B_Ana_Del && event->type() == QEvent::MouseButtonRelease && Attached())
        Ctx().CtrlClick = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
    return TPage::eventFilter(watched, event);
}

// The view is chosen only when the analysis page is the one shown, but the animation interval
// follows the current slot for other pages too. The commands are null until a context is attached.
void TAnalysePage::MesureShown(int view)
{
    if (view == PageDetail)
        ShowMesure();
    if (commands_)
        commands_->FollowSlotFrequency();
}

// Takes a snapshot of the current slot, the program variant and the buttons, lets
// ComputeAnalysisControls decide, and applies the answer. Deciding apart from the widgets means a
// new rule needs its input added to the snapshot here.
void TAnalysePage::UpdateControls()
{
    if (!fmOptions || !Attached() || !Ctx().Mesures)
        return;
    TMesures& m = *Ctx().Mesures;
    const auto slot = size_t(m.CurSlot);

    AnalysisState st;
    st.kind = m.Slots[slot].TypeMes;
    st.loaded = m.IsLoaded(m.CurSlot);
    st.viewMode = m.Slots[slot].ViewMode;
    st.footSide = m.Slots[slot].FootSide;
    st.variant = EditionState;
    st.brand = BrandId;
    st.expert = Expert;
    st.timeV = TimeV;
    st.twoFeet = B_Twice->isChecked();
    st.excelAvailable = ExcelAvailable;
    st.sampleShown = AppSettings().flag("Sample");
    // Looked up on disk at each update, so a layout file added while the program runs is noticed
    // at the next one.
    st.exportConfigFile = QFileInfo::exists(AppDir + "exportcfg.xml");
    // Slots count from 1 and the array from 0, so slot 3 goes to index 2. An unloaded slot is
    // recorded as 0, whatever kind its record still holds.
    for (int s = 1; s <= 4; ++s)
        st.slotKinds[size_t(s - 1)] = m.IsLoaded(s) ? m.Slots[size_t(s)].TypeMes : 0;
    const AnalysisControls c = ComputeAnalysisControls(st);

    ApplyControls(c, st.kind);
    // The page has applied the result before it is sent out, so listeners find its own controls
    // already settled.
    if (TNotifier* n = Ctx().Notifier)
        emit n->analysisControlsChanged(c);
}

} // namespace norv::app
