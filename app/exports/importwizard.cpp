/*
 * Asks for one exchange file and runs ExamImport on it from within the click handler. While it
 * runs, the progress callback moves the bar and pumps events, so the cancel button can reach
 * reject(). There running_ decides whether the dialog closes or only stop_ is set, which the next
 * progress call reports to the import as false.
 */
#include "app/exports/importwizard.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/widgets/filedial.h"
#include "app/dialogs/options.h"
#include "app/exports/examimport.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

// Keeps a reference to `data`, which must outlive the dialog.
TfmImport::TfmImport(TF_Data& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setObjectName("fmImport");
    setWindowTitle("Assistant pour l'importation");
    resize(520, 160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Fichier d'échange à importer :"));
    auto* row = new QHBoxLayout;
    SrceFile = new QLineEdit(this);
    SrceFile->setObjectName("SrceFile");
    row->addWidget(SrceFile);
    B_Load = new QPushButton("...", this);
    B_Load->setObjectName("B_Load");
    row->addWidget(B_Load);
    layout->addLayout(row);
    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    layout->addWidget(pb);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    B_Start = new QPushButton("&Importer", this);
    B_Start->setObjectName("B_Start");
    B_Close = new QPushButton("&Annuler", this);
    B_Close->setObjectName("B_Close");
    buttons->addWidget(B_Start);
    buttons->addWidget(B_Close);
    layout->addLayout(buttons);
    connect(B_Load, &QPushButton::clicked, this, &TfmImport::B_LoadClick);
    connect(SrceFile, &QLineEdit::returnPressed, this, &TfmImport::B_LoadClick);
    connect(B_Start, &QPushButton::clicked, this, &TfmImport::B_StartClick);
    connect(B_Close, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormStyle(this);
}

// Escape and the window's close button come here too. Closing during an import would end the
// dialog under the running call, so only the stop is recorded.
void TfmImport::reject()
{
    if (running_)
        stop_ = true; // the import undoes itself
    else
        QDialog::reject();
}

void TfmImport::B_LoadClick()
{
    TFileDial dialog(TFileDial::Mode::Open, "Ouvrir");
    dialog.DefaultExt = "NRV";
    dialog.Filter = Msg(64730);
    dialog.InitialDir = MyDocsDir;
    const QString file = dialog.Execute();
    if (!file.isEmpty())
        SrceFile->setText(file);
}

// Does nothing unless the path is an existing file ending in .nrv, in upper or lower case.
void TfmImport::B_StartClick()
{
    const QString file = SrceFile->text().trimmed();
    const QFileInfo info(file);
    if (!info.isFile() || info.suffix().toUpper() != "NRV")
        return;
    // Events are processed during the import, and a second click would start another.
    B_Start->setEnabled(false);
    ExamImport import(data_.DB);
    import.User = CurrentUserKey();
    // Extraction, then the examinations; the bar follows whichever runs.
    import.Progress = [this](qint64 done, qint64 total) {
        pb->setRange(0, 1000);
        // 1 of 4 done gives 250; the qMax covers a total of 0.
        pb->setValue(int(1000 * done / qMax<qint64>(total, 1)));
        QCoreApplication::processEvents();
        return !stop_;
    };
    // Must be set before Import, whose callbacks can already deliver a cancel.
    running_ = true;
    stop_ = false;
    import.Import(file, false);
    running_ = false;
    accept();
}

} // namespace norv::app
