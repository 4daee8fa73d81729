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
constexpr int kNotDeferred = -2;
} // namespace

void TfmNorvMain::TakePlateStatus()
{
    // No plate, an incompatible plate, or (posturology variant) no platform: the program runs
    // without acquisitions.
    if (ctx_.Plate.InitStatus == -5 || ctx_.Plate.InitStatus == -9 || (ctx_.Plate.InitStatus == -6 && EditionState == kVariantPosturo)) {
        const int id = ctx_.Plate.InitStatus == -5 ? 65069 : ctx_.Plate.InitStatus == -6 ? 65070 : 65041;
        ui::messageBox(Msg(id), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        AcqEnabled = false;
        ctx_.Plate.InitStatus = ctx_.Plate.InitStatus == -9 ? 9 : 0;
    }
}

void TfmNorvMain::DetectPlate()
{
    if (plateDetection_ != PlateDetection::Pending || ctx_.Closing)
        return;
    setPlateDetection(PlateDetection::Running);
    // The library pumps this window's messages while it waits for the plate: the commands that
    // need it are refused until it returns.
    const int result = Library().DetectPlate();
    AcqEnabled = plateAcqEnabled_;
    // A plate found keeps what the start gave (the library's other results come from there).
    if (result != kNotDeferred && result != 1) {
        ctx_.Plate.InitStatus = result;
        AcqEnabled = true;
        TakePlateStatus();
        if (ctx_.Plate.InitStatus < 0) {
            // The window is up and the patient file open: it stays, without acquisitions.
            ui::messageBox(Msg(65068) + QString::number(ctx_.Plate.InitStatus), QCoreApplication::applicationName(),
                           ui::Buttons::Ok, ui::Icon::Error);
            AcqEnabled = false;
            ctx_.Plate.InitStatus = 0;
        }
    }
    setPlateDetection(PlateDetection::Done);
    if (!ctx_.Closing)
        ApplyPlateStatus();
}

bool TfmNorvMain::RefusedWhileDetecting() { return app::RefusedWhileDetecting(ctx_); }

} // namespace norv::app
