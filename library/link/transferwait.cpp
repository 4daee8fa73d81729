/*
 * Shows transfer progress in a dialog created at the first report and reused afterwards.
 * TransferReporter passes reports to the caller's callback, or to a window of its own when there
 * is none.
 */
#include "transferwait.h"

#include "pump.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace norv::link {

TTransferWait::TTransferWait() = default;

// Defined here because unique_ptr needs the complete QProgressDialog to delete it, and the header
// only declares that class.
TTransferWait::~TTransferWait() = default;

TransferControl TTransferWait::Control()
{
    TransferControl control;
    // The callback holds this, so the TTransferWait must outlive the control.
    control.progress = [this](const TransferProgress& progress) { show(progress); };
    return control;
}

void TTransferWait::show(const TransferProgress& progress)
{
    if (!window_) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnGuiThread())
            return;
        window_ = std::make_unique<QProgressDialog>();
        window_->setWindowTitle("NorvBox");
        // Nothing stops a board that is sending: the transfer ends by itself.
        window_->setCancelButton(nullptr);
        // Without these two, reaching the maximum would reset and hide the dialog.
        window_->setAutoReset(false);
        window_->setAutoClose(false);
        window_->setMinimumDuration(kShowAfterMs);
        window_->setMinimumWidth(380);
        window_->setWindowModality(Qt::ApplicationModal);
    }
    // Kilobytes, so that the largest blocks stay within the bar's range.
    const int total = int(std::clamp<std::int64_t>(progress.total / 1024, 1, 1 << 30));
    // 10 MiB gives a range of 0 to 10,240. The minimum of 1 avoids 0 to 0, which Qt shows as a
    // busy indicator.
    window_->setRange(0, total);
    window_->setLabelText(progress.step);
    window_->setValue(int(std::clamp<std::int64_t>(progress.done / 1024, 0, total)));
}

TransferReporter::TransferReporter(const TransferControl& control) : control_(control)
{
    if (!control_.progress) {
        own_ = std::make_unique<TTransferWait>();
        control_ = own_->Control();
    }
}

void TransferReporter::report(const QString& step, std::int64_t done, std::int64_t total)
{
    control_.progress(TransferProgress{step, done, total});
}

} // namespace norv::link
