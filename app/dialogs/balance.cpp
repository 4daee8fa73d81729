/*
 * Shows the live load share of each foot as gauges, a chart and small tables, and prints them. The
 * acquisition thread publishes readings; a timer in this window calls Sample(), which passes each
 * new one to History, and showHistory() redraws from there. RunBalanceLoop and StopBalanceLoop
 * start and stop the thread's polling and the timer as a pair, so the timer's state alone tells
 * whether the window is sampling. Pausing keeps the history; only ResetBalance clears it. The
 * report takes its figures from the tables and from History.
 */
#include "app/dialogs/balance.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/dialogs/acqcgpodo.h"
#include "app/dialogs/surface3d.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/balancereport.h"
#include "app/reports/print.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace norv::app {

namespace {

constexpr int kSampleInterval = 20; // the thread's reading interval asked at creation
// Centres of the left and right bars: with the half width, the left one spans -11.5 to -8.5 and
// the right one 7.5 to 10.5.
constexpr double kBarX[2] = {-10, 9};
constexpr double kBarHalfWidth = 1.5;

QColor fromWindows(unsigned c) { return FromWindowsColour(c); }

// Text of the value column; a missing table or item gives an empty string.
QString cell(const QTableWidget* grid, int row)
{
    const QTableWidgetItem* item = grid ? grid->item(row, 1) : nullptr;
    return item ? item->text() : QString();
}

QProgressBar* gauge(const char* name, unsigned colour)
{
    auto* g = new QProgressBar;
    g->setObjectName(name);
    g->setOrientation(Qt::Vertical);
    g->setRange(0, 100);
    g->setValue(0);
    g->setTextVisible(true);
    // Qt replaces %v with the value and leaves the lone percent sign: 55 shows as "55 %".
    g->setFormat(QStringLiteral("%v %"));
    g->setMinimumWidth(60);
    g->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: 1px solid #808080; }"
                                    "QProgressBar::chunk { background: %2; }")
                         .arg(fromWindows(15132390).name(), fromWindows(colour).name()));
    return g;
}

QTableWidget* grid(const char* name)
{
    auto* t = new QTableWidget(3, 2);
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    // This row order is relied on by showSide() and ReportFacts(), which address the rows by
    // number.
    const int captions[] = {65005, 65006, 65004}; // Max, Moy, Min
    for (int r = 0; r < 3; ++r) {
        t->setItem(r, 0, new QTableWidgetItem(Msg(captions[r])));
        t->setItem(r, 1, new QTableWidgetItem);
    }
    // The columns of 90 and 88 and the three rows of 26 each leave 4 pixels over for the frame.
    t->setFixedSize(182, 3 * 26 + 4);
    for (int r = 0; r < 3; ++r)
        t->setRowHeight(r, 26);
    t->setColumnWidth(0, 90);
    t->setColumnWidth(1, 88);
    return t;
}

// A side without readings gets blank cells, so a reset table shows no figures.
void showSide(QTableWidget* t, const BalanceSide& s)
{
    const std::optional<int> mean = s.Mean();
    t->item(0, 1)->setText(s.Empty() ? QString() : QString::number(s.max));
    t->item(1, 1)->setText(mean ? QString::number(*mean) : QString());
    t->item(2, 1)->setText(s.Empty() ? QString() : QString::number(s.min));
}

} // namespace

TfmBalance::TfmBalance(TAcqCgPodo& acquisition, QWidget* parent) : QDialog(parent), acquisition_(acquisition)
{
    setObjectName("fmBalance");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(1024, 768);
    acquisition_.SetInterval(kSampleInterval);

    auto* title = new QWidget;
    title->setObjectName("Panel1");
    title->setProperty("Tag", 50);
    title->setFixedHeight(66);
    auto* bar = new QHBoxLayout(title);
    // Takes the member pointer by reference, so creating the button also fills the field.
    const auto button = [&](QToolButton*& b, const char* name, const QString& caption) {
        b = new QToolButton;
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(caption);
        b->setMinimumWidth(90);
        bar->addWidget(b);
    };
    button(btStart, "btStart", QStringLiteral("Commencer"));
    button(btPause, "btPause", QStringLiteral("Pause"));
    button(btRAZ, "btRAZ", QStringLiteral("RAZ"));
    bar->addStretch();
    button(btPrint, "btPrint", QStringLiteral("Imprimer"));
    btPause->setCheckable(true);
    // Only Start is usable at first. Start enables Pause, and Pause enables reset and print while
    // it is held down.
    for (QToolButton* b : {btPause, btRAZ, btPrint})
        b->setEnabled(false);
    connect(btStart, &QToolButton::clicked, this, &TfmBalance::btStartClick);
    connect(btPause, &QToolButton::clicked, this, &TfmBalance::btPauseClick);
    connect(btRAZ, &QToolButton::clicked, this, &TfmBalance::btRAZClick);
    connect(btPrint, &QToolButton::clicked, this, &TfmBalance::btPrintClick);

    // The chart: one bar per foot from its lowest to its highest share.
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("\nPoussée"));
    chart->legend()->hide();
    auto* x = new QValueAxis;
    x->setRange(-15, 15);
    x->setVisible(false);
    auto* y = new QValueAxis;
    // Shares end at 100, so the range to 120 leaves free space above a full bar.
    y->setRange(0, 120);
    y->setTitleText(QStringLiteral("%"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const unsigned colours[2] = {kGaugeLeftColour, kGaugeRightColour};
    for (int k = 0; k < 2; ++k) {
        // The two lines are the top and bottom edges of one bar. They belong to the dialog, and
        // later updates change only their points.
        barTop_[k] = new QLineSeries(this);
        barBottom_[k] = new QLineSeries(this);
        bar_[k] = new QAreaSeries(barTop_[k], barBottom_[k]);
        bar_[k]->setName(k == 0 ? QStringLiteral("serieG") : QStringLiteral("serieD"));
        bar_[k]->setColor(fromWindows(colours[k]));
        bar_[k]->setBorderColor(fromWindows(colours[k]).darker(130));
        chart->addSeries(bar_[k]);
        // Axes can be attached only once the chart holds both the series and the axes, hence the
        // order.
        bar_[k]->attachAxis(x);
        bar_[k]->attachAxis(y);
    }
    chP = new QChartView(chart);
    chP->setObjectName("chP");
    chP->setRenderHint(QPainter::Antialiasing);

    GaugeG = gauge("GaugeG", kGaugeLeftColour);
    GaugeD = gauge("GaugeD", kGaugeRightColour);
    const auto gaugeColumn = [](const QString& caption, QProgressBar* g) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption);
        label->setProperty("Tag", 60);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        column->addWidget(g, 1, Qt::AlignHCenter);
        return column;
    };
    auto* middle = new QHBoxLayout;
    middle->addLayout(gaugeColumn(QStringLiteral("Pied gauche"), GaugeG));
    middle->addWidget(chP, 1);
    middle->addLayout(gaugeColumn(QStringLiteral("Pied droit"), GaugeD));

    sgResG = grid("sgResG");
    sgResD = grid("sgResD");
    auto* bottom = new QWidget;
    bottom->setObjectName("Panel3");
    auto* tables = new QHBoxLayout(bottom);
    tables->addStretch();
    tables->addWidget(sgResG);
    tables->addSpacing(120);
    tables->addWidget(sgResD);
    tables->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addLayout(middle, 1);
    layout->addWidget(bottom);

    loop_ = new QTimer(this);
    // Ticking every 10 ms against a reading interval of 20 ms picks up a new reading soon after it
    // appears; Sample() drops the ticks that find nothing new.
    loop_->setInterval(kSampleInterval / 2);
    connect(loop_, &QTimer::timeout, this, &TfmBalance::Sample);
    ApplyFormStyle(this);
    fmBalance = this;
}

TfmBalance::~TfmBalance()
{
    // The acquisition object is only referenced here and can outlive the window, so its polling
    // has to be ended explicitly.
    StopBalanceLoop();
    // Cleared only if it still points here, so a window created later keeps its registration.
    if (fmBalance == this)
        fmBalance = nullptr;
}

bool TfmBalance::Running() const { return loop_->isActive(); }

void TfmBalance::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Start stays disabled once it has been pressed, so showing the window again after that keeps
    // the collected figures.
    if (!Running() && btStart->isEnabled())
        ResetBalance();
}

// Empties the history first and then redraws the tables from it, which blanks them; the gauges and
// bars are cleared directly.
void TfmBalance::ResetBalance()
{
    GaugeG->setValue(0);
    GaugeD->setValue(0);
    History.Clear();
    for (int k = 0; k < 2; ++k) {
        barTop_[k]->clear();
        barBottom_[k]->clear();
    }
    showSide(sgResG, History.left);
    showSide(sgResD, History.right);
}

void TfmBalance::btStartClick()
{
    // Sampling begins only after the operator has closed this message.
    ui::messageBox(Msg(64826), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Information);
    btStart->setEnabled(false);
    btPause->setEnabled(true);
    RunBalanceLoop();
}

void TfmBalance::RunBalanceLoop()
{
    // A second start while running would ask the library for another continuous acquisition.
    if (Running())
        return;
    // A reading from before this period is not the patient's stance now.
    lastSequence_ = acquisition_.Latest().sequence;
    acquisition_.StartPolling();
    loop_->start();
}

void TfmBalance::StopBalanceLoop()
{
    // Pausing and then closing calls this twice; the second call finds the timer stopped and
    // leaves the acquisition alone.
    if (!loop_ || !Running())
        return;
    loop_->stop();
    // May block briefly, since StopPolling waits for a read in progress to finish.
    acquisition_.StopPolling();
}

void TfmBalance::Sample()
{
    const TAcqCgPodo::Reading r = acquisition_.Latest();
    // An unchanged sequence means the same reading as last time; counting it again would distort
    // the mean.
    if (r.sequence == lastSequence_)
        return;
    lastSequence_ = r.sequence;
    // When the history does not take the pair, the display stays as it is.
    if (!History.Add(r.leftPct, r.rightPct))
        return;
    showHistory();
}

void TfmBalance::showHistory()
{
    GaugeG->setValue(History.left.last);
    GaugeD->setValue(History.right.last);
    showSide(sgResG, History.left);
    showSide(sgResD, History.right);
    const BalanceSide* sides[2] = {&History.left, &History.right};
    for (int k = 0; k < 2; ++k) {
        // With a minimum of 41 and a maximum of 62, the left bar becomes the rectangle from x
        // -11.5 to -8.5 and y 41 to 62.
        const double x0 = kBarX[k] - kBarHalfWidth, x1 = kBarX[k] + kBarHalfWidth;
        barTop_[k]->replace(QList<QPointF>{{x0, double(sides[k]->max)}, {x1, double(sides[k]->max)}});
        barBottom_[k]->replace(QList<QPointF>{{x0, double(sides[k]->min)}, {x1, double(sides[k]->min)}});
    }
}

void TfmBalance::btPauseClick()
{
    // The button is checkable, so Qt has already flipped its state when this runs.
    const bool paused = btPause->isChecked();
    btPrint->setEnabled(paused);
    btRAZ->setEnabled(paused);
    const QString caption = paused ? QStringLiteral("Animer") : QStringLiteral("Pause");
    btPause->setText(caption);
    btPause->setToolTip(caption);
    // Resuming does not reset anything: new readings add to the minimum, maximum and mean gathered
    // before the pause.
    if (paused)
        StopBalanceLoop();
    else
        RunBalanceLoop();
}

// Reachable by button only while paused, so no sample refills the history right after it is
// cleared.
void TfmBalance::btRAZClick() { ResetBalance(); }

void TfmBalance::btPrintClick()
{
    const WaitCursor wait;
    // Disabled while the report is made, so a second click cannot start another one.
    btPrint->setEnabled(false);
    PrintToolReport(QStringLiteral("ppBalance"), [this](Report& report) {
        FillBalance(report, ReportFacts(F_Print->CurrentHeader()));
    });
    btPrint->setEnabled(true);
}

QImage TfmBalance::ChartPicture() const
{
    // White on paper, whatever the screen's colours.
    QChart* chart = chP->chart();
    const QBrush screen = chart->backgroundBrush();
    chart->setBackgroundBrush(Qt::white);
    // grab() renders the widget at once, so the white background is in the picture and the
    // screen's brush can be put back straight after.
    const QImage picture = chP->grab().toImage();
    chart->setBackgroundBrush(screen);
    return picture;
}

void TfmBalance::closeEvent(QCloseEvent* event)
{
    // Sampling ends before the window goes; closing always yields Accepted, the same as reject()
    // below.
    StopBalanceLoop();
    done(QDialog::Accepted);
    event->accept();
}

// Escape arrives here rather than in closeEvent, so it must stop the loop as well.
void TfmBalance::reject()
{
    StopBalanceLoop();
    done(QDialog::Accepted);
}

// The extremes and means are copied as displayed, so a blank cell stays blank on paper; the last
// shares and the point count come from History.
BalanceFacts TfmBalance::ReportFacts(const HeaderFacts& header) const
{
    BalanceFacts f;
    f.header = header;
    f.maxG = cell(sgResG, 0);
    f.moyG = cell(sgResG, 1);
    f.minG = cell(sgResG, 2);
    f.maxD = cell(sgResD, 0);
    f.moyD = cell(sgResD, 1);
    f.minD = cell(sgResD, 2);
    f.chart = ChartPicture();
    f.colourG = FromWindowsColour(kGaugeLeftColour);
    f.colourD = FromWindowsColour(kGaugeRightColour);
    f.points = History.left.count;
    f.lastG = History.left.last;
    f.lastD = History.right.last;
    return f;
}

} // namespace norv::app
