// The analysis page wired to the window: what its views read of the window and the data module,
// what they ask of the frame, and the measurement popup that the frame lends their drawings.
#include "app/shell/norvmain.h"

#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/dialogs/surface3d.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/comparaison/comparaisonpage.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

namespace {
// The page and its views never hold the window: connectAnalysis fills their Frame members with
// callbacks that read the window's state or call its methods at the moment of use. The static
// view's Frame is filled first, because the dynamic and walkway views are then given some of the
// same callbacks. Cursor events from the static and walkway drawings are routed to the coupling
// view. Patient and exam values go through currentField, which answers an empty string without a
// data module or a record. Last, the window's popup gains the page's commands and is opened from
// four drawings.
QString currentField(db::Table TF_Data::*table, const char* field)
{
    // F_Data is tested at each call, so the callbacks can be installed whether or not the data
    // module exists. The table arrives as a pointer to member, which lets one function serve both
    // tExa and tPat.
    if (!F_Data || (F_Data->*table).isEmpty())
        return {};
    return (F_Data->*table).asString(field);
}
} // namespace

void TfmNorvMain::connectAnalysis()
{
    TAnalysePage* ana = TS_Detail;
    TAnalyseCommands* commands = ana->Commands();
    ana->Frame.updateControls = [this] { UpdateAnalysisControls(); };
    ana->Frame.showCurrentMesure = [this] { ShowCurrentMesure(); };
    ana->Frame.redrawActivePage = [this] { RedrawActivePage(); };
    const TComparaisonPage* comp = TS_Compare;
    ana->SetCompareBoxes({comp->cbMaxLineS, comp->cbGaitLineS, comp->cbMaxLineD, comp->cbGaitLineD, comp->cbPhase2,
                          comp->cbPos2, comp->cbTalon2});
    commands->SetCompareAnime(comp->B_Comp_Anime);

    TfmAnalyse* view = ana->fmAnalyse;
    view->Frame.zoomFactor = [this] { return ctx_.Display.ZoomFactor; };
    view->Frame.pan = [this] { return QPoint(ctx_.Display.PanX, ctx_.Display.PanY); };
    view->Frame.closing = [this] { return Closing; };
    view->Frame.newRecord = [this] { return ctx_.NewRecord; };
    view->Frame.weight = [] { return currentField(&TF_Data::tExa, "Poids"); };
    view->Frame.dominantFoot = [] { return currentField(&TF_Data::tPat, "PIED"); };
    view->Frame.sex = [] { return currentField(&TF_Data::tPat, "SEXE"); };
    view->Frame.showCurrentMesure = [this] { ShowCurrentMesure(); };
    // Both callbacks share this flag, which has to outlive the function. Stopping records whether
    // the timer was running, and restoring starts it only if it was, so an animation that was
    // already stopped stays stopped. One stop goes with one restore: a second stop in between
    // would record false.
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
    // These assignments take what the static view's Frame holds now, so they must stay below the
    // lines that fill it.
    dyn->Frame.sex = view->Frame.sex;
    dyn->Frame.closing = view->Frame.closing;
    dyn->Frame.newRecord = view->Frame.newRecord;

    TfmAnaLumbo* walk = ana->fmAnaLumbo;
    walk->Frame.closing = view->Frame.closing;
    walk->Frame.newRecord = view->Frame.newRecord;
    walk->Frame.resetPanZoom = ana->Frame.resetPanZoom;
    walk->Frame.syncSpeedBars = [commands](QSlider* bar) { commands->SyncSpeedBars(bar); };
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

    // The measurement popup on the drawings of the static view and of both feet, with the page's
    // picture commands.
    PopMesure->insertActions(popAttached, {commands->PopCopieMes, commands->popSaveMes, commands->popConverD});
    // Both insertions go before an existing entry, so buildMenus must have run. The menu then
    // reads PopCopieMes, popSaveMes, popConverD, popAttached, popExportVideo, PopExportMatrixClip,
    // popEasycad, popRealSize.
    PopMesure->insertAction(PopExportMatrixClip, commands->popExportVideo);
    connect(popAttached, &QAction::triggered, commands, &TAnalyseCommands::popAttachedClick);
    connect(popRealSize, &QAction::triggered, commands, &TAnalyseCommands::popRealSizeClick);
    for (QWidget* drawing : {static_cast<QWidget*>(view->pbDessin2), static_cast<QWidget*>(dyn->pbDessin3),
                             static_cast<QWidget*>(dyn->pbDessin4), static_cast<QWidget*>(ana->fmAnaLumbo->pbTrack)}) {
        // Without this policy Qt does not emit customContextMenuRequested. The signal gives a
        // position inside the drawing, hence the mapping to the screen before the popup opens.
        drawing->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(drawing, &QWidget::customContextMenuRequested, this, [this, drawing](const QPoint& at) {
            PopMesure->popup(drawing->mapToGlobal(at));
        });
    }
}

} // namespace norv::app
