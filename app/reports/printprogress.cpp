/*
 * Wraps a progress dialog that a print moves forward with `Step` after each page.
 */
#include "app/reports/printprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace norv::app {

namespace {
constexpr int kShowAfterMs = 500;
}

// At least one page, since a range of 0 to 0 would show a busy bar.
TPrintProgress::TPrintProgress(int pages, QWidget* parent, const QString& what)
    : dialog_(std::make_unique<QProgressDialog>(parent)), what_(what), pages_(std::max(pages, 1))
{
    dialog_->setObjectName("printProgress");
    dialog_->setWindowTitle(QCoreApplication::applicationName());
    dialog_->setCancelButtonText(QStringLiteral("Annuler"));
    dialog_->setRange(0, pages_);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself at the last page.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setLabelText(QStringLiteral("%1 : page 1 sur %2").arg(what_).arg(pages_));
    dialog_->setValue(0);
}

TPrintProgress::~TPrintProgress() = default;

bool TPrintProgress::Step(int done)
{
    // After 1 of 3 pages it shows page 2; after the third it stays at 3.
    dialog_->setLabelText(QStringLiteral("%1 : page %2 sur %3").arg(what_).arg(std::min(done + 1, pages_)).arg(pages_));
    dialog_->setValue(std::min(done, pages_));
    // Lets a click on the cancel button arrive before it is tested.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

bool TPrintProgress::Cancelled() const { return dialog_->wasCanceled(); }

} // namespace norv::app
