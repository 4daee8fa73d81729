/*
 * Shows the two feet of a recording, each cut by a horizontal line the user can drag, and plots
 * the force in front of and behind that line over the images. The constructor borrows the view
 * mode and image of the current slot and its pair, which buttons and animation then change, and
 * restoreSlots gives them back. Dragging moves the line at once but recomputes the curves through
 * a throttle timer, and the release computes them directly. The value fields and the footprints
 * follow the current image, while the curves depend on the line. The report is built from the same
 * slot and charts.
 */
#include "app/tools/zones/dyn2zones.h"

#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/seqrules.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/print.h"
#include "app/widgets/chartpicture.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/tagbutton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <cmath>

namespace norv::app {

namespace {

// While a line is dragged the curves follow at most this often; the release computes them at once.
constexpr int kDragRefreshMs = 100;

// Hands the two series back through the reference arguments. Series and axes must be in the chart
// before attachAxis, which works only on members of the same chart.
QChartView* forceChart(QWidget* parent, const char* name, QLineSeries*& fore, QLineSeries*& rear)
{
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    QChart* c = view->chart();
    c->setTitle("Force (%)");
    c->legend()->hide();
    fore = new QLineSeries;
    rear = new QLineSeries;
    fore->setName("Avant");
    rear->setName("Arrière");
    fore->setColor(Qt::red);
    rear->setColor(Qt::green);
    c->addSeries(fore);
    c->addSeries(rear);
    auto* x = new QValueAxis;
    // The tick interval, set here and again in fitAxes, has an effect only with dynamic ticks.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickInterval(5);
    x->setLabelFormat("%d");
    auto* y = new QValueAxis;
    y->setLabelFormat("%.0f");
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* s : {fore, rear}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return view;
}

void fitAxes(QChartView* view, const QList<QPointF>& a, const QList<QPointF>& b)
{
    // Starting from 1 keeps both ranges from collapsing to zero width when the curves are empty or
    // flat at zero.
    double xmax = 1, ymax = 1;
    for (const QList<QPointF>* points : {&a, &b})
        for (const QPointF& p : *points) {
            xmax = std::max(xmax, p.x());
            ymax = std::max(ymax, p.y());
        }
    // Steps of 5 images, as many fives as keep about twenty labels readable.
    auto* bottom = static_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).first());
    // For 80 images the step stays 5; for 240, ceil(2.4) = 3 gives a step of 15 and 16 intervals.
    bottom->setTickInterval(5 * std::max(1.0, std::ceil(xmax / 100)));
    bottom->setRange(0, xmax);
    view->chart()->axes(Qt::Vertical).first()->setRange(0, ymax * 1.05);
}

// The format goes to a printf-style call, so it must consume exactly one double. An empty one
// falls back on one decimal.
QString formatted(const QString& format, double v, const QString& unit)
{
    return QString::asprintf((format.isEmpty() ? QStringLiteral("%.1f") : format).toUtf8().constData(), v) + " " + unit;
}

} // namespace

TfmDyn2Zones::TfmDyn2Zones(TMesures& mesures, QWidget* parent) : QDialog(parent), mesures_(mesures)
{
    setObjectName("fmDyn2Zones");
    resize(1100, 800);
    PressureUnit = Library().GetUnitPressure();

    auto* bar = new QWidget(this);
    bar->setObjectName("P_Titre");
    auto* row = new QHBoxLayout(bar);
    sbtNormal = TagButton(bar, row, "sbtNormal", "Normal", 1);
    sbtIso = TagButton(bar, row, "sbtIso", "Isopression", 2);
    B_Prem_Img = TagButton(bar, row, "B_Prem_Img", "Première image", 1);
    B_Img_Prec = TagButton(bar, row, "B_Img_Prec", "Image précédente", 2);
    B_Anime = TagButton(bar, row, "B_Anime", "Animer", 0);
    // Needs B_Anime to exist, so it comes after that button is made; it gives the button its
    // stopped look.
    ShowPlaying(false);
    B_Img_Suiv = TagButton(bar, row, "B_Img_Suiv", "Image suivante", 3);
    B_Last_Img = TagButton(bar, row, "B_Last_Img", "Image globale", 4);
    tbSpeed = new QSlider(Qt::Horizontal, bar);
    tbSpeed->setObjectName("tbSpeed");
    tbSpeed->setRange(-10, 10);
    tbSpeed->setFixedWidth(120);
    row->addWidget(tbSpeed);
    btPrint = TagButton(bar, row, "btPrint", "Imprimer", 0);
    row->addStretch();
    bar->setGeometry(0, 0, width(), 44);
    for (QToolButton* b : {sbtNormal, sbtIso})
        connect(b, &QToolButton::clicked, this, [this, b] { ViewModeClick(b->property("Tag").toInt()); });
    for (QToolButton* b : {B_Prem_Img, B_Img_Prec, B_Img_Suiv, B_Last_Img})
        connect(b, &QToolButton::clicked, this, [this, b] { ImageClick(b->property("Tag").toInt()); });
    connect(B_Anime, &QToolButton::clicked, this, [this] { AnimeClick(); });
    connect(btPrint, &QToolButton::clicked, this, [this] { PrintClick(); });
    connect(tbSpeed, &QSlider::valueChanged, this, [this](int v) { SpeedChange(v); });

    const auto footPanel = [this](const char* panel, const char* box, int tag) {
        auto* p = new QWidget(this);
        p->setObjectName(panel);
        p->setStyleSheet("background: black");
        auto* b = new TPaintBox(p);
        b->setObjectName(box);
        b->setProperty("Tag", tag);
        // Needed for moves without a button held, which set the pointer shape near the line.
        b->setMouseTracking(true);
        b->installEventFilter(this);
        b->OnPaint = [this](TPaintBox* sender, QPainter& painter) { paintFoot(sender, painter); };
        auto* l = new QHBoxLayout(p);
        // With no margins the box fills the panel, so a line position in box pixels can be set
        // against the panel's height in ComputeCurves.
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(b);
        return std::pair{p, b};
    };
    std::tie(pLeft, PBLeft) = footPanel("pLeft", "PBLeft", 1);
    std::tie(pRight, PBRight) = footPanel("pRight", "PBRight", 2);
    chLeft = forceChart(this, "chLeft", SerieAvG, SerieArG);
    chRight = forceChart(this, "chRight", SerieAvD, SerieArD);
    values(1, P_ForceL, edForceL, edSurfL, edPMoyL, edPMaxL)->setObjectName("P_ValuesL");
    values(2, P_ForceR, edForceR, edSurfR, edPMoyR, edPMaxR)->setObjectName("P_ValuesR");

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(200);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTick(); });
    throttle_ = new QTimer(this);
    throttle_->setSingleShot(true);
    throttle_->setInterval(kDragRefreshMs);
    // Computes at most once per foot for all the moves since the timer started. A foot whose flag
    // MouseUp has cleared is skipped, its curves being already up to date.
    connect(throttle_, &QTimer::timeout, this, [this] {
        for (int f : {1, 2})
            if (pending_[f]) {
                pending_[f] = false;
                ComputeCurves(f);
            }
    });

    // The slots' view and image are the window's while it is open and given back when it closes.
    const int s = Slot();
    SavedViewMode = mesures_.Slots[std::size_t(s)].ViewMode;
    SavedCurImage = mesures_.Slots[std::size_t(s)].CurImage;
    mesures_.Slots[std::size_t(s)].ViewMode = 1;
    mesures_.Slots[std::size_t(Pair())].ViewMode = 1;
    // The division rows are the loaded recording's plate rows, whatever plate is configured now.
    RowsReference = mesures_.Slots[std::size_t(s)].PlateRows > 0 ? mesures_.Slots[std::size_t(s)].PlateRows
                    : Library().GetPlateAcq() == 7                ? 48
                                                                   : 40;
    // The 100 % for ForcePercent, so it has to be known before ShowValues and ComputeCurves run
    // below.
    ForceReference = ForceReferenceOf(Library(), mesures_.Slots[std::size_t(s)].Handle, PressureUnit);
    // Called directly, without an event, to give the panels their size now. The lines are placed
    // at half the panel height just below, and the curves need that height too.
    resizeEvent(nullptr);
    LeftSplitY = pLeft->height() / 2;
    RightSplitY = pRight->height() / 2;
    ShowValues();
    ComputeCurves(1);
    ComputeCurves(2);
    ApplyFormStyle(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Covers the ways of ending that send no close event. The slots are written here, so the TMesures
// object must outlive the window.
TfmDyn2Zones::~TfmDyn2Zones() { restoreSlots(); }

// Builds one foot's read-only fields and hands them back through the references. The force row
// sits in a widget of its own, so ShowValues can hide label, field and percent sign together.
QWidget* TfmDyn2Zones::values(int foot, QWidget*& force, QLineEdit*& edForce, QLineEdit*& edSurf, QLineEdit*& edPMoy,
                              QLineEdit*& edPMax)
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    const auto edit = [&](int r, const QString& caption, const QString& unit, const QString& name) {
        grid->addWidget(new QLabel(caption, panel), r, 0);
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFixedWidth(70);
        grid->addWidget(e, r, 1);
        grid->addWidget(new QLabel(unit, panel), r, 2);
        return e;
    };
    const QString side = foot == 1 ? "L" : "R";
    force = new QWidget(panel);
    force->setObjectName("P_Force" + side);
    auto* f = new QHBoxLayout(force);
    f->setContentsMargins(0, 0, 0, 0);
    f->addWidget(new QLabel("Force", force));
    edForce = new QLineEdit(force);
    edForce->setObjectName("edForce" + side);
    edForce->setReadOnly(true);
    edForce->setFixedWidth(70);
    f->addWidget(edForce);
    f->addWidget(new QLabel("%", force));
    grid->addWidget(force, 0, 0, 1, 3);
    edSurf = edit(1, "Surface", UnitArea, "edSurf" + side);
    edPMoy = edit(2, "P.Moy.", UnitPressure, "edPMoy" + side);
    edPMax = edit(3, "P.Max.", UnitPressure, "edPMax" + side);
    return panel;
}

// Clamped to 1 to 4 because the result indexes Slots; a CurSlot of 0 counts as 1.
int TfmDyn2Zones::Slot() const { return std::clamp(int(mesures_.CurSlot), 1, 4); }
int TfmDyn2Zones::Pair() const { return TMesures::PairSlot(Slot()); }

int TfmDyn2Zones::ShowModal(const QString& caption)
{
    setWindowTitle(caption);
    return exec();
}

// Turns the line's pixel position into a plate row, asks the library for the records on each side
// of it and replaces both curves. On failure the curves are left empty and the axes fall back to
// their smallest range.
void TfmDyn2Zones::ComputeCurves(int foot)
{
    ++Computations;
    QWidget* panel = foot == 1 ? pLeft : pRight;
    const int r = SplitRow(foot == 1 ? LeftSplitY : RightSplitY, RowsReference, panel->height());
    const int unit = Library().GetUnitPressure();
    QLineSeries* fore = foot == 1 ? SerieAvG : SerieAvD;
    QLineSeries* rear = foot == 1 ? SerieArG : SerieArD;
    fore->clear();
    rear->clear();
    std::vector<std::array<float, 3>> f, b;
    QList<QPointF> a, c;
    // The last record is never plotted, so fewer than two would leave nothing to draw.
    if (Library().CalcResults2Zones(foot, r, f, b) > 0 && f.size() >= 2) {
        a.reserve(qsizetype(f.size()));
        c.reserve(qsizetype(f.size()));
        for (std::size_t i = 0; i + 1 < f.size(); ++i) {
            a.append({double(i), ForcePercent(f[i][0], f[i][2], unit, ForceReference)});
            // The loop runs over the front records; the test keeps a shorter rear list from being
            // read past its end.
            if (i < b.size())
                c.append({double(i), ForcePercent(b[i][0], b[i][2], unit, ForceReference)});
        }
    }
    // A missing or zero width from the host still gives a pen of 1.
    const int pen = Host.penWidth ? std::max(1, Host.penWidth()) : 1;
    for (QLineSeries* s : {fore, rear}) {
        QPen p = s->pen();
        p.setWidth(pen);
        s->setPen(p);
    }
    // The axes are set while the curves are out of the chart: a curve in the chart is laid out
    // again, all its points, at every change of range.
    fitAxes(foot == 1 ? chLeft : chRight, a, c);
    fore->replace(a);
    rear->replace(c);
}

void TfmDyn2Zones::ShowValues()
{
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(Slot())];
    const int i = s.CurImage;
    // The force row is shown for images up to NbImages only: with 30 images, image 31 hides it.
    P_ForceL->setVisible(i < s.NbImages + 1);
    P_ForceR->setVisible(i < s.NbImages + 1);
    const int unit = Library().GetUnitPressure();
    const auto show = [&](int foot, QLineEdit* force, QLineEdit* surf, QLineEdit* pmoy, QLineEdit* pmax) {
        // Zeroed first, so the fields show 0 if Result leaves it untouched.
        float v[3] = {};
        Library().Result(s.Handle, i, foot, v);
        // nearbyint rounds a tie to the even number in the default rounding mode, so 2.5 shows 2
        // and 3.5 shows 4; llround alone would give 3 and 4.
        const auto round = [](double x) { return QString::number(std::llround(std::nearbyint(x))); };
        force->setText(round(ForcePercent(v[0], v[2], unit, ForceReference)));
        surf->setText(round(v[0]));
        pmoy->setText(round(v[2]));
        pmax->setText(round(v[1]));
    };
    show(1, edForceL, edSurfL, edPMoyL, edPMaxL);
    show(2, edForceR, edSurfR, edPMoyR, edPMaxR);
}

// A press anywhere in the box starts the drag, not only one near the line, so a plain click brings
// the line to the pointer on release.
void TfmDyn2Zones::MouseDown(int foot) { (foot == 1 ? LeftDragging : RightDragging) = true; }

void TfmDyn2Zones::MouseMove(int foot, int y, bool leftHeld)
{
    TPaintBox* box = foot == 1 ? PBLeft : PBRight;
    int& split = foot == 1 ? LeftSplitY : RightSplitY;
    if ((foot == 1 ? LeftDragging : RightDragging) && leftHeld) {
        split = ClampSplit(y, box->height());
        box->update();
        // Never a computation per move: one when the throttle runs out.
        pending_[foot] = true;
        // A running timer is not restarted, or steady movement would put the computation off for
        // ever. Moves at 0, 30 and 60 ms give one computation at about 100 ms, with the line of
        // the last move.
        if (!throttle_->isActive())
            throttle_->start();
        return;
    }
    // The hand appears from 4 pixels above the line to 3 below: for a line at 200, y from 196 to
    // 203.
    box->setCursor(y >= split - 4 && y < split + 4 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfmDyn2Zones::MouseUp(int foot, int y)
{
    bool& dragging = foot == 1 ? LeftDragging : RightDragging;
    if (!dragging)
        return;
    dragging = false;
    TPaintBox* box = foot == 1 ? PBLeft : PBRight;
    (foot == 1 ? LeftSplitY : RightSplitY) = ClampSplit(y, box->height());
    // Cancels the waiting request, as a throttle still running would otherwise compute the same
    // curves a second time.
    pending_[foot] = false;
    box->update();
    ComputeCurves(foot);
}

// Tag 1 is the normal view and 2 isopression, the values ViewMode takes. Both slots are set so
// that the two feet are drawn alike.
void TfmDyn2Zones::ViewModeClick(int tag)
{
    if (Host.showIso)
        Host.showIso(tag == 2);
    mesures_.Slots[std::size_t(Slot())].ViewMode = std::uint8_t(tag);
    mesures_.Slots[std::size_t(Pair())].ViewMode = std::uint8_t(tag);
    repaintBoxes();
}

void TfmDyn2Zones::ImageClick(int tag)
{
    switch (tag) {
    case 1: mesures_.FirstImage(Slot()); break;
    case 2: mesures_.PrevImage(Slot()); break;
    case 3: mesures_.NextImage(Slot()); break;
    default: mesures_.LastImage(Slot()); break;
    }
    // The curves cover all the images and do not depend on the current one, so only footprints and
    // values are refreshed.
    repaintBoxes();
    ShowValues();
}

void TfmDyn2Zones::AnimeClick()
{
    if (Timer->isActive())
        Timer->stop();
    else
        Timer->start();
    // The look is taken from the timer itself, so the button cannot disagree with what is running.
    ShowPlaying(Timer->isActive());
    ShowValues();
}

void TfmDyn2Zones::ShowPlaying(bool playing)
{
    // The glyph and hint of the main window's pause button while it runs, of its play button else.
    B_Anime->setText(playing ? QStringLiteral("\u23F8") : QStringLiteral("\u25B6"));
    B_Anime->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Animer"));
}

void TfmDyn2Zones::TimerTick()
{
    TMesures::TSlot& s = mesures_.Slots[std::size_t(Slot())];
    // After the last image the animation returns to the first: with 30 images, 30 becomes 31 and
    // then 1. Started from image 31, it also goes to 1.
    if (++s.CurImage > s.NbImages)
        s.CurImage = 1;
    // The other foot gets the same image number, which keeps the two footprints in step.
    mesures_.Slots[std::size_t(Pair())].CurImage = s.CurImage;
    ShowValues();
    repaintBoxes();
}

void TfmDyn2Zones::SpeedChange(int position) { Timer->setInterval(1001 - position); }

void TfmDyn2Zones::repaintBoxes()
{
    PBLeft->update();
    PBRight->update();
}

void TfmDyn2Zones::paintFoot(TPaintBox* box, QPainter& painter)
{
    painter.fillRect(box->rect(), Qt::black);
    const int tag = box->property("Tag").toInt();
    // The feet lie in slots 1 and 2 or 3 and 4: with slot 4 current, tag 1 gives 3 and tag 2 gives
    // 4. This has to be worked out before CurSlot changes, since Slot() reads it.
    const int slot = tag + (Slot() > 2 ? 2 : 0);
    // The footprint paint routine draws the current slot: the box's foot is made current meanwhile.
    const std::uint8_t current = mesures_.CurSlot;
    mesures_.CurSlot = std::uint8_t(slot);
    if (Host.drawSlot)
        Host.drawSlot(painter, box->rect(), slot);
    else
        DrawSlot(painter, box->rect(), mesures_, slot);
    mesures_.CurSlot = current;
    const int y = tag == 1 ? LeftSplitY : RightSplitY;
    // Drawn last, so that the footprint does not cover the line.
    painter.setPen(QPen(QColor(192, 192, 192), 2));
    painter.drawLine(0, y, box->width(), y);
}

// Gathers pictures, values and charts for the image and view mode current at the call. Both feet
// are read through the current slot's handle, the foot number telling them apart.
Dyn2ZonesFacts TfmDyn2Zones::Facts(const HeaderFacts& header)
{
    Dyn2ZonesFacts f;
    f.header = header;
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(Slot())];
    f.iso = s.ViewMode == 2;
    if (f.iso) {
        f.isoLevels = {s.IsoLevel1, s.IsoLevel2, s.IsoLevel3};
        // Gives the library this slot's levels before the two pictures are asked for, so that they
        // match the isoLevels in the report.
        Library().IsoSetPc(s.IsoLevel1, s.IsoLevel2, s.IsoLevel3);
    }
    f.left = Library().Picture(s.Handle, s.CurImage, 1, s.ViewMode, 400, 400);
    f.right = Library().Picture(s.Handle, s.CurImage, 2, s.ViewMode, 400, 400);
    const QString surf = Library().SurfFormat(), pressure = Library().PressureFormat();
    for (int foot : {1, 2}) {
        float v[3] = {};
        Library().Result(s.Handle, s.CurImage, foot, v);
        auto& out = foot == 1 ? f.leftValues : f.rightValues;
        // Result fills surface, maximum, mean, and the three texts keep that order.
        out = {formatted(surf, v[0], UnitArea), formatted(pressure, v[1], UnitPressure),
               formatted(pressure, v[2], UnitPressure)};
    }
    // At the report's proportions, whatever the window's.
    f.chartLeft = ChartOnWhite(*chLeft->chart(), QSize(736, 600));
    f.chartRight = ChartOnWhite(*chRight->chart(), QSize(736, 600));
    return f;
}

void TfmDyn2Zones::PrintClick()
{
    // Stopped first, so that the animation does not change the current image while the report is
    // being made.
    Timer->stop();
    ShowPlaying(false);
    PrintFromButton(
        btPrint, "ppDyn2Zones",
        [this](Report& report) { FillDyn2Zones(report, Facts(F_Print ? F_Print->CurrentHeader() : HeaderFacts{})); },
        this);
}

void TfmDyn2Zones::restoreSlots()
{
    // Both closeEvent and the destructor come here. The second call must do nothing, or it would
    // overwrite whatever the slots have been set to since the first.
    if (restored_)
        return;
    restored_ = true;
    Timer->stop();
    if (Host.showIso)
        Host.showIso(false);
    // Slot() is read again here, so CurSlot must still be the one the window was opened on, or
    // other slots receive the saved values.
    for (int s : {Slot(), Pair()}) {
        mesures_.Slots[std::size_t(s)].ViewMode = SavedViewMode;
        mesures_.Slots[std::size_t(s)].CurImage = SavedCurImage;
    }
}

void TfmDyn2Zones::closeEvent(QCloseEvent* event)
{
    restoreSlots();
    QDialog::closeEvent(event);
}

// Also called by the constructor with a null event, so only a real one is passed to the base
// class. The panels and charts are used unchecked and must exist by then.
void TfmDyn2Zones::resizeEvent(QResizeEvent* event)
{
    if (event)
        QDialog::resizeEvent(event);
    const int title = 44, calc = 110;
    const int a = std::max(100, (width() - 220) / 2);
    // The foot panels are squares limited by width or height: at 1100 by 800, a = 440 and the
    // height allows 456, so the side is 440. The 190 leaves room for the charts below.
    const int side = std::max(80, std::min(a, height() - calc - title - 190));
    // The division lines keep their place on the footprints.
    const int was = pLeft->height();
    if (was > 0 && was != side) {
        // Multiplying before dividing keeps the integer result close: a line at 150 of 200 goes to
        // 225 of 300. It must use the old height, read before setGeometry.
        LeftSplitY = LeftSplitY * side / was;
        RightSplitY = RightSplitY * side / was;
    }
    pLeft->setGeometry(20 + (a - side) / 2, title + 10, side, side);
    pRight->setGeometry(a + 200 + (a - side) / 2, title + 10, side, side);
    if (QWidget* l = findChild<QWidget*>("P_ValuesL"))
        l->setGeometry(20, pLeft->geometry().bottom() + 6, a, calc);
    if (QWidget* r = findChild<QWidget*>("P_ValuesR"))
        r->setGeometry(a + 200, pRight->geometry().bottom() + 6, a, calc);
    // At 1100 by 800 the panels end at 493, so the charts start at 615 and get 175 pixels; in a
    // lower window they keep at least 120.
    const int chartTop = pLeft->geometry().bottom() + calc + 12;
    const int chartHeight = std::max(120, height() - chartTop - 10);
    chLeft->setGeometry(20, chartTop, a, chartHeight);
    chRight->setGeometry(a + 200, chartTop, a, chartHeight);
    if (QWidget* bar = findChild<QWidget*>("P_Titre"))
        bar->setGeometry(0, 0, width(), title);
}

bool TfmDyn2Zones::eventFilter(QObject* watched, QEvent* event)
{
    // Anything but the two paint boxes gives 0 and goes straight to the base class.
    const int foot = watched == PBLeft ? 1 : watched == PBRight ? 2 : 0;
    const QEvent::Type t = event->type();
    if (foot != 0 && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)) {
        const auto* m = static_cast<QMouseEvent*>(event);
        const int y = int(m->position().y());
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton)
            MouseDown(foot);
        else if (t == QEvent::MouseMove)
            MouseMove(foot, y, m->buttons() & Qt::LeftButton);
        else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
            MouseUp(foot, y);
    }
    // The handled mouse events are passed on as well, not swallowed here.
    return QDialog::eventFilter(watched, event);
}

} // namespace norv::app
