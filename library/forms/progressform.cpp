/*
 * Shows how far a run has come and signals its end through the shared gCancel flag. The run's
 * counters arrive in atomic fields, and each timer tick reads them, updates the text and bar, and
 * raises gCancel once the expected amount is reached. Both buttons raise the same flag, and
 * Cancelled tells an aborted run from one that ended normally. Runs can also drive the display
 * directly through SetBar, SetPosition and SetLabel.
 */
#include "progressform.h"

#include "library/base/datamodule.h"
#include "library/base/globals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::lib {

TfmProgress::TfmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(Tr(QStringLiteral("Progression")));
    setCursor(Qt::WaitCursor);
    labNbImg = new QLabel(Tr(QStringLiteral("Numéro d'image :")), this);
    NbImg = new QLabel(this);
    Progress = new QProgressBar(this);
    Progress->setTextVisible(false);
    Panel1 = new QWidget(this);
    btnCancel = new QPushButton(Tr(QStringLiteral("&Annuler")), Panel1);
    btnStop = new QPushButton(Tr(QStringLiteral("&Terminer")), Panel1);
    TimerCouplag = new QTimer(this);

    auto* count = new QHBoxLayout;
    count->addWidget(labNbImg);
    count->addWidget(NbImg, 1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnStop);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(count);
    column->addWidget(Progress);
    column->addWidget(Panel1);

    // The end button exists only where a run may end before its count: posturology mode.
    btnStop->setVisible(gPosturoMode != 0);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(TimerCouplag, &QTimer::timeout, this, [this] { TimerCouplagTimer(); });
}

TfmProgress::~TfmProgress() = default;

void TfmProgress::btnCancelClick()
{
    gCancel = 1;
    // gCancel alone only says stop; this value marks the run as aborted, where btnStopClick stores
    // 0.
    Cancelled = 1;
}

void TfmProgress::btnStopClick()
{
    gCancel = 1;
    Cancelled = 0;
}

void TfmProgress::TimerCouplagTimer()
{
    const int expected = Expected;
    // With 100 expected, a serial platform at 5 Hz has to deliver 200 samples before the run ends.
    const int e = SerialPlatform && Frequency == 5 ? 2 * expected : expected;
    const int samples = SampleCount;
    const QString count = QStringLiteral("%1 / %2");
    // Posturology mode counts samples alone; the image count plays no part in its display or its
    // end.
    if (gPosturoMode) {
        SetPosition(samples, count.arg(samples).arg(expected));
        if (samples >= e) {
            TimerCouplag->stop();
            gCancel = 1;
        }
        return;
    }
    const int images = ImageCount;
    // Refreshes the display only at multiples of ten. At 0 the text is written but the bar is left
    // alone.
    if (images % 10 == 0) {
        NbImg->setText(count.arg(images).arg(expected));
        if (images > 0)
            Progress->setValue(std::clamp(images, Progress->minimum(), Progress->maximum()));
    }
    // Both counts must be complete, so whichever of images or samples is slower decides when the
    // run ends.
    if (images >= expected && samples >= e) {
        TimerCouplag->stop();
        // Cancelled is left untouched, so reaching the count does not mark the run as aborted.
        gCancel = 1;
    }
}

void TfmProgress::SetBar(int maximum, int position, const QString& count)
{
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, hence the minimum of 1. The
    // range is set before the position, which is clamped to it.
    Progress->setRange(0, std::max(maximum, 1));
    SetPosition(position, count);
}

void TfmProgress::SetPosition(int position, const QString& count)
{
    // QProgressBar ignores values outside its range, so an overshoot is clamped to show a full
    // bar.
    Progress->setValue(std::clamp(position, Progress->minimum(), Progress->maximum()));
    NbImg->setText(count);
}

void TfmProgress::SetLabel(const QString& text) { labNbImg->setText(text); }

void TfmProgress::ShowAtTop()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The size must be settled before width() is used for centring: a 400 wide window on a 1920
    // wide area starts 760 from its left edge.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top());
    }
    show();
}

void TfmProgress::HideForm() { hide(); }

} // namespace norv::lib
