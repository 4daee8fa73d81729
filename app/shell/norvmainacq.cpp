// Acquisition from the acquisition page: the checks, the kind, the library's run, the measurement
// row and its corrections, and showing it on the analysis page; the steering of a running
// acquisition, the plate test and the library's live windows.
#include "app/exchange/mainexports.h"
#include "app/shell/norvmain.h"

#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/newmesure.h"
#include "app/core/straighten.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "app/core/uiscale.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/selectzoom.h"
#include "app/dialogs/typeform.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/acquisition/drawingarea.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>

namespace norv::app {

namespace {
// Lies below both of `acqFinished`'s thresholds (above 0, above -50), so a run ending with it is
// neither loaded nor cancelled; only the common clean-up follows.
constexpr int kNothingMore = -100;
constexpr int kTestMode = 3;
// The plate test belongs to no examination, so it passes this fixed weight where a measurement
// passes `examWeight()`.
constexpr float kTestWeight = 80.0f;

void tell(int id)
{
    ui::messageBox(Msg(id), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// The examination's weight; a weight nobody can read is no weight.
float examWeight()
{
    try {
        return TextToFloat(F_Data->tExa.asString("Poids"));
    } catch (const ConvertError&) {
        return 0.0f;
    }
}

bool walkwayVariant() { return EditionState == 2 || EditionState == 4; }

// The run draws into the page's live picture.
void beginLive(TAcquisitionPage& page)
{
    // The order matters: the live view is shown first, then the layout is activated so that the
    // height and width handed to `InitDraw` are those of the picture as now laid out.
    const int handle = page.ShowLive(true);
    page.pDessin1->layout()->activate();
    const QWidget& box = *page.pDessin1;
    Library().InitDraw(handle, 0, 0, box.height(), box.width());
}
} // namespace

void TfmNorvMain::connectAcquisition()
{
    Acq = std::make_unique<TAcqController>();
    // Both kinds of run end in this one signal. `TestRunning` alone decides where the result goes,
    // so it must be set before a test starts and stay set until its end has been handled.
    connect(Acq.get(), &TAcqController::finished, this, [this](int id, quint16 delay) {
        if (TestRunning)
            plateTestFinished(id);
        else
            acqFinished(id, delay);
    });
    TAcquisitionPage* acq = TS_Mesure;
    // The window's size and scale are read at each click, not when the buttons are connected.
    // Without a zoom selection window the zone is 0.
    const auto zoom = [this] {
        DrawingAreaInput in;
        in.window = size();
        in.variant = EditionState;
        in.scale = UiScale(this);
        TS_Mesure->Zoom(in, fmSelectZoom ? fmSelectZoom->ZoomZone : 0);
    };
    connect(acq->B_Mes_Zoom, &QToolButton::clicked, this, zoom);
    connect(acq->B_ZoomDown, &QToolButton::clicked, this, [acq, zoom] {
        if (!fmSelectZoom)
            return;
        // The selection window is lent the same zoom action as the button, then placed just under
        // the arrow that opened it.
        fmSelectZoom->Zoom = zoom;
        fmSelectZoom->move(acq->B_ZoomDown->mapToGlobal(QPoint(0, acq->B_ZoomDown->height())));
        fmSelectZoom->show();
    });
    connect(acq->B_Mes_New, &QToolButton::clicked, this, [this] {
        Mesures->CurView = PageMesure;
        B_NewClick();
    });
    connect(acq->B_Mes_Ok, &QToolButton::clicked, this, &TfmNorvMain::B_Mes_OkClick);
    connect(acq->B_Mes_Cancel, &QToolButton::clicked, this, &TfmNorvMain::B_Mes_CancelClick);
    connect(acq->B_Pause, &QToolButton::clicked, this, &TfmNorvMain::B_PauseClick);
    connect(acq->btLive, &QToolButton::clicked, this, &TfmNorvMain::btLiveClick);
    connect(acq->btElectro, &QToolButton::clicked, this, &TfmNorvMain::btElectroClick);
    connectAcqZoom();
}

void TfmNorvMain::AcqNewClick()
{
    TAcquisitionPage* page = TS_Mesure;
    // Every refusal also drops the remote start; otherwise the next click on the button would skip
    // the type dialog. Message 0 refuses silently.
    const auto refuse = [this](int message) {
        if (message)
            tell(message);
        ctx_.NewRecord = false;
        if (fmType)
            fmType->RemoteStart = 0;
    };
    // The tests run left to right: `F_Data` and `fmType` are known to exist before the examination
    // is read or the type form used.
    if (RefusedWhileDetecting() || !F_Data || !fmType || F_Data->tExa.isEmpty() || Acq->Running())
        return refuse(0);
    // Measurements are added only to an examination dated today; one from yesterday is refused
    // with a message.
    if (F_Data->tExa.value("DATE_EXA").toDate() != QDate::currentDate())
        return refuse(64866);
    if (Library().TestPresencePlate() < 0)
        return refuse(65040);

    page->TB_AcquiCaption->clear();
    SetAcquisitionMode(true);
    try {
        TfmType& type = *fmType;
        // A remote start has its kind set beforehand and skips the dialog. Acquisition mode is
        // already on here, so a cancelled dialog must leave through `acqEnd`.
        if (!type.RemoteStart && type.exec() != QDialog::Accepted)
            return acqEnd();
        acqKind_ = type.Kind;
        acqCancelled_ = false;
        // The enabled zoom button later tells `B_Mes_OkClick` and `B_Mes_CancelClick` that the
        // layout has to be restored.
        if (EditionState == 2 && acqKind_ == TfmType::KindStatic)
            for (QToolButton* b : {page->B_Mes_Zoom, page->B_ZoomDown})
                b->setEnabled(true);
        // The radio electronics must not go to sleep during a run; `acqFinished` starts the timer
        // again if the setting `VeilleWifi` asks for it.
        tmSleepMode->stop();
        page->pbDessin1->repaint();
        page->ed_Note->clear();
        page->ed_Note->setFocus();
        LibraryApi& lib = Library();
        lib.Config(9, 1);
        lib.Config(12, 0);
        lib.Config(22, ctx_.Display.AcqTalonSwitch);
        lib.Config(23, ctx_.Display.AcqPosSwitch);
        // Held at 0 for the run; `acqFinished` sets it back from the setting `DynGlo`.
        lib.Config(18, 0);

        // This kind runs to its end inside the call and does not go through the controller, so its
        // result is handed to `acqFinished` directly.
        if (acqKind_ == TfmType::KindMulti)
            return acqFinished(MultiStepAcquisition(), 0);
        // The coupled protocol belongs to the posturology variant.
        if (acqKind_ == TfmType::KindCoupled && EditionState != 1)
            return acqFinished(kNothingMore, 0);
        if (acqKind_ == TfmType::KindCoupled) {
            beginLive(*page);
            Acq->Start([this](std::uint16_t&) { return CoupledProtocol(); });
            return;
        }
        AcqRequest r;
        r.weight = examWeight();
        // An averaged static run gets its length from the settings: `StatTemps` "5" gives a delay
        // of 500, an unreadable text 0. The mode keeps its default.
        if (acqKind_ == TfmType::KindStatic && AppSettings().flag("StatMoy")) {
            r.delay = std::uint16_t(AppSettings().text("StatTemps").trimmed().toInt() * 100);
            r.noDialog = true;
        } else {
            r.mode = acqKind_;
            r.noDialog = type.RemoteStart != 0;
        }
        page->B_Mes_Ok->setEnabled(true);
        page->B_Mes_Cancel->setEnabled(true);
        page->B_Mes_New->setEnabled(false);
        // Done before `beginLive`, which gives the library the size of the picture.
        if (EditionState == 4)
            ZoomDown();
        beginLive(*page);
        Acq->Start(r);
    } catch (const std::exception&) {
        acqEnd();
    }
}

// Ends a measurement run by its id: above 0 a recording to store and show, from -49 to 0 a failure
// or a cancel, -50 and below nothing but the clean-up.
void TfmNorvMain::acqFinished(int id, quint16 delay)
{
    Q_UNUSED(delay) // videos are recorded only with a capture device, which this program does not drive
    TAcquisitionPage* page = TS_Mesure;
    page->B_Mes_Ok->setEnabled(false);
    page->B_Mes_Cancel->setEnabled(false);
    try {
        if (id > 0) {
            QCoreApplication::processEvents();
            WaitCursor wait;
            QString error;
            const NewMesure row{id, MesureTypeLetter(acqKind_, EditionState), page->ed_Note->toPlainText(),
                                CurrentUser()};
            // A key of 0 means that the row was not stored and `error` says why. The wait cursor
            // is taken off before the message shows.
            const int pk = AppendMesureRow(F_Data->tMes, row, error);
            if (pk == 0) {
                wait.restore();
                ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
            } else {
                // The corrections need the image count of the new row, and come before the loading
                // so that the slot shows the corrected recording.
                CorrectNewRecording(id, acqKind_, F_Data->tMes.asInteger("NbImage"));
                wait.restore();
                // While the remote is on, the program stays on the acquisition page, ready for the
                // next command.
                if (!page->B_Remote->isChecked()) {
                    Mesures->CurView = PageDetail;
                    PC_PAGE->SetActivePage(PageDetail);
                    PC_PAGEChange();
                }
                // Entering the page may have moved the measurement table: load the new row.
                F_Data->tMes.locate("PK_Mes", pk);
                LoadCurrentMesure(1);
                fmType->ScanAfter = 0;
                ExportsAfterRun(acqKind_, *Mesures, *F_Data, ctx_.Graphs);
            }
        } else if (id > -50) {
            // The operator's own cancel is no defect of the plate.
            if (id == -3 && !acqCancelled_)
                page->TB_AcquiCaption->setText(Msg(64778));
            Library().Cancel();
            LoadCurrentMesure(1);
        }
    } catch (const std::exception&) {
    }
    // Reached after an exception too, so the library option, the sleep timer and the buttons are
    // restored however the run ended.
    Library().Config(18, AppSettings().flag("DynGlo") ? 1 : 0);
    if (AppSettings().flag("VeilleWifi"))
        tmSleepMode->start();
    acqEnd();
}

void TfmNorvMain::CorrectNewRecording(int id, int kind, int images)
{
    LibraryApi& lib = Library();
    // Only dynamic recordings are straightened, and not in variants 2 and 4; static and
    // posturology ones are centred instead. Each correction has its own setting.
    if (kind == TfmType::KindDynamic && AppSettings().flag("AutoRotate") && !walkwayVariant())
        StraightenDynamic(id, images);
    if ((kind == TfmType::KindStatic || kind == TfmType::KindPosturo) && AppSettings().flag("AutoCenter")) {
        lib.Center(id, 0);
        lib.SaveModif();
    }
}

// The common way out of a measurement: a cancelled type dialog, an exception at the start and
// `acqFinished` all come here. It makes no assumption about how far the start had come.
void TfmNorvMain::acqEnd()
{
    TAcquisitionPage* page = TS_Mesure;
    page->B_Mes_Ok->setEnabled(false);
    page->B_Mes_Cancel->setEnabled(false);
    page->B_Mes_New->setEnabled(true);
    page->ShowLive(false);
    SetAcquisitionMode(false);
    // The live picture is gone, so the view that was current is drawn again.
    Mesures->Redraw(Mesures->CurView);
    ctx_.NewRecord = false;
    if (fmType)
        fmType->RemoteStart = 0;
}

void TfmNorvMain::B_Mes_OkClick()
{
    // While a prompt is up, the click does not reach the controller; the zoom is still undone
    // below.
    if (!fmMsgBox || !fmMsgBox->isVisible())
        Acq->Validate();
    TAcquisitionPage* page = TS_Mesure;
    // Disabling the buttons after the resize marks the zoom as undone, so a second click does not
    // lay the window out again.
    if (page->B_Mes_Zoom->isEnabled()) {
        FormResize();
        page->B_Mes_Zoom->setEnabled(false);
        page->B_ZoomDown->setEnabled(false);
    }
}

void TfmNorvMain::B_Mes_CancelClick()
{
    if (!fmMsgBox || !fmMsgBox->isVisible()) {
        // Set before the controller is told, so that the -3 which may come back is recognised as
        // the operator's own cancel.
        acqCancelled_ = true;
        Acq->Cancel();
    }
    ctx_.NewRecord = false;
    TAcquisitionPage* page = TS_Mesure;
    if (page->B_Mes_Zoom->isEnabled()) {
        FormResize();
        page->B_Mes_Zoom->setEnabled(false);
        page->B_ZoomDown->setEnabled(false);
    }
}

void TfmNorvMain::B_PauseClick()
{
    if (fmMsgBox && fmMsgBox->isVisible())
        return;
    TAcquisitionPage* page = TS_Mesure;
    // The cancel button's state doubles as the pause state. Enabled means running: the first press
    // disables it and shows "Animer", the next one enables it and shows "Pause" again.
    const bool cancelOn = !page->B_Mes_Cancel->isEnabled();
    page->B_Mes_Cancel->setEnabled(cancelOn);
    page->B_Pause->setText(cancelOn ? "Pause" : "Animer");
    page->B_Pause->setToolTip(cancelOn ? "Pause" : "Animer");
    // During a plate test the OK button is left as it is.
    if (!TestRunning)
        page->B_Mes_Ok->setEnabled(cancelOn);
    Acq->Pause();
}

void TfmNorvMain::RunPlateTest()
{
    if (!AcqEnabled || Acq->Running())
        return;
    tmSleepMode->stop();
    // Must precede `Start`, or the end of the test would be stored as a measurement.
    TestRunning = true;
    SetAcquisitionMode(true);
    acqCancelled_ = false;
    TS_Mesure->B_Mes_Ok->setEnabled(true);
    TS_Mesure->B_Mes_Cancel->setEnabled(true);
    TS_Mesure->B_Mes_New->setEnabled(false);
    if (EditionState == 4)
        ZoomDown();
    beginLive(*TS_Mesure);
    AcqRequest r;
    r.mode = kTestMode;
    r.weight = kTestWeight;
    Acq->Start(r);
}

void TfmNorvMain::plateTestFinished(int id)
{
    // A test is never kept, even when the library stored its last picture.
    if (id > 0)
        Library().Delete(id);
    TAcquisitionPage* page = TS_Mesure;
    page->B_Mes_Ok->setEnabled(false);
    page->B_Mes_Cancel->setEnabled(false);
    page->B_Mes_New->setEnabled(true);
    page->ShowLive(false);
    SetAcquisitionMode(false);
    UpdateAnalysisControls();
    // From here on, a finished run is a measurement again.
    TestRunning = false;
    if (AppSettings().flag("VeilleWifi"))
        tmSleepMode->start();
}

void TfmNorvMain::btLiveClick()
{
    if (RefusedWhileDetecting())
        return;
    if (Library().TestPresencePlate() < 0)
        return tell(65040);
    tmSleepMode->stop();
    // The sleep timer is off for the duration of this call and restarts after it, if the setting
    // asks for it.
    Library().Live(20);
    if (AppSettings().flag("VeilleWifi"))
        tmSleepMode->start();
}

void TfmNorvMain::btElectroClick()
{
    if (RefusedWhileDetecting())
        return;
    if (Library().TestPresencePlate() < 0)
        return tell(65040);
    tmSleepMode->stop();
    // Bracketed by the sleep timer in the same way as the live window.
    Library().ElectroPosturo(100);
    if (AppSettings().flag("VeilleWifi"))
        tmSleepMode->start();
}

} // namespace norv::app
