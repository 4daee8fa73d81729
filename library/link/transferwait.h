#pragma once
// The window that shows the operator a long transfer from the electronics. It appears only when
// the transfer lasts, and only on the GUI thread of a widget application; elsewhere the progress
// goes nowhere.
#include "transferprogress.h"

#include <memory>

class QProgressDialog;

namespace norv::link {

class TTransferWait {
public:
    TTransferWait();
    ~TTransferWait();
    TTransferWait(const TTransferWait&) = delete;
    TTransferWait& operator=(const TTransferWait&) = delete;

    TransferControl Control();
    // Null before the first report, or without a widget application.
    QProgressDialog* Window() const { return window_.get(); }

    // A transfer shorter than this shows no window.
    static constexpr int kShowAfterMs = 800;

private:
    void show(const TransferProgress& progress);

    std::unique_ptr<QProgressDialog> window_;
};

// The caller's control, or else the window's.
class TransferReporter {
public:
    explicit TransferReporter(const TransferControl& control);
    void report(const QString& step, std::int64_t done, std::int64_t total);

private:
    std::unique_ptr<TTransferWait> own_;
    TransferControl control_;
};

} // namespace norv::link
