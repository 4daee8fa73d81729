/*
 * Shows a report in a preview window, from which it can be paged through, printed or mailed. The
 * window keeps its own report and draws it whenever the viewer asks for pages. Buttons, keys and
 * the page field all move through goToPage, which keeps the number in range and the field up to
 * date. Printing uses a separate printer, and two flags shared by PrintTo and closeEvent turn a
 * close during printing into a cancel followed by the real close.
 */
#include "app/reports/preview.h"

#include "app/core/theme.h"
#include "app/reports/infomail.h"
#include "app/reports/paramsmtp.h"
#include "app/reports/printprogress.h"
#include "app/reports/reportrender.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// Appends to the row, so the order of the calls in the constructor is the order of the buttons
// from left to right.
QToolButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const QString& hint, const QString& glyph,
                    int width = 66)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(glyph);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(width, 66);
    row->addWidget(b);
    return b;
}

} // namespace

TfmPreview::TfmPreview(Report report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName("fmPreview");
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing the window also deletes it, so it must be created with `new` and not used by its
    // owner after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The printer gets the report's set-up before the viewer is built on it, since the viewer
    // takes its page geometry from there.
    SetUpPrinter(report_, *printer_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    P_Titre = new QWidget(this);
    P_Titre->setObjectName("P_Titre");
    P_Titre->setProperty("Tag", 50);
    P_Titre->setFixedHeight(66);
    // The bar can hold the focus itself. It does not use the paging keys, so they travel up to the
    // dialog's keyPressEvent; the zoom buttons hand the focus back here for that reason.
    P_Titre->setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(P_Titre);
    row->setContentsMargins(0, 0, 0, 0);
    spbPreviewWhole = button(P_Titre, row, "spbPreviewWhole", QStringLiteral("Zoom à la page"), QStringLiteral("▣"));
    spbPreviewWidth = button(P_Titre, row, "spbPreviewWidth", QStringLiteral("Zoom à la largeur"), QStringLiteral("↔"));
    // Auto-exclusive buttons under one parent act as a group, so checking one zoom releases the
    // other.
    for (QToolButton* b : {spbPreviewWhole, spbPreviewWidth})
        b->setCheckable(true), b->setAutoExclusive(true);
    spbPreviewWhole->setChecked(true);
    spbPreviewFirst = button(P_Titre, row, "spbPreviewFirst", QStringLiteral("Première page"), QStringLiteral("|◀"));
    spbPreviewPrior = button(P_Titre, row, "spbPreviewPrior", QStringLiteral("Page précédente"), QStringLiteral("◀"));
    mskPreviewPage = new QLineEdit(P_Titre);
    mskPreviewPage->setObjectName("mskPreviewPage");
    mskPreviewPage->setMaxLength(5);
    // Zero passes the validator and becomes page 1 in goToPage.
    mskPreviewPage->setValidator(new QIntValidator(0, 99999, mskPreviewPage));
    mskPreviewPage->setFixedWidth(60);
    row->addWidget(mskPreviewPage);
    spbPreviewNext = button(P_Titre, row, "spbPreviewNext", QStringLiteral("Page suivante"), QStringLiteral("▶"));
    spbPreviewLast = button(P_Titre, row, "spbPreviewLast", QStringLiteral("Dernière page"), QStringLiteral("▶|"));
    spbPreviewPrint = button(P_Titre, row, "spbPreviewPrint", QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), 132);
    row->addStretch();
    bEmail = button(P_Titre, row, "bEmail", QStringLiteral("Envoyer par mail"), QStringLiteral("Envoyer par mail"), 132);
    // Shown where a mail program or the mail server can take the message.
    bEmail->setVisible(MailProgramAvailable() || (fmParamSMTP && fmParamSMTP->ServerSet()));
    layout->addWidget(P_Titre);

    ppViewer1 = new QPrintPreviewWidget(printer_.get(), this);
    ppViewer1->setObjectName("ppViewer1");
    ppViewer1->setZoomMode(QPrintPreviewWidget::FitInView);
    layout->addWidget(ppViewer1, 1);

    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this, &TfmPreview::paintPages);
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this, &TfmPreview::pageChanged);
    connect(spbPreviewWhole, &QToolButton::clicked, this, [this] {
        ppViewer1->setZoomMode(QPrintPreviewWidget::FitInView);
        P_Titre->setFocus();
    });
    connect(spbPreviewWidth, &QToolButton::clicked, this, [this] {
        ppViewer1->setZoomMode(QPrintPreviewWidget::FitToWidth);
        P_Titre->setFocus();
    });
    connect(spbPreviewFirst, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(spbPreviewPrior, &QToolButton::clicked, this, [this] { goToPage(CurrentPage() - 1); });
    connect(spbPreviewNext, &QToolButton::clicked, this, [this] { goToPage(CurrentPage() + 1); });
    connect(spbPreviewLast, &QToolButton::clicked, this, [this] { goToPage(PageCount()); });
    // Lets eventFilter see Enter in the page field before the field and the dialog do.
    mskPreviewPage->installEventFilter(this);
    connect(spbPreviewPrint, &QToolButton::clicked, this, &TfmPreview::spbPreviewPrintClick);
    connect(bEmail, &QToolButton::clicked, this, &TfmPreview::bEmailClick);

    // The default choice shows the system's print dialog. It is a replaceable member, and an empty
    // one makes the print button do nothing.
    ChoosePrinter = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ApplyFormStyle(this);
    setWindowState(Qt::WindowMaximized);
    pageChanged();
}

TfmPreview::~TfmPreview()
{
    // Another preview may have taken over the global pointer by now, so it is cleared just when it
    // still points here.
    if (fmPreview == this)
        fmPreview = nullptr;
}

int TfmPreview::CurrentPage() const { return ppViewer1->currentPage(); }

int TfmPreview::PageCount() const { return ppViewer1->pageCount(); }

void TfmPreview::paintPages(QPrinter* printer)
{
    // No events are handled meanwhile: the viewer asks for its pages while the window shows.
    setBusy(true);
    QPainter p(printer);
    // The printer already stands on its first page when painting begins; calling newPage before
    // page 0 as well would put out a blank sheet.
    for (int page = 0; page < report_.pageCount(); ++page) {
        if (page > 0)
            printer->newPage();
        RenderPage(report_, page, p, printer->resolution());
    }
    setBusy(false);
}

void TfmPreview::goToPage(int page)
{
    // With 3 pages, "next" on page 3 asks for 4 and stays on 3. While the viewer has no pages the
    // upper bound is still 1, because std::clamp needs a range that is not reversed. The field is
    // rewritten afterwards, so a typed 9 shows as 3.
    ppViewer1->setCurrentPage(std::clamp(page, 1, std::max(1, PageCount())));
    pageChanged();
}

void TfmPreview::pageChanged() { mskPreviewPage->setText(QString::number(CurrentPage())); }

void TfmPreview::setBusy(bool busy)
{
    mskPreviewPage->setEnabled(!busy);
    const QCursor cursor = busy ? QCursor(Qt::WaitCursor) : QCursor();
    P_Titre->setCursor(cursor);
    ppViewer1->setCursor(cursor);
}

// Returns whether PrintReport succeeded. While `printing_` is set, closeEvent refuses to close and
// sets `cancelPrint_` instead, which the callback below reports as a stop.
bool TfmPreview::PrintTo(QPrinter& printer)
{
    printing_ = true;
    cancelPrint_ = false;
    setBusy(true);
    bool ok = false;
    {
        // The inner block destroys the progress window before this one may close. Step comes first
        // in the callback's condition, so a close request arriving during it already counts for
        // the same page.
        TPrintProgress progress(report_.pageCount(), this);
        // The progress's cancel abandons the print and keeps the preview; a close of the window
        // meanwhile abandons it and then closes.
        ok = PrintReport(report_, printer, [&](int done) { return progress.Step(done) && !cancelPrint_; });
    }
    // Must be cleared before close() below, or closeEvent would refuse again and the window would
    // stay open. Deletion on close is deferred by Qt, so the function can still return normally.
    printing_ = false;
    setBusy(false);
    if (cancelPrint_)
        close();
    return ok;
}

// A fresh printer takes the choices made in the dialog, leaving the one behind the preview
// unchanged.
void TfmPreview::spbPreviewPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(report_, printer);
    if (ChoosePrinter && ChoosePrinter(printer, this))
        PrintTo(printer);
}

// Enter in the page field jumps to the typed page and is consumed here. All other events go on as
// usual.
bool TfmPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mskPreviewPage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bool ok = false;
            const int page = mskPreviewPage->text().toInt(&ok);
            // An empty number leaves the viewer where it is.
            if (ok)
                goToPage(page);
            else
                pageChanged();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reached when the focused widget leaves a key unused; the page field, for one, keeps Left and
// Right for its own cursor. Up and Down go to the first and last page, not by one page. Keys not
// listed, such as Escape, keep QDialog's handling.
void TfmPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right: goToPage(CurrentPage() + 1); return;
    case Qt::Key_End:
    case Qt::Key_Down: goToPage(PageCount()); return;
    case Qt::Key_Home:
    case Qt::Key_Up: goToPage(1); return;
    case Qt::Key_PageUp:
    case Qt::Key_Left: goToPage(CurrentPage() - 1); return;
    default: QDialog::keyPressEvent(event);
    }
}

// During a print the window must survive, as PrintTo is still running in it. The request is
// remembered, and PrintTo closes the window once printing has stopped.
void TfmPreview::closeEvent(QCloseEvent* event)
{
    if (printing_) {
        cancelPrint_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// PrepareMail, when set, fills the form before it is shown. The form gets a pointer to this
// window's own report, not a copy.
void TfmPreview::bEmailClick()
{
    TfmInfoMail mail(this);
    if (PrepareMail)
        PrepareMail(mail);
    mail.ShowModal(1, MailReportPath(), &report_);
}

} // namespace norv::app
