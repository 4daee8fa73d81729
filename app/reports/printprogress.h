#pragma once
// A print's progress page by page, with its cancel: shown only once a print lasts, so that a
// one-page report never flashes a window.
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace norv::app {

class TPrintProgress {
public:
    TPrintProgress(int pages, QWidget* parent, const QString& what = QStringLiteral("Impression en cours"));
    ~TPrintProgress();
    TPrintProgress(const TPrintProgress&) = delete;
    TPrintProgress& operator=(const TPrintProgress&) = delete;

    // After `done` pages: false once the operator has cancelled.
    bool Step(int done);
    bool Cancelled() const;

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QString what_;
    int pages_;
};

} // namespace norv::app
