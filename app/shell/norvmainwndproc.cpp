// The window's messages: the library's requests, the coupled programs' commands and the remote
// commands. A command from outside never runs under a modal dialog or the lock: it is refused
// (0), except the validate and cancel of a running acquisition, which only steer the library.
#include "app/shell/norvmain.h"

#include "app/core/debugtrace.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/data/datamodule.h"
#include "app/dialogs/acqprompt.h"
#include "app/dialogs/login.h"
#include "app/dialogs/options.h"
#include "app/exchange/linkfolder.h"
#include "app/exchange/mainexports.h"
#include "app/exchange/windowserver.h"
#include "app/pages/loadcommand.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/examen/examencommands.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/mesuredisplay.h"
#include "app/pages/video/video.h"
#include "app/pages/video/videopage.h"
#include "app/tools/scan/anascan.h"
#include "app/reports/print.h"
#include "app/widgets/pagecontrol.h"
#include "platform/ui/msgbox.h"
#include "platform/winmsg/winmsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QPushButton>
#include <QTime>

namespace norv::app {

namespace {
// 536 is WM_POWERBROADCAST from Windows. The other numbers lie in the range Windows leaves to
// private window messages (1024 to 32767), so a sender and this list have to agree on them:
// renumbering one here silently cuts off whoever sends it.
enum : std::uint32_t {
    kPowerBroadcast = 536,
    kPrint = 32529,
    kRedraw = 32530,
    kSelectPatient = 32531,
    kLocate = 32535,
    kVideoStart = 32537,
    kVideoStop = 32538,
    kRedrawActivePage = 32541,
    kExportExams = 32542,
    kImportExams = 32543,
    kVideoPrepare = 32544,
    kVideoClose = 32545,
    kVideoSync = 32548,
};
// kHandled means the message was recognised, not that it had an effect: a locate that finds no
// patient still answers 1. kRefused is also the answer for a number that no branch knows.
constexpr std::intptr_t kHandled = 1;
constexpr std::intptr_t kRefused = 0;

// Names the messages that must pass the modal gate in WndProc. Redraw, print, video and power
// messages are left out on purpose of the test, so they run even while a dialog is up. A new
// command for other programs has to be added here, or it skips the gate.
bool fromOutside(std::uint32_t msg)
{
    return msg == kSelectPatient || msg == kLocate || msg == kExportExams || msg == kImportExams || (msg >= kRemoteFirst && msg <= kRemoteLast);
}

// A modal dialog, or the lock, is up.
bool somethingModal()
{
    // The login counts by its visibility and the lock by its flag, so both block even when Qt
    // reports no modal widget. The pointer tests cover the time when these forms do not exist.
    return QApplication::activeModalWidget() != nullptr || (fmLogin && fmLogin->isVisible())
           || (fmNorvMain && fmNorvMain->Locked);
}

QString now() { return QTime::currentTime().toString("HH:mm:ss"); }

} // namespace

// Works in three stages: the gate for outside messages, the switch for single messages, then the
// remote commands, which are tested as a range after the switch. The order matters, since
// everything below the gate may change pages or records without asking again whether a dialog is
// open.
std::intptr_t TfmNorvMain::WndProc(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    if (fromOutside(msg) && somethingModal()) {
        // Both halves are needed: a validate or cancel passes only while the acquisition commands
        // report that they are steering. Without a running acquisition it is refused like any
        // other command.
        const bool steering = (msg == kValidate || msg == kCancel) && TS_Mesure->Commands()
                              && TS_Mesure->Commands()->Steering();
        if (!steering)
            return kRefused;
    }
    switch (msg) {
    case kPowerBroadcast:
        // The values are the Windows power events: 4 is the suspend itself, 0 the question before
        // it and 7 the resume. Other values are only logged.
        switch (wParam) {
        case 4:
            DebugTrace("Mise en veille " + now());
            // Done inside the message, because the machine may sleep as soon as the handler has
            // returned.
            Library().SetConfiguration(47, 1);
            break;
        case 0: DebugTrace("PBT_APMQUERYSUSPEND " + now()); break;
        case 7:
            DebugTrace("Retour de mise en veille " + now());
            // The notice after waking appears in this one edition state only; in the others the
            // resume just leaves a log line.
            if (EditionState == kVariantPlatformOff)
                ui::messageBox(Msg(64769), QCoreApplication::applicationName());
            break;
        default: DebugTrace("Autre msg APM " + QString::number(wParam)); break;
        }
        return kHandled;
    case kRedraw:
        if (Mesures)
            Mesures->Redraw(Mesures->CurView);
        return kHandled;
    case kRedrawActivePage:
        RedrawActivePage();
        return kHandled;
    // Only wParam 8 has a report here, and only once F_Print exists. Any other request is logged
    // and still answered as handled.
    case kPrint:
        // The library's posturology comparison window asks for its report this way.
        if (wParam == 8 && F_Print)
            F_Print->PrintPostCompFull();
        else
            DebugTrace("Impression demandee sans rapport : " + QString::number(wParam));
        return kHandled;
    case kVideoPrepare:
        // Running is read after PrepareCapture, so the preview's visibility follows the state the
        // preparation left. Raising comes last, to put the preview above its sibling widgets.
        TS_Video->fmVideo->Capture->PrepareCapture();
        TS_Mesure->vwPreview->setHidden(!TS_Video->fmVideo->Capture->Running());
        TS_Mesure->vwPreview->raise();
        return kHandled;
    // Only the low byte of wParam is the argument: 0x0102 gives 2.
    case kVideoStart: TS_Video->fmVideo->Capture->StartCapture(int(wParam & 0xFF)); return kHandled;
    // isHidden looks at the control's own flag, so the test also works while the options dialog is
    // closed; isVisible would be false then.
    case kVideoSync: {
        // The radio plate gives the time since the foot's recording began, the others a tick.
        const bool radio = fmOptions && fmOptions->P_BXEN15 && !fmOptions->P_BXEN15->isHidden();
        // lParam is cut to 32 bits and then widened with its sign, so 0xFFFFFFFF arrives as -1 and
        // not as 4294967295.
        TS_Video->fmVideo->Capture->SetSyncPoint(int(wParam & 0xFF), std::int64_t(std::int32_t(lParam)), radio);
        return kHandled;
    }
    case kVideoStop: TS_Video->fmVideo->Capture->StopCapture(); return kHandled;
    case kVideoClose:
        TS_Video->fmVideo->Capture->CloseCapture();
        TS_Mesure->vwPreview->hide();
        TS_Mesure->vwPreview->clear();
        return kHandled;
    case kSelectPatient: {
        // Tested before anything moves the patient table, so an edit in progress keeps its record.
        // The user sees the message and the sender gets the refusal.
        if (EditInProgress()) {
            ui::messageBox(Msg(64992), QCoreApplication::applicationName());
            return kRefused;
        }
        if (!F_Data)
            return kRefused;
        // A key only moves the patient table: no page changes, and an unknown key is answered as
        // handled too. Zero means that the patient comes from the link folder instead.
        if (wParam != 0) {
            F_Data->tPat.locate("PK_PAT", qlonglong(wParam));
            return kHandled;
        }
        const bool link = fmOptions && fmOptions->Link->isChecked();
        // LinkPath is tried first and the program folder only when that gave nothing. If the link
        // option is off or neither folder delivers, the view stays as it was.
        if (!link || !(ReadLinkFolder(LinkPath, Mesures.get()) || ReadLinkFolder(AppDir, Mesures.get())))
            return kHandled;
        if (QApplication::topLevelWidgets().size() > 7)
            ClosePreviews();
        if (!PC_PAGE->TabVisible(0))
            ShowAllTabs();
        // This brand goes straight to a new measurement. The exam is created only when none exists
        // for today, so a second request on the same day does not add another one.
        if (BrandId == kBrandZipArchive) {
            if (!F_Data->ExamOfToday() && TS_Examen->Commands())
                TS_Examen->Commands()->NewExamForToday();
            // Each page switch in this method takes the same three steps: CurView, the active tab,
            // then PC_PAGEChange. The command that follows relies on all three being done.
            Mesures->CurView = PageMesure;
            PC_PAGE->SetActivePage(PageMesure);
            PC_PAGEChange();
            if (TS_Mesure->Commands())
                TS_Mesure->Commands()->B_NewClick();
        } else {
            Mesures->CurView = PageExamen;
            PC_PAGE->SetActivePage(PageExamen);
            PC_PAGEChange();
            MesureDisplay->Load(1);
        }
        return kHandled;
    }
    case kLocate: {
        // An unknown patient ends here, before any page is changed.
        if (!F_Data || !F_Data->tPat.locate("PK_PAT", qlonglong(wParam)))
            return kHandled;
        if (EditionState != kVariantCompact)
            TS_Accueil->fmAccueil->B_Patient->click();
        // lParam packs two keys: 0x00120034 is exam 18 and measurement 52. The unsigned cast keeps
        // a set top bit from becoming a negative number, and neither key can exceed 65535.
        const int exam = int((std::uint32_t(lParam) >> 16) & 0xFFFF);
        const int mesure = int(std::uint32_t(lParam) & 0xFFFF);
        if (F_Data->tExa.locate("PK_Exa", exam)) {
            Mesures->CurView = PageExamen;
            PC_PAGE->SetActivePage(PageExamen);
            PC_PAGEChange();
            if (F_Data->tMes.locate("PK_Mes", mesure)) {
                Mesures->CurView = PageMesure;
                PC_PAGE->SetActivePage(PageMesure);
                PC_PAGEChange();
                // Returns at once, because the general load below would otherwise follow the
                // located measurement's own load.
                LoadCommand->LoadLocatedMesure();
                return kHandled;
            }
        }
        // Reached when the exam or the measurement was not found; with a known exam, the exam page
        // is already in front.
        MesureDisplay->Load(1);
        return kHandled;
    }
    // The day count may be negative, which gives a day before the base. Without the data module
    // nothing is exported, yet the answer is still 1.
    case kExportExams:
        // lParam: the day as a count of days since 30 December 1899.
        if (F_Data)
            ExportExamsOfDay(int(wParam), QDate(1899, 12, 30).addDays(lParam), *F_Data);
        return kHandled;
    case kImportExams:
        if (F_Data)
            ImportLinkArchives(*F_Data);
        return kHandled;
    default: break;
    }
    if (msg >= kRemoteFirst && msg <= kRemoteLast) {
        // A new exam needs no acquisition, so it alone passes when acquisition is disabled.
        if (msg != kNewExam && !AcqEnabled)
            return kRefused;
        // Has to come before the page switch below, which overwrites CurView.
        if (Mesures && Mesures->CurView == PageCompare)
            setFondAligned(true);
        if (EditionState != kVariantCompact)
            TS_Accueil->fmAccueil->B_AgendaClick(TS_Accueil->fmAccueil->B_Exam);
        // A new exam stays on the page the agenda click left; every other remote command acts on
        // the measurement page.
        if (msg != kNewExam) {
            Mesures->CurView = PageMesure;
            PC_PAGE->SetActivePage(PageMesure);
            PC_PAGEChange();
        }
        // Lets the events of the page switch run before the command. Other queued messages may run
        // here as well, so Commands is fetched only afterwards.
        QCoreApplication::processEvents();
        if (TS_Mesure->Commands())
            TS_Mesure->Commands()->RemoteCommand(msg, wParam);
        return kHandled;
    }
    return kRefused;
}

// Both signals are connected before Listen, so nothing that arrives early is lost. The result is
// that of Listen.
bool TfmNorvMain::ListenForOutsidePrograms(const QString& window)
{
    mailbox_ = std::make_unique<WindowMessageServer>();
    // Posted, so that outside messages keep their turn in the window's queue.
    connect(mailbox_.get(), &WindowMessageServer::message, this,
            [this](std::uint32_t msg, std::int32_t w, std::int32_t l) { winmsg::postMessage(Handle(), msg, w, l); });
    // Unlike the posted messages, copied data goes straight to WMCopyData and so does not pass the
    // modal gate of WndProc.
    connect(mailbox_.get(), &WindowMessageServer::copyData, this, &TfmNorvMain::WMCopyData);
    return mailbox_->Listen(window);
}

// The path is the bytes before the first NUL, or all of them when there is none, read in the local
// 8-bit encoding.
void TfmNorvMain::WMCopyData(std::int32_t identifier, const QByteArray& data)
{
    if (identifier != 1)
        return;
    // The scanner program's picture goes to the open scanner window, which takes it from its drop
    // folder only; without the window it is left where it is.
    const QString path = QString::fromLocal8Bit(data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0')));
    if (!fmAnaScan) {
        DebugTrace("Image du scanner sans fenetre du scanner : " + path);
        return;
    }
    if (fmMsgBox && fmMsgBox->isVisible())
        fmMsgBox->close();
    fmAnaScan->ImportScanImage(path);
}

} // namespace norv::app
