// The plate detection after the first showing: the window is drawn and answers while the library
// looks for the plate, and the acquisition controls follow what it found.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

namespace {
const char* const kDetectingText = "Recherche de la plate-forme en cours ... Patientez S.V.P.";
constexpr int kNotDeferred = -2;
} // namespace

void TfmNorvMain::TakePlateStatus()
{
    // No plate, an incompatible plate, or (posturology variant) no platform: the program runs
    // without acquisitions.
    if (InitStatus == -5 || InitStatus == -9 || (InitStatus == -6 && EditionState == 1)) {
        const int id = InitStatus == -5 ? 65069 : InitStatus == -6 ? 65070 : 65041;
        ui::messageBox(Msg(id), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        AcqEnabled = false;
        InitStatus = InitStatus == -9 ? 9 : 0;
    }
}

void TfmNorvMain::DetectPlate()
{
    if (plateDetection_ != PlateDetection::Pending || Closing)
        return;
    plateDetection_ = PlateDetection::Running;
    // The library pumps this window's messages while it waits for the plate: the commands that
    // need it are refused until it returns.
    const int result = Library().DetectPlate();
    AcqEnabled = plateAcqEnabled_;
    // A plate found keeps what the start gave (the library's other results come from there).
    if (result != kNotDeferred && result != 1) {
        InitStatus = result;
        AcqEnabled = true;
        TakePlateStatus();
        if (InitStatus < 0) {
            // The window is up and the patient file open: it stays, without acquisitions.
            ui::messageBox(Msg(65068) + QString::number(InitStatus), QCoreApplication::applicationName(),
                           ui::Buttons::Ok, ui::Icon::Error);
            AcqEnabled = false;
            InitStatus = 0;
        }
    }
    plateDetection_ = PlateDetection::Done;
    if (!Closing)
        ApplyPlateStatus();
}

bool TfmNorvMain::RefusedWhileDetecting()
{
    if (!PlateDetecting())
        return false;
    ui::messageBox(kDetectingText, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

} // namespace norv::app
