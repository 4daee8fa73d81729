/*
 * Runs two modal windows on a live source: one scrolls the deviations from a reference point
 * through two strip charts, the other draws the path of the centre of pressure with an optional
 * limit rectangle. In both, the start button starts the source and a timer, and each tick of Step
 * takes one reading unless paused. The global cancel and pause flags steer the ticks, so they are
 * cleared or set around a run. Every way out goes through StopRun, which stops the source once per
 * run, and closing also notifies the host.
 */
#include "livewindows.h"

#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/base/settings.h"
#include "library/engine/draw/palette.h"
#include "library/link/pump.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace norv::posturo {

namespace {

// Shared by both windows. Readings run inside the timer's slot, on the interface thread, so one
// that takes longer than this sets the real pace.
constexpr int kLiveIntervalMs = 10;

QColor TableColour(int index, QColor fallback)
{
    return engine::gPalette ? QColor(engine::gPalette->Rgb(index)) : fallback;
}

} // namespace

void PlayAlarm() { QApplication::beep(); }

void ShowPositionPrompt()
{
    ui::messageBox(lib::Tr(QStringLiteral("Positionnez le patient en appui bi-podal !")), QStringLiteral("NorvBox"),
                   ui::Buttons::Ok, ui::Icon::Information);
}

// A strip chart: the curve, its axis from -p/2 to p/2, red limit lines at +high and -low, dragged
// with the mouse in whole units of the chart.
class StripChart : public QWidget {
public:
    // The limits are references to the window's own fields: a drag here changes what the alarm
    // test in Step reads, and the fields must outlive the chart's use.
    StripChart(const QString& title, float& high, float& low, QWidget* parent)
        : QWidget(parent), title_(title), high_(high), low_(low)
    {
        setCursor(Qt::CrossCursor);
        setMinimumHeight(120);
    }
    // Oldest value first, newest last. The length is set by SetNbImages and stays the same while
    // values scroll through.
    std::vector<double> values;
    double minimum = -2, maximum = 2, step = 0.5;
    QColor background = Qt::white;

    // Inverse of yOf in paintEvent, so the two must change together. On a chart 200 high from -2
    // to 2, y 50 gives 2 - 4 * 50 / 200 = 1.
    double ValueAt(int y) const
    {
        const double h = std::max(height(), 1);
        return maximum - (maximum - minimum) * y / h;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), background);
        const double h = std::max(height(), 1), w = std::max(width(), 1);
        const auto yOf = [&](double v) { return (maximum - v) / (maximum - minimum) * h; };
        p.setPen(Qt::black);
        p.drawText(4, 14, title_);
        // The small margin keeps the top label: repeated additions of 0.1 can end slightly above
        // the maximum.
        for (double v = minimum; v <= maximum + 1e-9; v += step)
            p.drawText(2, int(yOf(v)) + 4, QString::number(v, 'f', step < 0.5 ? 1 : 1));
        p.setPen(QPen(QColor(0, 0, 128), 1));
        // With 5 values on a width of 400, index 0 lies at x 400 and index 4 at x 0, so the newest
        // value is at the left edge. The max() calls guard the division when there are fewer than
        // two values.
        const int n = int(values.size());
        for (int i = 1; i < n; ++i) // the bottom axis runs right to left
            p.drawLine(QPointF(w - (i - 1) * w / std::max(n - 1, 1), yOf(values[std::size_t(i - 1)])),
                       QPointF(w - i * w / std::max(n - 1, 1), yOf(values[std::size_t(i)])));
        p.setPen(Qt::red);
        // A limit of 0 is off and gets no line. The lower one is stored as a positive size, hence
        // the sign change when it is drawn.
        if (high_ != 0)
            p.drawLine(QPointF(0, yOf(high_)), QPointF(w, yOf(high_)));
        if (low_ != 0)
            p.drawLine(QPointF(0, yOf(-low_)), QPointF(w, yOf(-low_)));
        p.setPen(Qt::gray);
        p.drawLine(QPointF(0, yOf(0)), QPointF(w, yOf(0)));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Rounding gives the mouse half a unit of play around a line: 1.6 takes hold of a limit of
        // 2. When both limits are 0, a press on the zero line holds both, and the direction of the
        // drag then decides which one is pulled out.
        const double v = std::round(ValueAt(int(e->position().y())));
        holdHigh_ = v == high_;
        holdLow_ = v == -low_;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const double v = std::round(ValueAt(int(e->position().y())));
        // The value must stay on its own side of zero and inside the axis, so a drag never turns a
        // limit to 0. On an axis up to 1.5 the highest limit that can be reached is 1.
        if (holdHigh_ && v > 0 && v <= maximum)
            high_ = float(v);
        else if (holdLow_ && v < 0 && v >= minimum)
            low_ = float(-v);
        else
            return;
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override { holdHigh_ = holdLow_ = false; }

private:
    QString title_;
    float& high_;
    float& low_;
    bool holdHigh_ = false, holdLow_ = false;
};

// Takes ownership of the source but does not start it; that waits for the start button. The title
// bar has no close button, so leaving goes through the dialog's own means and ends in done().
TfmElectro::TfmElectro(std::unique_ptr<LiveSource> source, QWidget* parent)
    : QDialog(parent), source_(std::move(source))
{
    setWindowTitle(QStringLiteral("Electro-Stabilogramme"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* panControl = new QWidget(this);
    auto* left = new QVBoxLayout(panControl);
    BTStart = new QPushButton(QStringLiteral("&Commencer"), panControl);
    btPause = new QPushButton(QStringLiteral("&Pause"), panControl);
    btRAZ = new QPushButton(QStringLiteral("&RAZ"), panControl);
    btClose = new QPushButton(QStringLiteral("&Quitter"), panControl);
    btClose->setDefault(true);
    cbSound = new QCheckBox(QStringLiteral("Alarme sonore"), panControl);
    auto* alarm = new QPushButton(QStringLiteral("Alarme visuelle"), panControl);
    UpDownAnt = new QSpinBox(panControl);
    UpDownAnt->setRange(1, 50);
    UpDownAnt->setSingleStep(2);
    UpDownAnt->setValue(4);
    UpDownAnt->setSuffix(QStringLiteral(" cm"));
    UpDownAvgFact = new QSpinBox(panControl);
    UpDownAvgFact->setRange(1, 40);
    UpDownAvgFact->setSingleStep(2);
    UpDownAvgFact->setValue(20);
    for (QWidget* w : {static_cast<QWidget*>(BTStart), static_cast<QWidget*>(btPause),
                       static_cast<QWidget*>(btRAZ), static_cast<QWidget*>(btClose),
                       static_cast<QWidget*>(cbSound), static_cast<QWidget*>(alarm)})
        left->addWidget(w);
    left->addWidget(new QLabel(QStringLiteral("Echelle"), panControl));
    left->addWidget(UpDownAnt);
    left->addWidget(new QLabel(QStringLiteral("Vitesse"), panControl));
    left->addWidget(UpDownAvgFact);
    left->addStretch();
    chAnt = new StripChart(QStringLiteral("DEVIATION ANTERO-POSTERO"), AntHigh, AntLow, this);
    chLat = new StripChart(QStringLiteral("DEVIATION LATERO-LATERALE"), LatHigh, LatLow, this);
    auto* charts = new QVBoxLayout;
    charts->addWidget(chAnt, 1);
    charts->addWidget(chLat, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panControl);
    layout->addLayout(charts, 1);
    const QColor chartColour = TableColour(engine::kColEditBack, Qt::white);
    chAnt->background = chLat->background = chartColour;

    connect(BTStart, &QPushButton::clicked, this, [this] { BTStartClick(); });
    connect(btPause, &QPushButton::clicked, this, [this] { btPauseClick(); });
    connect(btRAZ, &QPushButton::clicked, this, [this] { btRAZClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { btCloseClick(); });
    connect(alarm, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(AlarmColour, this);
        // A cancelled colour dialog returns an invalid colour, and the old alarm colour stays.
        if (c.isValid())
            AlarmColour = c;
    });
    // The scale takes the position before the step, as the up-down reported it.
    connect(UpDownAnt, &QSpinBox::valueChanged, this, [this](int) {
        for (StripChart* c : {chAnt, chLat})
            AxisRange(UpDownAnt->value(), &c->minimum, &c->maximum, &c->step), c->update();
    });
    // The spin box got its value before the handler was connected, so the first scale has to be
    // set by hand: 4 gives -2 to 2 with labels every 0.5.
    AxisRange(UpDownAnt->value(), &chAnt->minimum, &chAnt->maximum, &chAnt->step);
    AxisRange(UpDownAnt->value(), &chLat->minimum, &chLat->maximum, &chLat->step);
    Timer.setInterval(kLiveIntervalMs);
    connect(&Timer, &QTimer::timeout, this, [this] { Step(); });
}

// Covers a window destroyed without done(): the source must be stopped while source_ still exists.
TfmElectro::~TfmElectro() { StopRun(); }

void TfmElectro::SetNbImages(int points)
{
    // Clamped before narrowing, as 70000 would otherwise wrap to 4464. With 0 points the charts
    // stay empty and Step's push ignores new values.
    PointCount = std::uint16_t(std::clamp(points, 0, 0xFFFF));
    chAnt->values.assign(PointCount, 0.0);
    chLat->values.assign(PointCount, 0.0);
}

const std::vector<double>& TfmElectro::AntValues() const { return chAnt->values; }
const std::vector<double>& TfmElectro::LatValues() const { return chLat->values; }

void TfmElectro::BTStartClick()
{
    if (running_)
        return;
    BTStart->setEnabled(false);
    ShowPositionPrompt();
    if (!source_ || !source_->Start())
        return; // the window stays open without a loop
    // Step overwrites the global scan count on each reading, and StopRun puts this value back. It
    // must be saved before running_ is set, because from then on StopRun restores it.
    savedScans_ = lib::gSettings.nbScan;
    // The patient settles on the plate before the reference is read; closing meanwhile ends it all.
    running_ = true;
    link::PumpMessages(SettleMs);
    if (!running_)
        return;
    // This reading becomes the zero of both charts; later values are deviations from it.
    current_ = source_->Read(lib::gSettings.nbScan);
    RefX = float(current_.x);
    RefY = float(current_.y);
    lib::gCancel = 0;
    lib::gPause = 0;
    Timer.start();
}

void TfmElectro::Step()
{
    if (!running_ || lib::gCancel) {
        StopRun();
        return;
    }
    // The timer keeps ticking during a pause, so clearing the flag is enough to resume.
    if (lib::gPause)
        return;
    // Read from the spin box on every tick, so a change of speed acts during the run. Position 20
    // averages 21 scans.
    lib::gSettings.nbScan = ScansForSpeed(UpDownAvgFact->value());
    current_ = source_->Read(lib::gSettings.nbScan);
    const auto push = [](StripChart* c, double v) {
        if (c->values.empty())
            return;
        // The oldest value moves to the back and is overwritten there: 1, 2, 3 with 4 pushed
        // becomes 2, 3, 4.
        std::rotate(c->values.begin(), c->values.begin() + 1, c->values.end());
        c->values.back() = v;
    };
    // Reference minus reading, in sensor units: a reference row of 20 and a reading of 18.5 give
    // +1.5, which is tested against the high limit.
    const float ant = float(RefY - current_.y), lat = float(RefX - current_.x);
    push(chAnt, ant);
    push(chLat, lat);
    const bool antAlarm = AlarmRaised(ant, AntHigh, AntLow), latAlarm = AlarmRaised(lat, LatHigh, LatLow);
    chAnt->background = antAlarm ? AlarmColour : QColor(Qt::white);
    chLat->background = latAlarm ? AlarmColour : QColor(Qt::white);
    if ((antAlarm || latAlarm) && cbSound->isChecked())
        PlayAlarm();
    chAnt->update();
    chLat->update();
}

void TfmElectro::btRAZClick()
{
    // The new zero is the last reading taken, not a fresh one. The run goes on, and the old curve
    // is flattened because it was measured from the former reference.
    RefX = float(current_.x);
    RefY = float(current_.y);
    std::fill(chAnt->values.begin(), chAnt->values.end(), 0.0);
    std::fill(chLat->values.begin(), chLat->values.end(), 0.0);
    chAnt->update();
    chLat->update();
}

void TfmElectro::btPauseClick() { lib::gPause = lib::gPause ? 0 : 1; }

void TfmElectro::btCloseClick() { done(QDialog::Accepted); }

void TfmElectro::StopRun()
{
    Timer.stop();
    // Step, done() and the destructor all come here, so a repeated call must do nothing. Otherwise
    // the source would be stopped twice and a scan count changed since then overwritten.
    if (!running_)
        return;
    running_ = false;
    lib::gSettings.nbScan = savedScans_;
    if (source_)
        source_->Stop();
}

void TfmElectro::done(int result)
{
    // The flag goes up first so that a loop watching it ends. The source is stopped before the
    // host hears of the closing.
    lib::gCancel = 1;
    StopRun();
    lib::PostHost(lib::kMsgWindowClosed, 0, 0);
    QDialog::done(result);
}

// The live trace: black field, points kept between paints, the limit rectangle drawn with the mouse.
class LiveTrace : public QWidget {
public:
    explicit LiveTrace(QWidget* parent) : QWidget(parent) { setCursor(Qt::CrossCursor); }
    // Holds the trace as pixels only. PaintPoint adds to it and paintEvent copies it, so whatever
    // is wiped here cannot be redrawn.
    QImage picture;
    QRect limits;
    // While true, a new press is ignored; btRazLimitsClick has to release the rectangle before
    // another can be drawn.
    bool limitsSet = false;
    bool dragging = false;
    QPoint origin;

    void Clear()
    {
        // At least 1 x 1, since a painter cannot work on an empty image. The trace is lost, but a
        // finished limit rectangle is drawn again.
        picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        picture.fill(TableColour(engine::kColBackground, Qt::black));
        if (limitsSet) {
            QPainter p(&picture);
            p.setPen(Qt::white);
            p.drawRect(limits);
        }
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { Clear(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, picture);
        // The unfinished rectangle goes on the widget, not into the picture, so its intermediate
        // positions leave no marks.
        if (dragging) {
            p.setPen(QPen(Qt::white, 1, Qt::DashLine));
            p.drawRect(limits);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (limitsSet)
            return;
        dragging = true;
        origin = e->position().toPoint();
        limits = QRect(origin, origin);
        // No points are added while the rectangle is being drawn; the release resumes the
        // readings.
        lib::gPause = 1;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!dragging)
            return;
        const QPoint at = e->position().toPoint();
        // The moving corner is held inside the widget, and normalized() orders the edges when the
        // drag goes up or left. WarningFor relies on left not exceeding right.
        limits = QRect(origin, QPoint(std::clamp(at.x(), 0, width() - 1), std::clamp(at.y(), 0, height() - 1)))
                     .normalized();
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (!dragging)
            return;
        dragging = false;
        // Set before Clear(), which draws the solid rectangle only when this is true.
        limitsSet = true;
        lib::gPause = 0;
        Clear();
    }
};

TfmLive::TfmLive(std::unique_ptr<LiveSource> source, QWidget* parent) : QDialog(parent), source_(std::move(source))
{
    setWindowTitle(QStringLiteral("Centres de gravité"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* panel = new QWidget(this);
    auto* left = new QVBoxLayout(panel);
    btStart = new QPushButton(QStringLiteral("&Commencer"), panel);
    Button3 = new QPushButton(QStringLiteral("&Pause"), panel);
    btRAZ = new QPushButton(QStringLiteral("&RAZ"), panel);
    btRazLimits = new QPushButton(QStringLiteral("RAZ &limites"), panel);
    btClose = new QPushButton(QStringLiteral("&Quitter"), panel);
    cbSound = new QCheckBox(QStringLiteral("Alarme sonore"), panel);
    cbLR = new QCheckBox(QStringLiteral("CG gauche/droite"), panel);
    cbLine = new QCheckBox(QStringLiteral("Lignes"), panel);
    cbLine->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{btStart, Button3, btRAZ, btRazLimits, btClose, cbSound, cbLR,
                                                      cbLine})
        left->addWidget(w);
    // Each arrow starts hidden; PaintPoint shows the one that matches the side crossed.
    const auto warning = [&](const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        l->hide();
        left->addWidget(l);
        return l;
    };
    WarnU = warning(QStringLiteral("▲"));
    WarnR = warning(QStringLiteral("▶"));
    WarnD = warning(QStringLiteral("▼"));
    WarnL = warning(QStringLiteral("◀"));
    left->addStretch();
    panTrace = new LiveTrace(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(panTrace, 1);
    // Gives the trace a picture to draw on before the layout sets the final size; the resize event
    // then builds a new one.
    panTrace->resize(400, 400);
    panTrace->Clear();

    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(Button3, &QPushButton::clicked, this, [] { lib::gPause = lib::gPause ? 0 : 1; });
    connect(btRAZ, &QPushButton::clicked, this, [this] { btRAZClick(); });
    connect(btRazLimits, &QPushButton::clicked, this, [this] { btRazLimitsClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { btCloseClick(); });
    Timer.setInterval(kLiveIntervalMs);
    connect(&Timer, &QTimer::timeout, this, [this] { Step(); });
}

TfmLive::~TfmLive() { StopRun(); }

void TfmLive::btStartClick()
{
    if (running_)
        return;
    ShowPositionPrompt();
    panTrace->Clear();
    btStart->setEnabled(false);
    lib::gCancel = 0;
    if (!source_ || !source_->Start())
        return;
    source_->Read(lib::gSettings.nbScan);
    // Set only after the source has started, so StopRun never stops one that did not run.
    running_ = true;
    Timer.start();
}

void TfmLive::Step()
{
    if (!running_ || lib::gCancel) {
        StopRun();
        return;
    }
    if (lib::gPause)
        return;
    // The scan count is taken as it stands in the settings. This window does not change it, so its
    // StopRun has nothing to restore.
    PaintPoint(source_->Read(lib::gSettings.nbScan));
}

void TfmLive::SetLimits(const QRect& r)
{
    // Leaves the same state as a finished mouse drag. The rectangle is in pixels of the trace
    // picture.
    panTrace->limits = r;
    panTrace->limitsSet = true;
    panTrace->Clear();
}

void TfmLive::PaintPoint(const LivePoint& p)
{
    const int columns = source_ ? source_->Columns() : 0, rows = source_ ? source_->Rows() : 0;
    // An invalid reading changes nothing, not even lastPixel_, so the next valid point is joined
    // to the last valid one.
    if (columns <= 0 || rows <= 0 || !p.valid)
        return;
    QImage& picture = panTrace->picture;
    const QPoint pixel = LivePixel(p.x, p.y, picture.width(), picture.height(), columns, rows);
    QColor colour = TableColour(engine::kColTrace, Qt::yellow);
    // All arrows are cleared first, so at most one shows and it goes out once the point is back
    // inside.
    for (QLabel* w : {WarnU, WarnR, WarnD, WarnL})
        w->hide();
    if (panTrace->limitsSet) {
        const LiveWarning warning = WarningFor(pixel, panTrace->limits);
        QLabel* shown = warning == LiveWarning::Left    ? WarnL
                        : warning == LiveWarning::Right ? WarnR
                        : warning == LiveWarning::Up    ? WarnU
                        : warning == LiveWarning::Down  ? WarnD
                                                        : nullptr;
        if (shown) {
            shown->show();
            if (cbSound->isChecked())
                PlayAlarm();
            colour = Qt::red;
        }
    }
    QPainter painter(&picture);
    painter.setPen(colour);
    // After a reset there is no earlier pixel to join, so the first point stands alone.
    if (cbLine->isChecked() && !firstPoint_)
        painter.drawLine(lastPixel_, pixel);
    painter.drawPoint(pixel);
    // The two halves are loose dots, never joined by lines. They take the colour chosen above, but
    // only the overall centre is tested against the limits.
    if (cbLR->isChecked()) {
        if (p.leftValid)
            painter.drawPoint(LivePixel(p.lx, p.ly, picture.width(), picture.height(), columns, rows));
        if (p.rightValid)
            painter.drawPoint(LivePixel(p.rx, p.ry, picture.width(), picture.height(), columns, rows));
    }
    // Kept up to date even with lines switched off, so that switching them on continues from the
    // latest point.
    lastPixel_ = pixel;
    firstPoint_ = false;
    panTrace->update();
}

void TfmLive::btRAZClick()
{
    firstPoint_ = true;
    panTrace->Clear();
}

void TfmLive::btRazLimitsClick()
{
    // Clearing the flag is enough: the old rectangle is no longer drawn or tested, and the mouse
    // can set a new one. The trace is wiped with it.
    panTrace->limitsSet = false;
    panTrace->Clear();
}

void TfmLive::btCloseClick() { done(QDialog::Accepted); }

void TfmLive::StopRun()
{
    Timer.stop();
    if (!running_)
        return;
    running_ = false;
    if (source_)
        source_->Stop();
}

void TfmLive::done(int result)
{
    lib::gCancel = 1;
    StopRun();
    lib::PostHost(lib::kMsgWindowClosed, 0, 0);
    QDialog::done(result);
}

int ShowElectro(int points)
{
    // Widgets need a QApplication; the cast fails when there is no application object or only a
    // core one, and the host gets -1. Otherwise the call blocks until the window closes and
    // returns the dialog's result.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    lib::gCancel = 0;
    TfmElectro window(MakePlateSource());
    // Sizes the curves before the window opens, since the charts take no values while they are
    // empty.
    window.SetNbImages(points);
    window.setWindowState(Qt::WindowMaximized);
    return window.exec();
}

int ShowLive()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    // Drops a cancel left by an earlier window, because done() leaves the flag set.
    lib::gCancel = 0;
    TfmLive window(MakePlateSource());
    window.setWindowState(Qt::WindowMaximized);
    return window.exec();
}

} // namespace norv::posturo
