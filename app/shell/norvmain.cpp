/*
 * Builds the main window and ties the program together: it creates the pages, timers and native
 * message window, starts the library, then hands every page one shared context. Pages ask for
 * things through the notifier's signals, which are answered here, so they need not know the
 * window. The order of start-up matters, as the library needs the window handle and the pages need
 * the measurement model. Closing runs the other way: the questions come first, then the final
 * steps, once only.
 */
#include "app/shell/norvmain.h"

#include "app/core/displayswitches.h"
#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/formtexts.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/core/uiscale.h"
#include "app/core/units.h"
#include "app/pages/mesuredisplay.h"
#include "app/widgets/pagecontrol.h"
#include "app/data/datamodule.h"
#include "app/dialogs/about.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/options.h"
#include "app/dialogs/paramcou.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/courrier/courrierpage.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/pages/loadcommand.h"
#include "app/pages/page.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/examen/examencommands.h"
#include "app/pages/patient/patientcommands.h"
#include "app/reports/print.h"
#include "app/shell/shutdown.h"
#include "app/widgets/paintbox.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"
#include "app/exchange/windowserver.h"
#include "platform/winmsg/winmsg.h"

#include <algorithm>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

TfmNorvMain::TfmNorvMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("TfmNorvMain");
    setWindowTitle(QCoreApplication::applicationName());
    TF_Print::MainWindow = this;
    notifier_ = new TNotifier(this);
    ctx_.Notifier = notifier_;
    ctx_.Window = this;
    ctx_.Data = F_Data;
    connect(notifier_, &TNotifier::showAllPages, this, &TfmNorvMain::ShowAllTabs);
    // This signal switches the page and also runs the page-change handling; selectPageAsked,
    // connected in connectCommands, only switches.
    connect(notifier_, &TNotifier::showPage, this, [this](int page) {
        PC_PAGE->SetActivePage(page);
        PC_PAGEChange();
    });
    connect(notifier_, &TNotifier::animationAsked, this, &TfmNorvMain::SetAnimation);
    // A hold remembers whether the animation was running, so that its release restarts only an
    // animation the hold itself stopped.
    connect(notifier_, &TNotifier::animationHeld, this, [this](bool held) {
        if (held) {
            animationHeldRunning_ = timerAnime->isActive();
            timerAnime->stop();
        } else if (animationHeldRunning_) {
            timerAnime->start();
        }
    });
    connect(notifier_, &TNotifier::redrawAsked, this, &TfmNorvMain::RedrawActivePage);
    connect(notifier_, &TNotifier::mesureShown, this, &TfmNorvMain::mesureShown);
    connect(notifier_, &TNotifier::analysisControlsChanged, this, &TfmNorvMain::controlsChanged);
    // The image is saved before the iso window is hidden and while the measurement is still the
    // current one.
    connect(notifier_, &TNotifier::mesureLeaving, this, [this] {
        SaveMesureImageToDocs();
        if (F_Iso)
            F_Iso->hide();
    });
    // A deletion's tag names its record, on the page that owns it.
    connect(notifier_, &TNotifier::recordDeleteAsked, this, [this](int tag) {
        // A page may have no commands object yet, hence the test before each call.
        if (tag == PagePatient && TS_Patient->Commands())
            TS_Patient->Commands()->B_DeleteClick();
        else if (tag == PageExamen && TS_Examen->Commands())
            TS_Examen->Commands()->B_DeleteClick();
        else if (tag == PageMesure && TS_Mesure->Commands())
            TS_Mesure->Commands()->B_DeleteClick();
    });
    connect(notifier_, &TNotifier::mesuresChanged, this, [this] { TS_Mesure->RefreshMesures(); });
    const double s = UiScale(this);
    resize(Scaled(1132, s), Scaled(768, s));
    buildMenus();
    buildPages();

    tmSleepMode = new QTimer(this);
    tmSleepMode->setObjectName("tmSleepMode");
    // One shot of 60 seconds: each countdown is started anew by the plateBusy handler when the
    // plate becomes free.
    tmSleepMode->setSingleShot(true);
    tmSleepMode->setInterval(60000);
    connect(tmSleepMode, &QTimer::timeout, this, &TfmNorvMain::tmSleepModeTimer);
    connectCommands();
    TimerTemps = new QTimer(this);
    TimerTemps->setObjectName("TimerTemps");
    TimerTemps->setInterval(1000);
    watchInput();

    // The message window must exist before the next two calls: Handle() reads it, and FormCreate
    // passes that handle to the library.
    window_ = std::make_unique<winmsg::Window>(
        this, [this](std::uint32_t msg, winmsg::Param w, winmsg::Param l) { return WndProc(msg, w, l); });
    ctx_.WindowHandle = Handle();
    FormCreate();
    ApplyFormTexts(this);
}

TfmNorvMain::~TfmNorvMain()
{
    // The globals hold borrowed pointers to this window and its model. Each is cleared only when
    // it still points here, so one set since by another owner is left alone.
    if (TF_Print::MainWindow == this)
        TF_Print::MainWindow = nullptr;
    if (F_Print && F_Print->Mesures == Mesures.get())
        F_Print->Mesures = nullptr;
    if (Normes && Normes->Model == Mesures.get())
        Normes->Model = nullptr, Normes->Table = nullptr;
    if (F_Data) {
        F_Data->PatientIdle = nullptr;
        F_Data->ExamIdle = nullptr;
    }
    fmMsgBox = nullptr;
    fmParamCou = nullptr;
}

int TfmNorvMain::Handle() const { return window_->handle(); }

void TfmNorvMain::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TfmNorvMain::EditInProgress() const
{
    // Entries of the page list may be null and then count as not editing.
    return std::any_of(pages_.begin(), pages_.end(), [](const TPage* page) { return page && page->Editing(); });
}

void TfmNorvMain::FormCreate()
{
    ApplyCharset(this);
    // Flags by variant: posturology (bits 0, 1, 10), the variant with its own plates (bits 0, 1,
    // 3 to 7, 9), the others (bits 0, 1).
    const int flags = EditionState == kVariantPosturo ? 1027 : EditionState == kVariantCompact ? 763 : 3;
    // The plate is looked for once the window shows (DetectPlate), not before it exists.
    ctx_.Plate.InitStatus = Library().Init(Handle(), AliasName, flags | kDetectPlateLater);
    FillUnitTexts(Library().GetUnitPressure(), Library().GetMesureSystem());
    AcqEnabled = true;
    if (F_About)
        F_About->Step(10);

    TakePlateStatus();
    // A negative status ends the start here, before the model and the load and display commands
    // are created. Code that can run afterwards, such as FormCloseQuery, therefore has to test
    // Mesures for null.
    if (ctx_.Plate.InitStatus < 0) {
        ui::messageBox(Msg(65068) + QString::number(ctx_.Plate.InitStatus), QCoreApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Error);
        StartupOk = false;
        RequestTerminate();
        return;
    }
    // What the plate status allows is put aside, and acquisitions stay off while the plate
    // detection is pending.
    plateAcqEnabled_ = AcqEnabled;
    AcqEnabled = false;
    setPlateDetection(PlateDetection::Pending);

    IdleTicks = 0;
    FirstShow = true;
    ctx_.Closing = false;
    Library().IsoGetPc(IsoPc1, IsoPc2, IsoPc3);
    StartupOk = true;
    // The window owns the message box; the global is a plain pointer to it, which the destructor
    // resets.
    msgBox_ = std::make_unique<TfmMsgBox>();
    fmMsgBox = msgBox_.get();
    if (F_Data)
        F_Data->tStimu.last();
    TPaintBox* box = TS_Mesure->pbDessin1;
    // One paint box, that of the acquisition page, is passed for all eight drawing places.
    Mesures = std::make_unique<TMesures>(box, box, box, box, box, box, box, box);
    ctx_.Mesures = Mesures.get();
    connect(Mesures.get(), &TMesures::slotsChanged, notifier_, &TNotifier::slotsChanged);
    if (F_Data) {
        connect(F_Data, &TF_Data::patientDisplayChanged, notifier_, &TNotifier::patientChanged);
        connect(F_Data, &TF_Data::examDisplayChanged, notifier_, &TNotifier::examinationChanged);
    }
    if (F_Print)
        F_Print->Mesures = Mesures.get();
    // The context must already hold the model and the plate status at this point, because Attach
    // is where the pages receive it.
    for (TPage* page : pages_)
        page->Attach(ctx_);
    // The timer belongs to the detail page's commands and is only borrowed; the handler for held
    // animations works through this pointer.
    timerAnime = TS_Detail->Commands()->timerAnime;
    LoadCommand = std::make_unique<TLoadCommand>(ctx_);
    MesureDisplay = std::make_unique<TMesureDisplay>(ctx_);
    if (Normes) {
        Normes->Model = Mesures.get();
        // Without the data module there is no table to lend, so the pointer stays null.
        Normes->Table = F_Data ? &F_Data->tNorme : nullptr;
    }
    ctx_.Display.PanX = 0;
    ctx_.Display.PanY = 0;
    ctx_.Display.ZoomFactor = 1.0f;
    if (EditionState == kVariantPosturo) {
        paramCou_ = std::make_unique<TfmParamCou>();
        fmParamCou = paramCou_.get();
    }
    if (F_Data)
        TS_Patient->FillProfessions(F_Data->tProf);
    connectCoupling();
    connectMesures();
    lendBetweenPages();
    ctx_.Display.AcqTalonSwitch = 1;
    ctx_.Display.AcqPosSwitch = 0;
    ctx_.Display.AnaTalonSwitch = 1;
    ctx_.Display.AnaPosSwitch = 0;
    Library().Config(kSwitchImageLabel, 1);
    // The format in force is kept first, since SetupShortDate may replace it.
    SavedShortDate = ShortDateFormat;
    SetupShortDate();
    ctx_.ScanBitmap = QImage();
    ZipDllMissing = false;
    if (BrandId == kBrandZipArchive)
        ZipFileName = os::join(os::join(AppDir, "link"), "patient.zip");
}

// Asks in turn whether the program may close; the first refusal ends it. The iso window is hidden
// and the animation stopped before the last two questions, so they stay so even when the answer is
// no.
bool TfmNorvMain::FormCloseQuery()
{
    // The library may not be closed under a detection at work; one not begun yet is dropped.
    if (plateDetection_ == PlateDetection::Running && RefusedWhileDetecting())
        return false;
    if (F_Iso)
        F_Iso->hide();
    SetAnimation(false);
    // The letter page is asked only when it is the current view.
    if (Mesures && Mesures->CurView == PageCourrier && !TS_Courrier->CanLeave())
        return false;
    return MainCloseQuery(EditInProgress());
}

void TfmNorvMain::FormClose()
{
    // User number and folder come from the options dialog when it exists; otherwise the library's
    // last user and an empty folder are used. A user text that is not a number gives 0.
    MainClose(fmOptions ? fmOptions->edUser->text().toInt() : Library().GetLastUser(),
              fmOptions ? fmOptions->SaveDir->text() : QString());
    ctx_.Closing = true;
}

void TfmNorvMain::closeEvent(QCloseEvent* event)
{
    // FormClose sets Closing, so a further close event is accepted without asking again or
    // repeating the final steps.
    if (!ctx_.Closing) {
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        FormClose();
    }
    event->accept();
}

void TfmNorvMain::SetUnitCaptions() { emit notifier_->unitsChanged(UnitWeight, UnitHeight); }

void TfmNorvMain::ClosePreviews()
{
    // Previews are found by object name, so a renamed preview window would stay open. The list is
    // a copy, which closing windows does not disturb.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fmPreview")
            w->close();
}

void TfmNorvMain::connectCommands()
{
    TNotifier* n = notifier_;
    connect(n, &TNotifier::selectPageAsked, this, [this](int page) { PC_PAGE->SetActivePage(page); });
    // The menus are shut off while an acquisition runs, so that none of their commands can be
    // started during it.
    connect(n, &TNotifier::acquisitionRunning, this, [this](bool running) {
        for (QMenu* menu : {mnuFile, mnuUtil, mnuStat, mnuParametres, mnuAide})
            menu->setEnabled(!running);
    });
    // Use of the plate stops the sleep countdown, and its end starts a full new minute, provided
    // the "VeilleWifi" setting is on.
    connect(n, &TNotifier::plateBusy, this, [this](bool busy) {
        if (busy)
            tmSleepMode->stop();
        else if (AppSettings().flag("VeilleWifi"))
            tmSleepMode->start();
    });
    connect(n, &TNotifier::resizeAsked, this, &TfmNorvMain::FormResize);
}

// The radio electronics go to sleep after the idle time; they wake up at the next plate use.
void TfmNorvMain::tmSleepModeTimer()
{
    tmSleepMode->stop();
    // No sleep order is sent to the plate while it is being detected.
    if (PlateDetecting())
        return;
    // A negative return means the order failed; the user is told and nothing is retried here.
    if (Library().SetConfiguration(47, 1) < 0)
        ui::messageBox(Msg(64756), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace norv::app
