/*
 * Lets the user tick two steps of a finished step acquisition and has the library build one
 * recording from them. btnValidateClick leaves that recording in the acquisition's ResultId. If
 * the user wants no further pair, the dialog closes and the caller has the recording to deal with;
 * otherwise storePair writes its row at once, exports it if configured, and the dialog stays open
 * for the next pair.
 */
#include "app/tools/multistep/savemultikv.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/newmesure.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/options.h"
#include "app/exports/kavtorexport.h"
#include "app/tools/multistep/stepwait.h"
#include "app/tools/multistep/xacqdyn.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

TfmSaveMultiKV::TfmSaveMultiKV(TfmXAcqDyn& acquisition, QWidget* parent) : QDialog(parent), acquisition_(acquisition)
{
    setObjectName("fmSaveMultiKV");
    setWindowTitle("Sélection ");
    const int n = acquisition.StepsPerFoot;
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setPlainText("1. Sélectionnez un couple \" pied gauche / pied droit \"\n2. Enregistrez la sélection\n"
                        "3. Recommencez si nécessaire");
    Memo1->setMaximumHeight(70);
    layout->addWidget(Memo1);
    auto* grid = new QGridLayout;
    P_PG = new QLabel("PIED GAUCHE", this);
    P_PG->setObjectName("P_PG");
    P_PD = new QLabel("PIED DROIT", this);
    P_PD->setObjectName("P_PD");
    grid->addWidget(P_PG, 0, 0, 1, n);
    grid->addWidget(P_PD, 2, 0, 1, n);
    // Boxes are numbered through both feet, left first, as in the acquisition's Rows. With n = 3,
    // k = 5 is the right foot's step 2, placed in grid row 3, column 1.
    for (int k = 1; k <= 2 * n; ++k) {
        auto* box = new QCheckBox(QString::number((k - 1) % n + 1), this);
        box->setObjectName("CheckBox" + QString::number(k));
        // Only the steps the window holds can be chosen.
        box->setEnabled(acquisition.Rows.Id(k) != 0);
        grid->addWidget(box, k <= n ? 1 : 3, (k - 1) % n);
        boxes_.push_back(box);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnValidate = new QPushButton("Enregistrer la sélection", this);
    btnValidate->setObjectName("btnValidate");
    btnValidate->setAutoDefault(false);
    BitBtn1 = new QPushButton("&Annuler", this);
    BitBtn1->setObjectName("BitBtn1");
    // Enter therefore cancels, and saving needs a deliberate click.
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnValidate);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    connect(btnValidate, &QPushButton::clicked, this, &TfmSaveMultiKV::btnValidateClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Abort); });
    ApplyFormStyle(this);
}

QCheckBox* TfmSaveMultiKV::Box(int n) const
{
    return n >= 1 && n <= int(boxes_.size()) ? boxes_[std::size_t(n - 1)] : nullptr;
}

void TfmSaveMultiKV::reject()
{
    // Closing the window is "&Annuler": a pair already stored here is not handed over again.
    done(Abort);
}

void TfmSaveMultiKV::btnValidateClick()
{
    std::vector<int> ticked;
    // Steps of a pair already saved are partially checked, so they do not count here. The numbers
    // are collected in rising order, so with one step of each foot the left one is passed to the
    // library first.
    for (int k = 1; k <= int(boxes_.size()); ++k)
        if (Box(k)->checkState() == Qt::Checked)
            ticked.push_back(k);
    if (ticked.size() != 2) {
        ui::messageBox(Msg(64864), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    const int recording =
        Library().ModifyStepDyn(4, acquisition_.Rows.Id(ticked[0]), acquisition_.Rows.Id(ticked[1]));
    // The dialog stays open with its ticks unchanged, so another pair can be tried.
    if (recording <= 0) {
        ui::messageBox(QStringLiteral("La mesure n'a pas pu être construite à partir de ces deux pas."),
                       QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Set before the question, because answering no closes the dialog with this recording as the
    // result and without a row written here.
    acquisition_.ResultId = recording;
    if (!Confirmed(QStringLiteral("Voulez-vous sauvegarder une autre mesure ?"))) {
        done(QDialog::Accepted);
        return;
    }
    for (int k : ticked) {
        QCheckBox* box = Box(k);
        box->setStyleSheet("color: green; font-weight: bold;");
        // The third state marks the step as used but leaves it selectable: the next click on it
        // goes from partially checked to checked.
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
    // A row that could not be written took its recording with it: nothing is left to hand over.
    if (!storePair(recording))
        acquisition_.ResultId = 0;
}

// Returns false only if there is no data module or the row could not be appended. The export has
// no influence on the result.
bool TfmSaveMultiKV::storePair(int recording)
{
    if (!F_Data)
        return false;
    QString error;
    const NewMesure row{recording, "D", acquisition_.NoteMemo()->toPlainText(), CurrentUser()};
    const int pk = AppendMesureRow(F_Data->tMes, row, error);
    if (pk == 0) {
        ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    // Without this file in the application folder there is nothing to export, and the pair already
    // counts as stored.
    if (!QFileInfo::exists(FileInFolder(AppDir, "exportcfg.xml")))
        return true;
    // The pair just stored is the one exported, under its own row's time.
    TMesures pair(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Reads the time from the table's current row, so it relies on the row just appended still
    // being the current one.
    SetExportedDynamic(pair, 1, recording, F_Data->tMes.asString("Heure"));
    PumpEvents(1000);
    {
        // The inner block destroys the exporter before the pending events are handled.
        TKavtorExport exporter(pair, KavtorRecordFrom(*F_Data));
        exporter.ExportDynamic();
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace norv::app
