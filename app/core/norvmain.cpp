/*
 * Starts and closes the main window around the life of the library. The constructor makes the
 * controls and the message window, then runs FormCreate, which initialises the library, turns its
 * result into InitStatus, AcqEnabled and StartupOk, and writes the status text. On closing,
 * closeEvent asks FormCloseQuery, which can refuse, and then runs FormClose, with Closing as the
 * guard against a second pass. The enabled state of three buttons is the only record of an edit in
 * progress.
 */
#include "norvmain.h"

#include "about.h"
#include "dates.h"
#include "define.h"
#include "library.h"
#include "messages.h"
#include "options.h"
#include "shutdown.h"
#include "terminate.h"
#include "theme.h"
#include "units.h"
#include "app/practice/courrier.h"
#include "app/views/iso.h"
#include "norvbox.h"
#include "platform/ui/msgbox.h"
#include "platform/winmsg/winmsg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

// FormCreate passes the code after its own mapping, so 0 can stand for a library result of -5 or
// -6, and 9 for -9. The raw result is shown beside the text.
QString InitResultText(int code)
{
    switch (code) {
    case 1: return "Bibliothèque initialisée.";
    case 2: return "Bibliothèque initialisée ; la plate-forme signale un étalonnage modifié.";
    case 9: return "Plate-forme et logiciel incompatibles : acquisitions désactivées.";
    case 0: return "Plate-forme absente : acquisitions désactivées, les mesures restent consultables.";
    default: return QString("Erreur de la bibliothèque : %1").arg(code);
    }
}

TfmNorvMain::TfmNorvMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("TfmNorvMain");
    setWindowTitle("Norv99");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    lStatus = new QLabel;
    lStatus->setObjectName("lStatus");
    lStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lStatus);
    // The record commands of the pages, idle until the pages exist.
    for (auto [button, name] : {std::pair{&B_Pat_New, "B_Pat_New"}, {&B_Pat_OK, "B_Pat_OK"}, {&B_Exa_New, "B_Exa_New"},
                                {&B_Exa_OK, "B_Exa_OK"}, {&B_Pause, "B_Pause"}}) {
        *button = new QPushButton(central);
        (*button)->setObjectName(name);
        (*button)->hide();
    }
    B_Pat_OK->setEnabled(false);
    B_Exa_OK->setEnabled(false);
    B_Pause->setEnabled(false);
    setCentralWidget(central);
    resize(640, 240);
    // Must exist before FormCreate, which hands its handle to the library through Handle(). The
    // handler answers 0 to every message.
    window_ = std::make_unique<winmsg::Window>(this, [](std::uint32_t, winmsg::Param, winmsg::Param) {
        return winmsg::Param(0);
    });
    FormCreate();
}

TfmNorvMain::~TfmNorvMain() = default;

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
    return B_Pat_OK->isEnabled() || B_Exa_OK->isEnabled() || B_Pause->isEnabled();
}

void TfmNorvMain::FormCreate()
{
    ApplyCharset(this);
    const int flags = EditionState == 1 ? 1027 : EditionState == 3 ? 763 : 3;
    InitStatus = Library().Init(Handle(), AliasName, flags);
    const int initResult = InitStatus;
    FillUnitTexts(Library().GetUnitPressure(), Library().GetMesureSystem());
    AcqEnabled = true;
    if (F_About)
        F_About->Step(10);
    const auto caption = QCoreApplication::applicationName();
    // These failures leave the program running without acquisitions: -9 becomes 9, -5 and -6
    // become 0. A -6 in another edition stays negative and ends in the fatal branch below.
    if (InitStatus == -5 || InitStatus == -9 || (InitStatus == -6 && EditionState == 1)) {
        const int id = InitStatus == -5 ? 65069 : InitStatus == -6 ? 65070 : 65041;
        ui::messageBox(Msg(id), caption, ui::Buttons::Ok, ui::Icon::Warning);
        AcqEnabled = false;
        InitStatus = InitStatus == -9 ? 9 : 0;
    }
    if (InitStatus < 0) {
        ui::messageBox(Msg(65068) + QString::number(InitStatus), caption, ui::Buttons::Ok, ui::Icon::Error);
        StartupOk = false;
        RequestTerminate();
        return;
    }
    Closing = false;
    StartupOk = true;
    // Taken before SetupShortDate runs, so that it holds the format from before that call.
    SavedShortDate = ShortDateFormat;
    SetupShortDate();

    char version[32] = {};
    NBGetVersion(version, sizeof version);
    lStatus->setText(QString("NorvBox %1\nBase %2\n%3 (code %4)")
                         .arg(QString::fromUtf8(version), AliasName, InitResultText(InitStatus))
                         .arg(initResult));
    ApplyFormStyle(this);
}

bool TfmNorvMain::FormCloseQuery()
{
    // Stays hidden even when the closing is refused further down.
    if (F_Iso)
        F_Iso->hide();
    // View 12 is PageCourrier; its form is asked only while that page is the current one.
    if (CurView == 12 && fmCourrier && !fmCourrier->CanLeave())
        return false;
    return MainCloseQuery(EditInProgress());
}

void TfmNorvMain::FormClose()
{
    // Without the options form, the library's last user and an empty folder are passed. User text
    // that is not a number gives 0.
    MainClose(fmOptions ? fmOptions->edUser->text().toInt() : Library().GetLastUser(),
              fmOptions ? fmOptions->SaveDir->text() : QString());
    Closing = true;
}

void TfmNorvMain::closeEvent(QCloseEvent* event)
{
    // FormClose sets Closing, so a later close event is accepted without asking or saving again.
    if (!Closing) {
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        FormClose();
    }
    event->accept();
}

} // namespace norv::app
