#pragma once
// "Aperçu avant impression": the pages of one report, whole page or page width, paging by buttons,
// page number and keys, and its print. Made for one print; it deletes itself when closed.
#include "app/reports/report.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;
class QWidget;

namespace norv::app {

class TfmInfoMail;

class TfmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreview(Report report, QWidget* parent = nullptr);
    ~TfmPreview() override;

    // Prints every page onto a printer already chosen; stops at the next page when the window is
    // closed meanwhile. False when painting could not start or was cancelled.
    bool PrintTo(QPrinter& printer);
    bool Printing() const { return printing_; }
    int CurrentPage() const;
    int PageCount() const;
    const Report& report() const { return report_; }

    // The e-mail button: the report as PDF attached to a message for the mail program.
    void bEmailClick();
    // Called on the e-mail window before it shows (tests put their mail program in).
    std::function<void(TfmInfoMail&)> PrepareMail;

    // The printer choice of the print button; the platform's print dialog unless replaced.
    std::function<bool(QPrinter&, QWidget*)> ChoosePrinter;

    QWidget* P_Titre = nullptr;
    QPrintPreviewWidget* ppViewer1 = nullptr;
    QToolButton* spbPreviewWhole = nullptr;
    QToolButton* spbPreviewWidth = nullptr;
    QToolButton* spbPreviewFirst = nullptr;
    QToolButton* spbPreviewPrior = nullptr;
    QLineEdit* mskPreviewPage = nullptr;
    QToolButton* spbPreviewNext = nullptr;
    QToolButton* spbPreviewLast = nullptr;
    QToolButton* spbPreviewPrint = nullptr;
    QToolButton* bEmail = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintPages(QPrinter* printer);
    void goToPage(int page);
    void pageChanged();
    void setBusy(bool busy);
    void spbPreviewPrintClick();

    Report report_;
    std::unique_ptr<QPrinter> printer_;
    bool printing_ = false;
    bool cancelPrint_ = false;
};

// The preview of the print in progress.
inline TfmPreview* fmPreview = nullptr;

} // namespace norv::app
