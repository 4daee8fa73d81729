#pragma once
// The window that shows the operator a plate detection that waits (joining the plate's wireless
// network, then its first answer), with a button that stops it; and, when such a detection fails,
// a box that says why.
#include <QString>
#include <memory>

class QProgressDialog;

namespace norv::lib {

class TDetectWait {
public:
    TDetectWait();
    ~TDetectWait();
    TDetectWait(const TDetectWait&) = delete;
    TDetectWait& operator=(const TDetectWait&) = delete;

    // A report of the detection: what is awaited and how far the wait went. The window appears
    // with the first report, so a detection that does not wait shows nothing.
    void Show(const QString& step, int elapsedMs, int totalMs);
    // After the detection: the window goes; a detection that waited and failed without the
    // operator stopping it (result 0 or below) tells why, with its code.
    void Finish(int result, const QString& why);

    bool Waited() const { return waited_; }
    bool Cancelled() const { return cancelled_; }
    // Null without a widget application, or before the first report.
    QProgressDialog* Window() const { return window_.get(); }

private:
    std::unique_ptr<QProgressDialog> window_;
    bool waited_ = false;
    bool cancelled_ = false;
};

} // namespace norv::lib
