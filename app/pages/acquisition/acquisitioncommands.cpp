/*
 * Runs the plate's recordings, tests and live windows on behalf of the page's buttons, the
 * notifier and the remote control. A new recording goes from B_NewClick to AcqNewClick, which
 * locks the page, prepares the library and starts a run on Acq or opens a multi-step window;
 * acqFinished then stores and shows the result, and acqEnd unlocks the page. The plate test shares
 * Acq, and TestRunning decides which of the two handlers receives the end of a run. Kind and
 * cancel flag are kept in members because the run ends long after the click that started it. Each
 * plateBusy(true) must be matched by a plateBusy(false).
 */
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/runfailure.h"

#include "app/core/displayswitches.h"
#include "app/core/acqcontroller.h"
#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/driftlog.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/newmesure.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/settings.h"
#include "app/core/straighten.h"
#include "app/core/textfloat.h"
#include "app/core/uiscale.h"
#include "app/data/datamodule.h"
#include "app/data/stimulation.h"
#include "app/dialogs/acqcgpodo.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/balance.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/options.h"
#include "app/dialogs/paramcou.h"
#include "app/dialogs/selectzoom.h"
#include "app/dialogs/typeform.h"
#include "app/exchange/mainexports.h"
#include "app/exchange/remotecontrol.h"
#include "app/pages/acquisition/acqzoom.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/widgets/notememo.h"
#include "app/pages/acquisition/drawingarea.h"
#include "app/pages/recordcommands.h"
#include "app/tools/multistep/multitrack.h"
#include "app/tools/multistep/xacqdyn.h"
#include "app/tools/walk/butterfly.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/waitcursor.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <exception>

namespace norv::app {

namespace {
// Lies below the -50 limit in acqFinished, so this result neither stores a row nor reports a
// failure; the page is simply released.
constexpr int kNothingMore = -100;
constexpr int kTestMode = 3;
constexpr float kTestWeight = 80.0f;
constexpr int kLiveInfoMs = 250;

void tell(int id)
{
    ui::messageBox(Msg(id), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// The examination's weight; a weight nobody can read is no weight.
float examWeight(const TF_Data& data)
{
    try {
        return TextToFloat(data.tExa.asString("Poids"));
    } catch (const ConvertError&) {
        return 0.0f;
    }
}

// Text that does not convert counts as 0, so callers get a number in either case.
float parsed(const QString& text)
{
    try {
        return TextToFloat(text.trimmed());
    } catch (const ConvertError&) {
        return 0.0f;
    }
}


bool examOfToday(const TF_Data& data)
{
    // The empty table is tested first, because without a row there is no date to read.
    return !data.tExa.isEmpty() && data.tExa.value("DATE_EXA").toDate() == QDate::currentDate();
}

// The run draws into the page's live picture.
void beginLive(TAcquisitionPage& page)
{
    const int handle = page.ShowLive(true);
    // Showing the live picture can leave a layout pending. Activating it now makes the height and
    // width passed to InitDraw those of the box as it will be drawn.
    page.pDessin1->layout()->activate();
    const QWidget& box = *page.pDessin1;
    Library().InitDraw(handle, 0, 0, box.height(), box.width());
}

// The platform's load and sway while its thread samples; nothing while it reads no load.
void showLiveInfo(TAcquisitionPage& page)
{
    float load = 0, lat = 0, ap = 0;
    Library().GetInfoAcqui(load, lat, ap);
    // A load of zero or less empties the three fields, so old figures do not linger after the
    // patient steps off.
    const bool reading = load > 0;
    page.ePoids->setText(reading ? QString::number(double(load), 'f', 1) : QString());
    page.eInclinaison->setText(reading ? QString::number(double(lat), 'f', 1) : QString());
    page.eDeport->setText(reading ? QString::number(double(ap), 'f', 1) : QString());
}

void waitShowing(const QString& text, int ms)
{
    auto display = std::make_unique<TfmDisplay>();
    display->Show(text, false);
    const QDeadlineTimer deadline(ms);
    // Events are processed while waiting, in slices of at most 50 ms, so the window paints and
    // timers keep firing. With 0 ms the loop is skipped and the display closes at once.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
} // namespace

TAcquisitionCommands::TAcquisitionCommands(TContext& context, TAcquisitionPage& page) : ctx_(context), page_(page)
{
    Acq = std::make_unique<TAcqController>();
    // TestRunning is read when the run ends, so it must keep its value from the start of a run
    // until its handler has been called.
    connect(Acq.get(), &TAcqController::finished, this, [this](int id, quint16 delay) {
        if (TestRunning)
            plateTestFinished(id);
        else
            acqFinished(id, delay);
    });
    TAcquisitionPage* acq = &page_;
    const auto zoom = [this] {
        DrawingAreaInput in;
        in.window = ctx_.Window->size();
        in.variant = EditionState;
        in.scale = UiScale(ctx_.Window);
        page_.Zoom(in, fmSelectZoom ? fmSelectZoom->ZoomZone : 0);
    };
    connect(acq->B_Mes_Zoom, &QToolButton::clicked, this, zoom);
    connect(acq->B_ZoomDown, &QToolButton::clicked, this, [acq, zoom] {
        if (!fmSelectZoom)
            return;
        fmSelectZoom->Zoom = zoom;
        fmSelectZoom->move(acq->B_ZoomDown->mapToGlobal(QPoint(0, acq->B_ZoomDown->height())));
        fmSelectZoom->show();
    });
    connect(acq->B_Mes_New, &QToolButton::clicked, this, [this] {
        // acqEnd redraws whatever view CurView names, so the measurement page has to be current
        // before the run starts.
        ctx_.Mesures->CurView = PageMesure;
        B_NewClick();
    });
    connect(acq->B_Mes_Ok, &QToolButton::clicked, this, &TAcquisitionCommands::B_Mes_OkClick);
    connect(acq->B_Mes_Cancel, &QToolButton::clicked, this, &TAcquisitionCommands::B_Mes_CancelClick);
    connect(acq->B_Pause, &QToolButton::clicked, this, &TAcquisitionCommands::B_PauseClick);
    connect(acq->btLive, &QToolButton::clicked, this, &TAcquisitionCommands::btLiveClick);
    connect(acq->btElectro, &QToolButton::clicked, this, &TAcquisitionCommands::btElectroClick);
    connect(acq->B_BarGraph, &QToolButton::clicked, this, &TAcquisitionCommands::B_BarGraphClick);
    connect(acq->B_Mes_Zoom, &QToolButton::clicked, this, &TAcquisitionCommands::B_Mes_ZoomClick);
    connect(acq->B_ZoomDown, &QToolButton::clicked, this, &TAcquisitionCommands::B_ZoomDownClick);
    connect(acq, &TAcquisitionPage::plateTestAsked, this, &TAcquisitionCommands::B_Mes_TestClick);
    connect(ctx_.Notifier, &TNotifier::plateTestAsked, this, &TAcquisitionCommands::B_Mes_TestClick);
    connect(ctx_.Notifier, &TNotifier::acquisitionNewAsked, this, &TAcquisitionCommands::B_NewClick);
    connect(acq->B_Mes_Del, &QToolButton::clicked, this, [this] {
        B_DeleteClick();
        page_.RefreshMesures();
    });

    Remote = std::make_unique<TRemoteControl>(ctx_.WindowHandle);
    connect(Remote.get(), &TRemoteControl::portStateChanged, acq, &TAcquisitionPage::ShowPortOpen);
    connect(acq->B_Remote, &QToolButton::clicked, this, [this] { B_RemoteClick(); });
}

TAcquisitionCommands::~TAcquisitionCommands() = default;

void TAcquisitionCommands::B_NewClick()
{
    // Set before the checks; a refusal in AcqNewClick and the normal end in acqEnd both clear it
    // again.
    ctx_.NewRecord = true;
    Guarded([&] { AcqNewClick(); });
}

void TAcquisitionCommands::AcqNewClick()
{
    TAcquisitionPage* page = &page_;
    // Common way out for a run that never started. Message 0 refuses silently, and RemoteStart is
    // cleared so that the next click on New shows the kind chooser again.
    const auto refuse = [this](int message) {
        if (message)
            tell(message);
        ctx_.NewRecord = false;
        if (fmType)
            fmType->RemoteStart = 0;
    };
    // These cases need no explanation to the operator and are refused without a message. The empty
    // examination table is ruled out here, before its date is read below.
    if (RefusedWhileDetecting(ctx_) || !ctx_.Data || !fmType || ctx_.Data->tExa.isEmpty() || Acq->Running())
        return refuse(0);
    if (ctx_.Data->tExa.value("DATE_EXA").toDate() != QDate::currentDate())
        return refuse(64866);
    // A negative answer means that no usable plate replied; it is asked before anything on the
    // page is locked.
    if (Library().TestPresencePlate() < 0)
        return refuse(65040);

    page->TB_AcquiCaption->clear();
    // From here on the page is locked, so each way out has to reach acqEnd, directly or through
    // acqFinished.
    SetAcquisitionMode(true);
    try {
        TfmType& type = *fmType;
        // Nothing runs yet while the kind is being chosen: there is nothing to pause.
        page->B_Pause->setEnabled(false);
        // A remote start has already put the kind into fmType, so the dialog is skipped. Otherwise
        // a dismissed dialog unlocks the page and nothing is recorded.
        if (!type.RemoteStart && type.exec() != QDialog::Accepted)
            return acqEnd();
        page->B_Pause->setEnabled(true);
        // Copied now because acqFinished needs the kind for the row's type letter, the corrections
        // and the exports, when the run is long over.
        acqKind_ = type.Kind;
        acqCancelled_ = false;
        // Zooming is offered here for a static run on the walkway variant. The Ok and Cancel
        // handlers take the enabled button as the sign that the layout must be restored.
        if (EditionState == kVariantWalkway && acqKind_ == TfmType::KindStatic)
            for (QToolButton* b : {page->B_Mes_Zoom, page->B_ZoomDown})
                b->setEnabled(true);
        emit ctx_.Notifier->plateBusy(true);
        page->pbDessin1->repaint();
        page->ed_Note->clear();
        page->ed_Note->setFocus();
        LibraryApi& lib = Library();
        lib.Config(kSwitchCoPTracePlate, 1);
        lib.Config(kSwitchMaxPath, 0);
        lib.Config(kSwitchHeelLines, ctx_.Display.AcqTalonSwitch);
        lib.Config(kSwitchPositionGuide, ctx_.Display.AcqPosSwitch);
        lib.Config(kSwitchMaxUnderlay, 0);

        // The multi-step windows are modal and run to their end inside this call, so their result
        // goes straight to acqFinished. The delay of 0 means that no video is to be stored.
        if (acqKind_ == TfmType::KindMulti)
            return acqFinished(multiStepAcquisition(), 0);
        // The coupled protocol belongs to the posturology variant.
        if (acqKind_ == TfmType::KindCoupled && EditionState != kVariantPosturo)
            return acqFinished(kNothingMore, 0);
        if (acqKind_ == TfmType::KindCoupled) {
            beginLive(*page);
            // The protocol makes its own series of library calls, so Acq receives a function here
            // instead of an AcqRequest.
            Acq->Start([this](std::uint16_t&) { return coupledProtocol(); });
            return;
        }
        AcqRequest r;
        r.weight = examWeight(*ctx_.Data);
        r.video = ctx_.VideoCapture;
        if (acqKind_ == TfmType::KindStatic && AppSettings().flag("StatMoy")) {
            // The setting is multiplied by 100, so "5" gives 500 and unreadable text gives 0. The
            // product must fit 16 bits, which allows settings up to 655. In this branch mode keeps
            // the default of AcqRequest.
            r.delay = std::uint16_t(AppSettings().text("StatTemps").trimmed().toInt() * 100);
            r.noDialog = true;
        } else {
            r.mode = acqKind_;
            // A remote start has nobody at the screen to answer a dialog.
            r.noDialog = type.RemoteStart != 0;
        }
        page->B_Mes_Ok->setEnabled(true);
        page->B_Mes_Cancel->setEnabled(true);
        page->B_Mes_New->setEnabled(false);
        // Done before beginLive, which hands the library the size of the picture box.
        if (EditionState == kVariantShortWalkway)
            ZoomDown();
        beginLive(*page);
        Acq->Start(r);
    } catch (const std::exception&) {
        // The plate is free again: its sleep timer must run, or it would stay awake for good.
        emit ctx_.Notifier->plateBusy(false);
        acqEnd();
    }
}

// Sorts the result of a run into three cases: above 0 is a recording to store, from -49 to 0 is a
// failure or cancel to report, and -50 or lower, such as kNothingMore, needs nothing further. Each
// case ends with the same release of plate and page.
void TAcquisitionCommands::acqFinished(int id, quint16 delay)
{
    TAcquisitionPage* page = &page_;
    TF_Data& data = *ctx_.Data;
    page->B_Mes_Ok->setEnabled(false);
    page->B_Mes_Cancel->setEnabled(false);
    try {
        if (id > 0) {
            QCoreApplication::processEvents();
            WaitCursor wait;
            QString error;
            // The note comes from the page's memo even for multi-step runs, since
            // multiStepAcquisition copies its window's note there first.
            const NewMesure row{id, MesureTypeLetter(acqKind_, EditionState), page->ed_Note->toPlainText(),
                                CurrentUser()};
            const int pk = AppendMesureRow(data.tMes, row, error);
            if (pk == 0) {
                // The normal cursor returns before the message box opens, as the operator has to
                // click in it.
                wait.restore();
                ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
            } else {
                emit ctx_.Notifier->measurementStored(pk, id);
                // Corrected before the measurement is loaded, so the first drawing already shows
                // the straightened or centred recording.
                CorrectNewRecording(id, acqKind_, data.tMes.asInteger("NbImage"));
                // The library's word says the run was filmed.
                if (delay != 0)
                    emit ctx_.Notifier->recordedVideosToStore();
                wait.restore();
                // While the remote is switched on the page stays where it is, ready for the next
                // remote command.
                if (!page->B_Remote->isChecked()) {
                    ctx_.Mesures->CurView = PageDetail;
                    emit ctx_.Notifier->showPage(PageDetail);
                }
                // Entering the page may have moved the measurement table: load the new row.
                data.tMes.locate("PK_Mes", pk);
                emit ctx_.Notifier->loadCurrentMesureAsked(1);
                // ScanAfter serves one recording: it acts on a static run and is cleared after
                // whatever kind was stored.
                if (fmType->ScanAfter && acqKind_ == TfmType::KindStatic)
                    emit ctx_.Notifier->scanAfterRecordingAsked();
                fmType->ScanAfter = 0;
                ExportsAfterRun(acqKind_, *ctx_.Mesures, data, ctx_.Graphs);
            }
        } else if (id > -50) {
            // The operator's own cancel is no defect of the plate.
            const RunFailure failure = RunFailureText(id, acqCancelled_);
            page->TB_AcquiCaption->setText(failure.caption);
            if (failure.box)
                ui::messageBox(failure.caption, QCoreApplication::applicationName(), ui::Buttons::Ok,
                               ui::Icon::Warning);
            Library().Cancel();
            emit ctx_.Notifier->loadCurrentMesureAsked(1);
        }
    } catch (const std::exception&) {
    }
    // Reached after an exception too, because the handler above swallows it. This gives the
    // underlay switch its configured value back, which AcqNewClick had forced to 0 for the run.
    Library().Config(kSwitchMaxUnderlay, AppSettings().flag("DynGlo") ? 1 : 0);
    emit ctx_.Notifier->plateBusy(false);
    acqEnd();
}

// Applies the automatic corrections chosen in the settings. AutoRotate concerns dynamic runs
// outside the walkway variants, and AutoCenter concerns static and posturology runs; the
// multi-step and coupled kinds pass through unchanged.
void TAcquisitionCommands::CorrectNewRecording(int id, int kind, int images)
{
    LibraryApi& lib = Library();
    if (kind == TfmType::KindDynamic && AppSettings().flag("AutoRotate") && !WalkwayVariant())
        StraightenDynamic(id, images);
    if ((kind == TfmType::KindStatic || kind == TfmType::KindPosturo) && AppSettings().flag("AutoCenter")) {
        lib.Center(id, 0);
        lib.SaveModif();
    }
}

// Single exit of a recording, whether it succeeded, failed or was given up in the chooser. The
// live picture is put away before the redraw, and RemoteStart is cleared so that a remote start
// counts for one run.
void TAcquisitionCommands::acqEnd()
{
    TAcquisitionPage* page = &page_;
    page->B_Mes_Ok->setEnabled(false);
    page->B_Mes_Cancel->setEnabled(false);
    page->B_Mes_New->setEnabled(page->NewAllowed());
    page->ShowLive(false);
    SetAcquisitionMode(false);
    ctx_.Mesures->Redraw(ctx_.Mesures->CurView);
    ctx_.NewRecord = false;
    if (fmType)
        fmType->RemoteStart = 0;
}

void TAcquisitionCommands::B_Mes_OkClick()
{
    // While the prompt is on screen the click does not reach the run, but the zoom below is still
    // taken back.
    if (!fmMsgBox || !fmMsgBox->isVisible())
        Acq->Validate();
    TAcquisitionPage* page = &page_;
    if (page->B_Mes_Zoom->isEnabled()) {
        emit ctx_.Notifier->resizeAsked();
        page->B_Mes_Zoom->setEnabled(false);
        page->B_ZoomDown->setEnabled(false);
    }
}

void TAcquisitionCommands::B_Mes_CancelClick()
{
    if (!fmMsgBox || !fmMsgBox->isVisible()) {
        // Set before the cancel is passed on, because acqFinished reads it as soon as the run
        // reports its end.
        acqCancelled_ = true;
        Acq->Cancel();
    }
    ctx_.NewRecord = false;
    TAcquisitionPage* page = &page_;
    if (page->B_Mes_Zoom->isEnabled()) {
        emit ctx_.Notifier->resizeAsked();
        page->B_Mes_Zoom->setEnabled(false);
        page->B_ZoomDown->setEnabled(false);
    }
}

void TAcquisitionCommands::B_PauseClick()
{
    if (fmMsgBox && fmMsgBox->isVisible())
        return;
    TAcquisitionPage* page = &page_;
    // The enabled state of Cancel doubles as the pause state. The first click finds it enabled,
    // disables it and offers "Animer"; the second finds it disabled and brings "Pause" back. Other
    // code that changes this button during a run also changes what the next click does.
    const bool cancelOn = !page->B_Mes_Cancel->isEnabled();
    page->B_Mes_Cancel->setEnabled(cancelOn);
    page->B_Pause->setText(cancelOn ? "Pause" : "Animer");
    page->B_Pause->setToolTip(cancelOn ? "Pause" : "Animer");
    // Ok follows the pause during a recording but is left alone during a plate test.
    if (!TestRunning)
        page->B_Mes_Ok->setEnabled(cancelOn);
    Acq->Pause();
}

// The plate test first asks whether the plate answers: a radio plate switched on after the start
// brings the acquisitions back. While acquisitions are possible the live test display follows.
void TAcquisitionCommands::B_Mes_TestClick()
{
    if (RefusedWhileDetecting(ctx_))
        return;
    const QString caption = QCoreApplication::applicationName();
    // The answer has three outcomes: -9 is an incompatible plate, other negative values mean no
    // plate, and 0 or more means that it replied.
    const int r = Library().TestPresencePlate();
    if (r == -9) {
        ui::messageBox(Msg(65041), caption, ui::Buttons::Ok, ui::Icon::Warning);
        emit ctx_.Notifier->plateIncompatible();
        for (QWidget* b : {static_cast<QWidget*>(page_.B_Mes_Test), static_cast<QWidget*>(page_.B_Podoscope)})
            b->setEnabled(false);
        // An incompatible plate runs nothing, not even the test display.
        return;
    }
    if (r < 0) {
        // The flow still continues to runPlateTest after this message, which starts the test only
        // if acquisitions had been enabled earlier.
        ui::messageBox(Msg(65040), caption, ui::Buttons::Ok, ui::Icon::Warning);
    } else if (!AcqEnabled) {
        if (fmOptions) {
            fmOptions->ReadRadioVersions();
            fmOptions->ReadWifiParams();
        }
        // Once this is set the branch is not entered again, so the radio and wireless details are
        // read on the first successful answer alone.
        AcqEnabled = true;
        page_.EnableLiveViews(true);
        // Port "0" stands for no remote port, so the button remains disabled then.
        page_.B_Remote->setEnabled(fmOptions && fmOptions->Port->text() != "0");
    }
    runPlateTest();
}

void TAcquisitionCommands::runPlateTest()
{
    if (!AcqEnabled || Acq->Running())
        return;
    emit ctx_.Notifier->plateBusy(true);
    // Has to be set before Start, since the finished handler uses it to send the result to
    // plateTestFinished and not to acqFinished.
    TestRunning = true;
    SetAcquisitionMode(true);
    acqCancelled_ = false;
    page_.B_Mes_Ok->setEnabled(true);
    page_.B_Mes_Cancel->setEnabled(true);
    page_.B_Mes_New->setEnabled(false);
    if (EditionState == kVariantShortWalkway)
        ZoomDown();
    beginLive(page_);
    AcqRequest r;
    r.mode = kTestMode;
    // A fixed weight is used, so the test needs no examination and no patient data.
    r.weight = kTestWeight;
    Acq->Start(r);
}

// Undoes what runPlateTest set up: buttons, live picture, acquisition mode and the busy plate.
// Unlike acqFinished it adds no measurement row.
void TAcquisitionCommands::plateTestFinished(int id)
{
    // A test is never kept, even when the library stored its last picture.
    if (id > 0)
        Library().Delete(id);
    TAcquisitionPage* page = &page_;
    page->B_Mes_Ok->setEnabled(false);
    page->B_Mes_Cancel->setEnabled(false);
    page->B_Mes_New->setEnabled(page->NewAllowed());
    page->ShowLive(false);
    SetAcquisitionMode(false);
    emit ctx_.Notifier->measurementControlsAsked();
    TestRunning = false;
    emit ctx_.Notifier->plateBusy(false);
}

void TAcquisitionCommands::btLiveClick() { runLiveWindow([] { Library().Live(20); }); }

void TAcquisitionCommands::btElectroClick() { runLiveWindow([] { Library().ElectroPosturo(100); }); }

void TAcquisitionCommands::B_BarGraphClick()
{
    const bool shown = runLiveWindow([this] {
        TfmBalance balance(AcqCgPodo(), ctx_.Window);
        balance.exec();
    });
    // A refused window changed nothing on the page, so the redraw is asked for only if it was
    // opened.
    if (shown)
        emit ctx_.Notifier->redrawAsked();
}

// The library's live windows need the plate present, and keep it awake while they are open.
bool TAcquisitionCommands::runLiveWindow(const std::function<void()>& window)
{
    if (RefusedWhileDetecting(ctx_))
        return false;
    if (Library().TestPresencePlate() < 0) {
        tell(65040);
        return false;
    }
    emit ctx_.Notifier->plateBusy(true);
    // The function passed in must return only when its window has closed, because the plate is
    // declared free on the next line.
    window();
    emit ctx_.Notifier->plateBusy(false);
    return true;
}

// Switches between running and idle: Pause is available during a run, the loading, deleting, test
// and live buttons outside it. New, Ok and Cancel are not touched here, so callers set those
// themselves.
void TAcquisitionCommands::SetAcquisitionMode(bool running)
{
    emit ctx_.Notifier->acquisitionRunning(running);
    TAcquisitionPage* acq = &page_;
    acq->B_Pause->setEnabled(running);
    for (QWidget* w : std::initializer_list<QWidget*>{acq->B_Mes_Load, acq->B_Mes_Del, acq->B_Mes_Test, acq->btElectro,
                                                      acq->btLive, acq->B_BarGraph, acq->B_Podoscope})
        w->setEnabled(!running);
}

void TAcquisitionCommands::B_Mes_ZoomClick()
{
    if (!fmSelectZoom)
        return;
    TAcquisitionPage* acq = &page_;
    const QRect panel = AcqZoomPanel(fmSelectZoom->ZoomZone, ctx_.Window->size(), acq->P_AcqInfos->width(),
                                     acq->pDessin1->y(), EditionState, UiScale(ctx_.Window));
    // An empty rectangle means that there is no panel for this zone, and the picture keeps its
    // present place.
    if (!panel.isEmpty())
        acq->pDessin1->setGeometry(panel);
}

void TAcquisitionCommands::B_ZoomDownClick()
{
    if (!fmSelectZoom)
        return;
    // The chooser is made after the window: it learns its command when it is first shown.
    fmSelectZoom->Zoom = [this] { B_Mes_ZoomClick(); };
    QToolButton* button = page_.B_ZoomDown;
    fmSelectZoom->move(button->mapToGlobal(QPoint(0, button->height())));
    fmSelectZoom->show();
}

void TAcquisitionCommands::ZoomDown()
{
    if (!fmSelectZoom)
        return;
    // Picks zone 1 as if it had been chosen in the zoom window, without opening it.
    fmSelectZoom->ZoomZone = 1;
    B_Mes_ZoomClick();
}

void TAcquisitionCommands::B_RemoteClick()
{
    QToolButton* button = page_.B_Remote;
    // A port that does not open leaves the remote off.
    if (!Remote->Switch(button->isChecked(), fmOptions ? fmOptions->Port->text() : QString("0")))
        button->setChecked(false);
}

void TAcquisitionCommands::B_DeleteClick()
{
    if (!ctx_.Data)
        return;
    db::Table& mes = ctx_.Data->tMes;
    // The key is read before the filter is lifted, since that can move the table to another row.
    // deleteMesure finds the row again by this key.
    const QVariant current = mes.isEmpty() ? QVariant() : mes.value("PK_Mes");
    // Lives until the end of the function, so the table stays unfiltered throughout the deletion.
    const MeasuresUnfiltered unfiltered(mes);
    Guarded([&] { deleteMesure(current); });
}

void TAcquisitionCommands::deleteMesure(const QVariant& key)
{
    db::Table& mes = ctx_.Data->tMes;
    // With no current row, or a key that is no longer in the table, there is nothing to delete.
    if (key.isNull() || !mes.locate("PK_Mes", key))
        return;
    // Measurements whose type starts with W are announced and then kept: the function returns
    // before the confirmation question.
    const bool outside = mes.asString("Type").startsWith('W');
    if (outside)
        ui::messageBox(Msg(64934) + QCoreApplication::applicationName(), QCoreApplication::applicationName());
    // The slot lets go of the measurement whatever the answer.
    TMesures& m = *ctx_.Mesures;
    // Slots are numbered from 1 to 4. The search stops at the first slot holding this key.
    for (int slot = 1; slot <= 4; ++slot)
        if (m.Slots[slot].PkMes == key.toInt()) {
            m.Slots[slot].PkMes = 0;
            break;
        }
    if (outside || !ConfirmedDestructive(Msg(65031)))
        return;
    // Read before the deletion, because the row and its recording number are gone afterwards.
    const int recording = mes.asInteger("FK_Dat");
    if (!mes.deleteRecord()) {
        ui::messageBox(mes.lastError(), QCoreApplication::applicationName());
        return;
    }
    // The slots still showing the deleted recording let it go, and their drawing with it, at once.
    bool unloaded = false;
    // There is no early exit here, as several slots can show the same recording. The redraw waits
    // until the loop is done, so it happens once.
    for (int slot = 1; recording > 0 && slot <= 4; ++slot)
        if (m.IsLoaded(slot) && m.Slots[slot].Handle == recording) {
            m.UnloadSlot(slot);
            unloaded = true;
        }
    if (unloaded)
        m.Redraw(m.CurView);
}

// Opens the window suited to the variant and returns the number of its recording. Number and note
// are read while the window object still exists, and the note goes to the page's memo, where
// acqFinished picks it up.
int TAcquisitionCommands::multiStepAcquisition()
{
    int id = 0;
    QString note;
    if (WalkwayVariant()) {
        TfmMultitrack window(ctx_.Window);
        window.exec();
        id = window.LastDataId;
        note = window.ed_Note->toPlainText();
    } else {
        TfmXAcqDyn window(ctx_.Window);
        window.OpenButterfly = [this](QWidget* parent) {
            TfmButterfly butterfly(*ctx_.Mesures, false, parent);
            butterfly.exec();
        };
        window.exec();
        id = window.ResultId;
        note = window.NoteMemo()->toPlainText();
    }
    page_.ed_Note->setPlainText(note);
    return id;
}

// The coupled protocol of the posturology variant: the measurements of the chosen protocol one after
// the other, each with its prompt, each stored as soon as it is made; the series is loaded when
// the last one was made.
int TAcquisitionCommands::coupledProtocol()
{
    TF_Data& d = *ctx_.Data;
    TfmType& type = *fmType;
    // Shoe size and height go into every pass, so the series does not start while either is blank.
    // Returning 0 puts the refusal in acqFinished's failure branch.
    if (d.tExa.asString("Pointure").trimmed().isEmpty() || d.tExa.asString("Taille").trimmed().isEmpty()) {
        ui::messageBox(Msg(65022), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return 0;
    }
    if (d.tType.isEmpty()) {
        ui::messageBox(QStringLiteral("Aucun protocole n'est défini : un couplage suit un protocole. Créez-en un dans "
                                      "Fichiers > Protocoles, puis recommencez."),
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return 0;
    }
    // A remote start skips the parameter dialog; otherwise a result other than 1 gives the series
    // up.
    if (!type.RemoteStart && (!fmParamCou || fmParamCou->ShowModal() != 1))
        return 0;
    QStringList situations;
    // The number of passes is held between 1 and 4: a protocol asking for 6 gets 4, and one with 0
    // gets 1. The recording loop below uses the same limits.
    for (int n = 1; n <= std::clamp(d.tType.asInteger("Nb_Mesures"), 1, 4); ++n)
        situations << d.tType.asString(QString("MES_%1").arg(n));
    // The situations are checked together before the slots are emptied, so a protocol that cannot
    // run leaves the loaded measurements in place.
    if (const QString refused = CoupledSituationFailureText(d.tType.asString("Code"), situations); !refused.isEmpty()) {
        ui::messageBox(refused, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return 0;
    }
    TMesures& m = *ctx_.Mesures;
    for (int slot = 1; slot <= 4; ++slot)
        m.UnloadSlot(slot);
    m.LoadedCount = 0;
    m.LoadMultiPost();
    TAcquisitionPage* page = &page_;
    for (QToolButton* b : {page->B_Mes_Ok, page->B_Mes_Cancel, page->B_Pause})
        b->setEnabled(false);

    LibraryApi& lib = Library();
    const Settings& settings = AppSettings();
    lib.SetColor(0, int(settings.colour("Shape0")));
    lib.SetColor(101, int(settings.colour("Shape21")));
    lib.SetColor(111, int(settings.colour("shLigne1")));
    lib.Config(kSwitchPlatformTrace, 1);

    db::Table& protocol = d.tType;
    // The duration is converted to whole milliseconds: 2.5 becomes 2500.
    const int durationMs = int(std::lround(parsed(protocol.asString("Duree")) * 1000));
    const int shoeSize = int(std::lround(parsed(d.tExa.asString("Pointure"))));
    const int count = std::clamp(protocol.asInteger("Nb_Mesures"), 1, 4);
    // Without a stimulation row the key is 0, which is passed to the prompt and stored with each
    // pass.
    const int stimulus = d.tStimu.isEmpty() ? 0 : d.tStimu.asInteger("PK_STIMU");
    const QString driftLog = os::join(AppDir, "_dravo.log");
    QTimer live;
    live.setInterval(kLiveInfoMs);
    connect(&live, &QTimer::timeout, this, [page] { showLiveInfo(*page); });
    live.start();
    int id = 0;
    for (int n = 1; n <= count; ++n) {
        const QString situation = protocol.asString(QString("MES_%1").arg(n));
        const QString prompt = Msg(65043) + "\r" + StimulationText(situation, stimulus);
        // With a remote start the prompt stays for the configured number of seconds and then
        // closes by itself. Otherwise it remains on screen during the pass and is hidden once
        // CreateCouplage returns.
        if (type.RemoteStart)
            waitShowing(prompt, settings.text("DureeMsg").toInt() * 1000);
        else
            fmMsgBox->ShowNormal("Acquisition", prompt, QString(), false);
        // The protocol's "Plateau dynamique" asks for the pressure images; the library's last argument
        // turns the plate off.
        id = lib.CreateCouplage(durationMs, protocol.asInteger("Freq"), protocol.asString("Code"), situation,
                                d.tExa.asInteger("Classe"), shoeSize, int(parsed(d.tExa.asString("Taille"))),
                                parsed(d.tExa.asString("Poids")), !protocol.asBoolean("PRESSIONS"));
        fmMsgBox->hide();
        // A failed pass ends the series, while the passes before it keep their rows.
        if (id <= 0) {
            page->TB_AcquiCaption->setText(CoupledPassFailureText(id, n, count));
            break;
        }
        QString error;
        const int pk = AppendMesureRow(d.tMes, NewMesure{id, "C", page->ed_Note->toPlainText(), CurrentUser()}, error);
        if (pk == 0) {
            ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
            // After the loop id alone decides whether the series is loaded, so a row that could
            // not be stored must reset it even though the recording succeeded.
            id = 0;
            break;
        }
        emit ctx_.Notifier->measurementStored(pk, id);
        // Keys wait in Pending, indexed by pass number from 1, and reach the slots only when the
        // series is complete.
        m.Pending[size_t(n)].Exa = d.tExa.asInteger("PK_Exa");
        m.Pending[size_t(n)].Mes = pk;
        // The posturology details are an addition to a measurement already stored: if the row
        // cannot be edited they are skipped, and if it cannot be posted the edit is withdrawn.
        if (!d.tPosturo.isEmpty() && d.tPosturo.edit()) {
            d.tPosturo.setValue("FK_Norm", protocol.value(QString("FK_NORM_%1").arg(n)));
            d.tPosturo.setValue("FK_Stimu", stimulus);
            if (!d.tPosturo.post())
                d.tPosturo.cancel();
        }
        // The log is completed only when the file exists after the pass.
        if (QFile::exists(driftLog)) {
            DriftFacts facts;
            facts.weightWarning = fmMsgBox->WeightWarning != 0;
            facts.plateLoaded = type.PlateLoaded != 0;
            facts.mesureKey = pk;
            facts.patientKey = d.tPat.asInteger("PK_PAT");
            facts.time = d.tMes.value("Heure").toTime().toString("HH:mm:ss");
            facts.patientWeight = int(parsed(d.tPat.asString("POIDS")));
            facts.measuredWeight = fmMsgBox->MeasuredWeight;
            CompleteDriftLog(driftLog, facts);
        }
    }
    // id still holds the result of the last pass tried. If pass 2 of 3 fails it is 0 or less, so
    // the slots are not filled although the first row remains stored.
    if (id > 0) {
        for (int n = 1; n <= count; ++n) {
            m.Slots[size_t(n)].PkExa = m.Pending[size_t(n)].Exa;
            m.Slots[size_t(n)].PkMes = m.Pending[size_t(n)].Mes;
        }
        emit ctx_.Notifier->loadCurrentMesureAsked(count);
    }
    // Stopped before the fields are cleared, or a late tick could fill them again.
    live.stop();
    for (QLineEdit* e : {page->ePoids, page->eInclinaison, page->eDeport})
        e->clear();
    // A series cut short keeps what it stored; nothing of it is loaded or cancelled again.
    return kNothingMore;
}

bool TAcquisitionCommands::Steering() const
{
    // Covers both ways of recording: a run on Acq and an open multi-pass or multi-step window.
    return Acq->Running() || (fmMultitrack && fmMultitrack->isVisible()) || (fmXAcqDyn && fmXAcqDyn->isVisible());
}

void TAcquisitionCommands::RemoteCommand(std::uint32_t msg, std::intptr_t param)
{
    const auto start = [this](int kind) {
        if (!ctx_.Data || !fmType)
            return;
        // AcqNewClick refuses an examination of another day, so one for today is requested before
        // the run is started.
        if (!examOfToday(*ctx_.Data))
            emit ctx_.Notifier->examForTodayAsked();
        // Kind and RemoteStart have to be in place before B_NewClick, which then skips the
        // chooser. acqEnd or a refusal clears RemoteStart again.
        fmType->Kind = std::int16_t(kind);
        fmType->RemoteStart = 1;
        ctx_.Mesures->CurView = PageMesure;
        B_NewClick();
    };
    switch (msg) {
    case kNewExam: emit ctx_.Notifier->examForTodayAsked(); break;
    case kNewStatic: start(TfmType::KindStatic); break;
    case kNewDynamic: start(TfmType::KindDynamic); break;
    // Outside the posturology variant AcqNewClick ends a coupled run without recording, so this
    // command starts a posturology run there instead.
    case kNewCoupled: start(EditionState == kVariantPosturo ? TfmType::KindCoupled : TfmType::KindPosturo); break;
    case kNewMulti: start(TfmType::KindMulti); break;
    // An open multi-pass or multi-step window is the one steered; otherwise the library's run.
    case kValidate:
        if (fmMultitrack && fmMultitrack->isVisible())
            fmMultitrack->RemoteValidate(int(param));
        else if (fmXAcqDyn && fmXAcqDyn->isVisible())
            fmXAcqDyn->btnValidateClick();
        else
            Acq->Validate();
        break;
    case kCancel:
        if (fmMultitrack && fmMultitrack->isVisible()) {
            fmMultitrack->btnCloseClick();
        } else if (fmXAcqDyn && fmXAcqDyn->isVisible()) {
            fmXAcqDyn->btnCloseClick();
        } else {
            // The same order as in B_Mes_CancelClick: the flag comes first, so that the end of the
            // run is read as the operator's cancel.
            acqCancelled_ = true;
            Acq->Cancel();
        }
        break;
    default: break;
    }
}

} // namespace norv::app
