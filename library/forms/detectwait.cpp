/*
 * Shows a progress window while a plate detection waits and a warning when it fails. Show is
 * called repeatedly: the first report marks the wait and tries to create the window, later ones
 * move its bar. The cancel button only sets a flag, which the detection has to read through
 * Cancelled. Finish comes last, removes the window and uses the same flags to decide whether a
 * failure needs explaining.
 */
#include "detectwait.h"

#include "library/base/liblog.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>

namespace norv::lib {

TDetectWait::TDetectWait() = default;

// Defined here because the header only forward-declares QProgressDialog, and unique_ptr needs the
// complete type to delete it.
TDetectWait::~TDetectWait() = default;

void TDetectWait::Show(const QString& step, int elapsedMs, int totalMs)
{
    if (!waited_)
        DebugOut(step);
    // Set before the thread test below, so a wait that could show no window still counts in
    // Finish.
    waited_ = true;
    if (!window_) {
        // Widgets need a widget application and its thread; elsewhere only the debugger line.
        const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app || QThread::currentThread() != app->thread())
            return;
        window_ = std::make_unique<QProgressDialog>();
        window_->setWindowTitle("NorvBox");
        window_->setCancelButtonText("Annuler");
        window_->setAutoReset(false);
        window_->setAutoClose(false);
        window_->setMinimumDuration(0);
        window_->setMinimumWidth(380);
        window_->setWindowModality(Qt::ApplicationModal);
        QObject::connect(window_.get(), &QProgressDialog::canceled, window_.get(), [this] {
            cancelled_ = true;
            window_->setLabelText("Arrêt de la détection…");
        });
        window_->show();
    }
    // Later reports must not overwrite the label that tells the operator the detection is
    // stopping.
    if (cancelled_)
        return;
    // At least 1, since a range of 0 to 0 turns the bar into a busy indicator. With a total of
    // 5000, an elapsed 7000 is shown as 5000.
    const int total = std::max(1, totalMs);
    window_->setRange(0, total);
    window_->setLabelText(step);
    window_->setValue(std::clamp(elapsedMs, 0, total));
}

void TDetectWait::Finish(int result, const QString& why)
{
    // The application-modal window has to go before the warning box opens.
    window_.reset();
    if (result > 0 || !waited_ || cancelled_)
        return;
    ui::messageBox(QString("La plaque n'a pas été détectée (code %1).\n%2").arg(result).arg(why), "NorvBox",
                   ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace norv::lib
