/*
 * Drives the window shown around a library acquisition. One dialog serves two modes: prepare()
 * lays it out as a prompt with buttons, ShowInit() as a moving bar without them. Ok and Cancel
 * pass the operator's choice to the library, hide the window and set the dialog result. For a
 * coupled recording, Ok first weighs the patient and leaves the outcome in WeightWarning and
 * MeasuredWeight.
 */
#include "app/dialogs/acqprompt.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "app/dialogs/typeform.h"
#include "app/core/theme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::app {

namespace {
// At one step per 100 ms the bar fills in 1.5 s, and the next tick empties it.
constexpr int kProgressSteps = 15;
constexpr float kNobodyKg = 5.0f;

// Keeps the window's messages going for `ms`.
void pumpFor(int ms)
{
    // processEvents may return early when the queue is empty, hence the loop; the time passed is
    // kept to at least 1 ms.
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(1, deadline.remainingTime())));
}
} // namespace

bool WeightWarningFor(const QString& poids, int delta, float measured)
{
    float weight = 0.0f;
    try {
        weight = TextToFloat(poids.trimmed());
    } catch (const ConvertError&) {
        return false;
    }
    // The recorded weight loses its decimals before the tolerance is taken off: "72,6" with a
    // delta of 5 gives 67, so a reading of 66.5 warns and 67.0 does not.
    const int d = int(weight) - delta;
    return float(d) > measured && measured > kNobodyKg;
}

TfmMsgBox::TfmMsgBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("fmMsgBox");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Image1 = new QLabel;
    Image1->setObjectName("Image1");
    Label1 = new QLabel;
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    top->addWidget(Image1);
    top->addWidget(Label1, 1);
    layout->addLayout(top);
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    P_Cond = new QWidget;
    P_Cond->setObjectName("P_Cond");
    auto* condLayout = new QVBoxLayout(P_Cond);
    condLayout->setContentsMargins(0, 0, 0, 0);
    gbCond = new QGroupBox("Choisissez les conditions d'acquisition :");
    gbCond->setObjectName("gbCond");
    cbCond = new QComboBox;
    cbCond->setObjectName("cbCond");
    (new QVBoxLayout(gbCond))->addWidget(cbCond);
    condLayout->addWidget(gbCond);
    layout->addWidget(P_Cond);
    auto* buttons = new QHBoxLayout;
    B_OK = new QPushButton("&Ok");
    B_OK->setObjectName("B_OK");
    B_OK->setDefault(true);
    B_Cancel = new QPushButton("&Annuler");
    B_Cancel->setObjectName("B_Cancel");
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    layout->addLayout(buttons);
    TimerProgress = new QTimer(this);
    TimerProgress->setObjectName("TimerProgress");
    TimerProgress->setInterval(100);
    connect(TimerProgress, &QTimer::timeout, this, &TfmMsgBox::TimerProgressTimer);
    connect(B_OK, &QPushButton::clicked, this, &TfmMsgBox::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TfmMsgBox::B_CancelClick);
    ApplyFormStyle(this);
}

// Shared by both prompt forms. It undoes what ShowInit hid, and the choice of conditions appears
// only together with the Cancel button.
void TfmMsgBox::prepare(const QString& title, const QString& text, bool showCancel)
{
    setWindowTitle(title);
    Label1->setText(text);
    ProgressBar->hide();
    B_OK->show();
    B_Cancel->setVisible(showCancel);
    P_Cond->setVisible(showCancel);
    adjustSize();
}

int TfmMsgBox::ShowModal(const QString& title, const QString& text, const QString&, bool showCancel)
{
    prepare(title, text, showCancel);
    // exec() returns the result that B_OKClick or B_CancelClick has set.
    return exec();
}

// Returns at once; the operator's answer arrives later through the button handlers.
void TfmMsgBox::ShowNormal(const QString& title, const QString& text, const QString&, bool showCancel)
{
    prepare(title, text, showCancel);
    show();
    raise();
}

void TfmMsgBox::ShowInit(const QString& title, const QString& text)
{
    ProgressBar->setRange(0, kProgressSteps);
    ProgressBar->setValue(0);
    // The counter and the bar restart together, since the timer copies one into the other.
    ProgressStep = 0;
    ProgressBar->show();
    B_OK->hide();
    B_Cancel->hide();
    P_Cond->hide();
    setWindowTitle(title);
    Label1->setText(text);
    TimerProgress->start();
    show();
}

void TfmMsgBox::TimerProgressTimer()
{
    // The bar shows 0 to 15; the count of 16 wraps to 0.
    if (++ProgressStep > kProgressSteps)
        ProgressStep = 0;
    ProgressBar->setValue(ProgressStep);
}

void TfmMsgBox::CloseInit()
{
    TimerProgress->stop();
    // The full bar is kept on screen for 100 ms, with events still running so it gets painted,
    // before the window goes.
    ProgressBar->setValue(kProgressSteps);
    pumpFor(100);
    hide();
}

// Sets WeightWarning only when the second reading succeeds and a data module exists; otherwise the
// 0 set by B_OKClick stands.
void TfmMsgBox::weigh()
{
    LibraryApi& lib = Library();
    float x = 0, y = 0;
    lib.StartAcquiCG();
    // The result of this first reading is ignored; the one taken 200 ms later overwrites
    // MeasuredWeight and is the one judged.
    lib.ReadCG(x, y, MeasuredWeight);
    pumpFor(200);
    const int r = lib.ReadCG(x, y, MeasuredWeight);
    lib.StopAcquiCG();
    if (r == 1 && F_Data)
        WeightWarning = WeightWarningFor(F_Data->tPat.asString("POIDS"), AppSettings().integer("DeltaPoids"),
                                         MeasuredWeight);
}

void TfmMsgBox::B_OKClick()
{
    // Cleared on each Ok, so a warning from an earlier recording does not carry over.
    WeightWarning = 0;
    // The weighing only notes a warning for the drift log: it never holds the validation back.
    if (fmType && fmType->Kind == 4 && EditionState == kVariantPosturo)
        weigh();
    // Comes after weigh(), which starts and stops its own acquisition on the same library.
    Library().Validate();
    hide();
    setResult(QDialog::Accepted);
    // Only a modal prompt has an exec() to end; one opened with ShowNormal is just hidden with its
    // result set.
    if (isModal())
        accept();
}

// Mirrors B_OKClick without the weighing: the library is told first, then the window closes as
// rejected.
void TfmMsgBox::B_CancelClick()
{
    Library().Cancel();
    hide();
    setResult(QDialog::Rejected);
    if (isModal())
        reject();
}

} // namespace norv::app
