/*
 * Displays a recorded walk with its force curves, step results, phase bar and a zoom overview. The
 * current image lives in the model: a change there reaches the track bar and the chart's mark
 * through NumImageChanged, while a hand move of the bar writes the image back and signals it.
 * Zooming passes through library settings shared by the main drawing and the overview, so the
 * overview clears them, draws the whole walk and puts them back. The chart and results table are
 * rebuilt when the walk's handle differs from the one last charted.
 */
#include "app/pages/analyse/analumbo.h"

#include "app/core/displayswitches.h"
#include "app/core/applog.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/pages/analyse/lumborules.h"
#include "app/data/mesurenote.h"
#include "app/widgets/notememo.h"
#include "app/pages/analyse/resultfield.h"
#include "app/widgets/chartpicture.h"
#include "platform/paint/paintbox.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace norv::app {

namespace {

constexpr int kPhasesHeight = 60;
constexpr int kZoomWidth = 264;
constexpr int kZoomHeight = 84;

// Makes a series without a parent; the chart takes ownership when the caller adds it.
QLineSeries* curve(const std::vector<QPointF>& points, const QString& title, const QColor& colour, int width)
{
    auto* s = new QLineSeries;
    s->setName(title);
    QPen pen(colour);
    pen.setWidth(width);
    s->setPen(pen);
    QList<QPointF> list(points.begin(), points.end());
    // Sets the points in one go, with a single change signal in place of one per point.
    s->replace(list);
    return s;
}

} // namespace

TLumboChart::TLumboChart(QWidget* parent) : QChartView(parent)
{
    setObjectName("Chart1");
    chart()->setTitle("Force (%)");
    chart()->legend()->hide();
    setRenderHint(QPainter::Antialiasing);
}

// Draws a cross and circle over one point of the last series, which BuildForceChart makes the sum
// curve. Being foreground, the mark moves with a viewport update and the series stay untouched.
void TLumboChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    const QList<QAbstractSeries*> all = chart()->series();
    // Marked counts from 1 and 0 means no mark: 3 points at the sum's item 2.
    if (Marked < 1 || all.isEmpty())
        return;
    const auto* sum = qobject_cast<QLineSeries*>(all.last());
    if (!sum || Marked > sum->count())
        return;
    // The foreground painter works in scene coordinates, so the value is mapped to the chart and
    // then to the scene.
    const QPointF at = chart()->mapToScene(chart()->mapToPosition(sum->at(Marked - 1), all.last()));
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(at + QPointF(-10, 0), at + QPointF(10, 0));
    painter->drawLine(at + QPointF(0, -10), at + QPointF(0, 10));
    painter->drawEllipse(at, 4, 4);
    painter->restore();
}

TfmAnaLumbo::TfmAnaLumbo(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAnaLumbo");

    // The column beside the walk: steps, results, speed and cadence, cursor, zoom, speed, note.
    auto* side = new QWidget(this);
    // resizeEvent finds the column by this name.
    side->setObjectName("P_Infos");
    side->setGeometry(4, 4, 192, 600);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto* steps = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(side);
        b->setObjectName(QString("sb%1").arg(i));
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAttribute(Qt::WA_TransparentForMouseEvents); // indicators only
        sb[size_t(i)] = b;
        steps->addWidget(b);
    }
    steps->addStretch();
    column->addLayout(steps);

    sgResults = new QTableWidget(3, 4, side);
    sgResults->setObjectName("sgResults");
    sgResults->horizontalHeader()->hide();
    sgResults->verticalHeader()->hide();
    sgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgResults->setSelectionMode(QAbstractItemView::NoSelection);
    sgResults->setFocusPolicy(Qt::NoFocus);
    sgResults->setColumnWidth(0, 59);
    for (int c = 1; c < 4; ++c)
        sgResults->setColumnWidth(c, 34);
    // BuildForceChart fills the rows in this order: surface, mean, maximum. Columns 1 to 3 are the
    // first three steps.
    const char* titles[] = {"Surface", "P.Moy.", "P.Max."};
    for (int r = 0; r < 3; ++r) {
        sgResults->setItem(r, 0, new QTableWidgetItem(titles[r]));
        for (int c = 1; c < 4; ++c) {
            auto* item = new QTableWidgetItem("0");
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgResults->setItem(r, c, item);
        }
    }
    sgResults->setFixedHeight(3 * sgResults->rowHeight(0) + 4);
    column->addWidget(sgResults);

    auto* form = new QFormLayout;
    edVitesse = ResultField("edVitesse", side, 60);
    edCadence = ResultField("edCadence", side, 60);
    auto* speed = new QHBoxLayout;
    speed->addWidget(edVitesse);
    speed->addWidget(new QLabel("m/s", side));
    form->addRow("Vitesse", speed);
    // Hidden with its labels, as the view was designed.
    for (int i = 0; i < speed->count(); ++i)
        speed->itemAt(i)->widget()->hide();
    form->labelForField(speed)->hide();
    auto* cadence = new QHBoxLayout;
    cadence->addWidget(edCadence);
    cadence->addWidget(new QLabel("pas/mn", side));
    form->addRow("Cadence", cadence);
    edValCurseur = ResultField("edValCurseur", side, 60);
    lbl_edVal = new QLabel(side);
    lbl_edVal->setObjectName("lbl_edVal");
    auto* cursor = new QHBoxLayout;
    cursor->addWidget(edValCurseur);
    cursor->addWidget(lbl_edVal);
    form->addRow("Curseur", cursor);
    column->addLayout(form);

    tbZoom = new QSlider(Qt::Horizontal, side);
    tbZoom->setObjectName("tbZoom");
    // A percentage: the minimum, 100, is the unzoomed walk, and other methods compare against it.
    tbZoom->setRange(100, 500);
    tbZoom->setSingleStep(20);
    tbZoom->setPageStep(20);
    // Set before the connection, because tbZoomChange uses the overview and the walk's box, which
    // are made further down.
    tbZoom->setValue(100);
    tbZoom->setToolTip("Zoom");
    connect(tbZoom, &QSlider::valueChanged, this, [this](int v) { tbZoomChange(v); });
    column->addWidget(new QLabel("Zoom", side));
    column->addWidget(tbZoom);

    tbSpeed = new QSlider(Qt::Horizontal, side);
    tbSpeed->setObjectName("tbSpeed");
    tbSpeed->setRange(-50, 0);
    tbSpeed->setValue(0);
    tbSpeed->setToolTip("Vitesse");
    connect(tbSpeed, &QSlider::valueChanged, this, [this] {
        if (Frame.syncSpeedBars)
            Frame.syncSpeedBars(tbSpeed);
    });
    column->addWidget(new QLabel("Vitesse d'animation", side));
    column->addWidget(tbSpeed);

    ed_Note = new TNoteMemo("ed_Note", 200, side);
    ed_Note->setMaximumHeight(100);
    // The note stays marked as modified unless the save succeeds.
    ed_Note->OnExit = [this](const QString& text) {
        if (mesures_ && SaveMesureNote(*mesures_, mesures_->CurSlot, text, Frame.newRecord && Frame.newRecord()))
            ed_Note->Modified = false;
    };
    column->addWidget(new QLabel("Notes de la mesure", side));
    column->addWidget(ed_Note);
    column->addStretch();

    // The walk, black, with the overview box over its top-left corner.
    // A window of its own: the measuring tool lays its rubber band over it.
    pTrack = new paint::PaintBox(this);
    pTrack->setObjectName("pTrack");
    pTrack->setAutoFillBackground(true);
    QPalette black = pTrack->palette();
    black.setColor(QPalette::Window, Qt::black);
    pTrack->setPalette(black);
    pbTrack = new TPaintBox(pTrack);
    pbTrack->setObjectName("pbTrack");
    // Moves are wanted without a button held, for the cursor callback.
    pbTrack->setMouseTracking(true);
    pbTrack->installEventFilter(this);
    pbTrack->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if ((Frame.closing && Frame.closing()) || !walkShown() || !Frame.drawSlot)
            return;
        Frame.drawSlot(painter, box->rect(), slot());
    };
    pZoom = new QWidget(this);
    pZoom->setObjectName("pZoom");
    pZoom->resize(kZoomWidth, kZoomHeight);
    // Hidden until the zoom slider moves.
    pZoom->hide();
    pbZoom = new TPaintBox(pZoom);
    pbZoom->setObjectName("pbZoom");
    pbZoom->setGeometry(0, 0, kZoomWidth, kZoomHeight);
    pbZoom->setMouseTracking(true);
    pbZoom->installEventFilter(this);
    pbZoom->OnPaint = [this](TPaintBox*, QPainter& painter) { paintZoom(painter); };
    tmZoom = new QTimer(this);
    // Once the zoom is back at its minimum, the overview stays a second and a half more.
    tmZoom->setInterval(1500);
    tmZoom->setSingleShot(true);
    connect(tmZoom, &QTimer::timeout, this, &TfmAnaLumbo::tmZoomTimer);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 100);
    // Tag 1 means NumImageChanged is moving the bar; with another value the change counts as made
    // by hand.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(TrackBar1->property("tag").toInt() != 1); });

    pbBGraph = new TPaintBox(this);
    pbBGraph->setObjectName("pbBGraph");
    pbBGraph->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        // A tag above zero on the box also suppresses the phase drawing.
        if ((Frame.closing && Frame.closing()) || box->property("tag").toInt() > 0 || !walkShown())
            return;
        // The library needs a surface handle, so the phases are drawn off screen on white and then
        // copied.
        paint::PaintBox surface;
        surface.resize(box->size());
        surface.image().fill(Qt::white);
        Library().DisplayLUPhases(int(surface.handle()), 0, 0, box->width(), box->height(), handle());
        painter.drawImage(0, 0, surface.image());
    };

    P_Graph = new QWidget(this);
    P_Graph->setObjectName("P_Graph");
    auto* graph = new QVBoxLayout(P_Graph);
    graph->setContentsMargins(0, 0, 0, 0);
    Chart1 = new TLumboChart(P_Graph);
    graph->addWidget(Chart1);

    ApplyFormStyle(this);
}

// The current slot must be loaded and hold a measurement of type 'T'; the painting and hand moves
// of the bar depend on it.
bool TfmAnaLumbo::walkShown() const
{
    return mesures_ && mesures_->IsLoaded(mesures_->CurSlot) && mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'T';
}

// Without a model the slot is 1 and the handle 0, so these two can be called at any time.
int TfmAnaLumbo::slot() const { return mesures_ ? mesures_->CurSlot : 1; }
int TfmAnaLumbo::handle() const { return mesures_ ? mesures_->Slots[size_t(mesures_->CurSlot)].Handle : 0; }

void TfmAnaLumbo::SetUnitLabel(const QString& unit) { lbl_edVal->setText(unit); }

// Brings the side column up to date for the current walk: step indicators, speed and cadence,
// zoom, note and chart.
void TfmAnaLumbo::UpdateStepButtons()
{
    if (!walkShown())
        return;
    LibraryApi& lib = Library();
    int firstFoot = 1, steps = 0;
    // On failure the indicators keep their previous state and the rest is still updated.
    if (lib.SummaryLU(handle(), firstFoot, steps) < 1) {
        WriteLog("  fct GereInfosAnaTrack call NBGetSummaryLUCalculation error");
    } else {
        const auto indicators = StepIndicators(firstFoot, steps);
        for (int i = 0; i < 3; ++i) {
            QToolButton* b = sb[size_t(i)];
            const int foot = indicators[size_t(i)].foot;
            // Text and icon are borrowed from the frame's foot button; without one the letter G or
            // D is used.
            QAbstractButton* glyph = Frame.footButton ? Frame.footButton(foot) : nullptr;
            b->setText(glyph ? glyph->text() : foot == 1 ? "G" : "D");
            if (glyph)
                b->setIcon(glyph->icon());
            b->setToolTip(foot == 1 ? "Pied gauche" : "Pied droit");
            b->setEnabled(indicators[size_t(i)].enabled);
        }
    }
    int speed = 0, cadence = 0;
    // The library gives hundredths: a cadence of 11250 becomes 112.5. An answer of 0 is logged,
    // and a negative one leaves the fields unchanged without a log entry.
    if (const int answer = lib.SpeedCadenceLU(handle(), speed, cadence); answer > 0) {
        edVitesse->setText(LumboNumber("%003.1f", speed / 100.0));
        edCadence->setText(LumboNumber("%003.1f", cadence / 100.0));
    } else if (answer == 0) {
        WriteLog("Display Cadence Error");
    }
    pZoom->hide();
    // If the walk was zoomed, this runs tbZoomChange, which gives the library the minimum again;
    // at the minimum already, no signal comes.
    tbZoom->setValue(tbZoom->minimum());
    ed_Note->ShowNote(mesures_->Slots[size_t(slot())].MesNote);
    BuildForceChart();
    pbBGraph->update();
}

// Rebuilds the curves and the results table. The handle acts as the cache key, so repeated calls
// for the same walk return at once.
void TfmAnaLumbo::BuildForceChart()
{
    if (!mesures_ || handle() == ChartHandle)
        return;
    QChart* chart = Chart1->chart();
    chart->removeAllSeries();
    // removeAxis hands the axis back to the caller, hence the delete. The loop runs over a
    // returned list, so removing axes does not disturb it.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    LibraryApi& lib = Library();
    const int h = handle();
    int firstFoot = 1, steps = 0;
    // Without a summary the left foot is taken as the first and the curves are still drawn.
    if (lib.SummaryLU(h, firstFoot, steps) < 0) {
        firstFoot = 1;
        WriteLog("404: AnaLumbo fct AddSeries call NBGetSummaryLUCalculation error");
    }
    std::vector<std::vector<QPointF>> curves;
    std::vector<std::array<float, 6>> records;
    // k counts feet in walking order, not left and right. A foot whose results fail is skipped,
    // and the other still gets its curve.
    for (int k = 0; k < 2; ++k) {
        if (lib.ResultLUItems(h, 0, k, records) < 0) {
            WriteLog("405: AnaLumbo fct AddSeries call NBResultLU error");
            continue;
        }
        // Turns walking order into a side: with firstFoot 2, k = 0 is the right foot in green and
        // k = 1 the left in red.
        const bool left = (k == 0 && firstFoot == 1) || (k == 1 && firstFoot == 2);
        curves.push_back(ForcePoints(records));
        chart->addSeries(curve(curves.back(), left ? "Pied gauche" : "Pied droit", left ? Qt::red : Qt::green, 2));
    }
    if (!curves.empty()) {
        // The sum must be added last, because TLumboChart marks a point of the last series.
        const std::vector<QPointF> sum = SumCurve(curves);
        chart->addSeries(curve(sum, "Somme", QColor(128, 0, 128), 1));
        // Called after the series are added, so that the axes are attached to them.
        chart->createDefaultAxes();
        double top = 0;
        for (const auto& c : curves)
            for (const QPointF& p : c)
                top = std::max(top, p.y());
        for (const QPointF& p : sum)
            top = std::max(top, p.y());
        // Leaves space below zero and a tenth above the highest point: a peak of 120 gives -10 to
        // 132.
        for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
            static_cast<QValueAxis*>(axis)->setRange(-10, top * 1.1);
    }

    // Surface and pressures of the first three steps at the walk's last image.
    const int images = mesures_->Slots[size_t(slot())].NbImages;
    for (int s = 0; s < 3; ++s) {
        // Reset for each step, so a step without results shows 0 and not the previous step's
        // values.
        float surface = 0, mean = 0, max = 0;
        if (lib.ResultLUItems(h, images, s, records) >= 1 && !records.empty()) {
            // The last record is used. It holds surface, maximum, mean, whereas the table's rows
            // run surface, mean, maximum.
            surface = records.back()[0];
            max = records.back()[1];
            mean = records.back()[2];
        }
        sgResults->item(0, s + 1)->setText(LumboNumber("%3.0f", surface));
        sgResults->item(1, s + 1)->setText(LumboNumber("%3.0f", mean));
        sgResults->item(2, s + 1)->setText(LumboNumber("%3.0f", max));
    }
    // With no curve drawn, -1 keeps the walk from counting as charted, and the next call tries
    // again.
    ChartHandle = chart->series().isEmpty() ? -1 : h;
}

// Follows an image change made in the model: moves the bar, sets the mark and redraws the current
// view.
void TfmAnaLumbo::NumImageChanged()
{
    if (!isVisible() || !mesures_)
        return;
    const auto s = size_t(slot());
    // setValue signals at once, so the tag is raised around it. Otherwise TrackBar1Change would
    // write an image back from the bar, whose 101 positions cannot tell 400 images apart.
    TrackBar1->setProperty("tag", 1);
    TrackBar1->setValue(TrackPosition(mesures_->Slots[s].CurImage, mesures_->Slots[s].NbImages));
    TrackBar1->setProperty("tag", 0);
    // An image number past the walk's last one has no point on the curve, so the mark is removed.
    Chart1->Marked = mesures_->Slots[s].CurImage <= mesures_->Slots[s].NbImages ? mesures_->Slots[s].CurImage : 0;
    Chart1->viewport()->update();
    mesures_->Redraw(mesures_->CurView);
}

// A hand move stores the image in the model, signals it and repaints the walk. A move made by
// NumImageChanged refreshes just the overview and the chart.
void TfmAnaLumbo::TrackBar1Change(bool byHand)
{
    if (byHand && walkShown()) {
        const auto s = size_t(slot());
        mesures_->Slots[s].CurImage = ImageAtTrack(TrackBar1->value(), mesures_->Slots[s].NbImages);
        Chart1->Marked = mesures_->Slots[s].CurImage <= mesures_->Slots[s].NbImages ? mesures_->Slots[s].CurImage : 0;
        emit mesures_->imageChanged(slot());
        pbTrack->repaint();
    }
    // tmZoomTimer sets the percentage to -1, so a dismissed overview is not redrawn.
    if (ZoomPercent > 0)
        DrawZoom();
    Chart1->viewport()->update();
}

void TfmAnaLumbo::FormShow()
{
    if (Frame.resetPanZoom)
        Frame.resetPanZoom();
    // Makes the walk's box the model's analysis box while this view is in use.
    if (mesures_)
        mesures_->AnaBox = pbTrack;
    BuildForceChart();
}

void TfmAnaLumbo::FormClose()
{
    Chart1->chart()->removeAllSeries();
    // The curves are gone, so the same walk must be charted anew the next time.
    ChartHandle = -1;
}

void TfmAnaLumbo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfmAnaLumbo::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The overview waiting to go leaves with the view.
    if (tmZoom->isActive())
        tmZoomTimer();
}

void TfmAnaLumbo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Frame.closing && Frame.closing())
        return;
    if (QWidget* side = findChild<QWidget*>("P_Infos"))
        side->resize(side->width(), std::max(height() - 8, 0));
    const LumboLayout l = LayoutLumbo(width(), height(), Library().GetPlateMeasure(), kPhasesHeight, 25);
    // No usable arrangement at this size, so the widgets stay where they were.
    if (!l.valid)
        return;
    pTrack->setGeometry(l.track);
    // The cast holds because the constructor makes pTrack a paint::PaintBox.
    static_cast<paint::PaintBox*>(pTrack)->image().fill(Qt::black);
    pbTrack->setGeometry(0, 0, l.track.width(), l.track.height());
    TrackBar1->setGeometry(l.trackBar);
    pbBGraph->setGeometry(l.phases);
    P_Graph->setGeometry(l.graph);
    pZoom->move(l.zoomBox);
    // The overview overlaps the walk, its sibling, and must stay on top.
    pZoom->raise();
}

// ZoomPercent still holds the previous position here. Going from 140 to 100 starts the timer that
// hides the overview; moving to another value, such as 120, stops it.
void TfmAnaLumbo::tbZoomChange(int position)
{
    const int minimum = tbZoom->minimum();
    if (ZoomPercent > minimum && position == minimum)
        tmZoom->start();
    else if (position != minimum)
        tmZoom->stop();
    pZoom->show();
    ZoomPercent = position;
    Library().SetConfiguration(41, position);
    // The measuring tool is allowed only on the unzoomed walk.
    if (Frame.measuringToolAllowed)
        Frame.measuringToolAllowed(position == minimum);
    pbTrack->repaint();
    DrawZoom();
}

// hideEvent also calls this directly, so the timer is stopped here as well. The offset setting is
// cleared and the overview counts as gone.
void TfmAnaLumbo::tmZoomTimer()
{
    pZoom->hide();
    tmZoom->stop();
    Library().SetConfiguration(42, 0);
    ZoomPercent = -1;
    pbTrack->update(); // the walk without the pan of the last frame
}

// Fits the frame to the slider's zoom, keeps the fitted position and passes zoom and offset to the
// library. The main drawing must be repainted afterwards to show it.
void TfmAnaLumbo::applyZoom()
{
    const int position = tbZoom->value();
    const QRect frame = ZoomFrame(ZoomLeft, ZoomTop, pbZoom->width(), pbZoom->height(), position);
    ZoomLeft = frame.left();
    ZoomTop = frame.top();
    // QRect's right and bottom are inclusive: left 10 and width 100 give 109. Rebuilding the
    // rectangle from two corner points, as paintZoom does, restores the same size.
    ZoomRight = frame.right();
    ZoomBottom = frame.bottom();
    LibraryApi& lib = Library();
    lib.SetConfiguration(41, position);
    lib.SetConfiguration(42, ZoomOffset(pbTrack->width(), pbTrack->height(), ZoomLeft, ZoomTop, pbZoom->width(),
                                        pbZoom->height(), position, tbZoom->minimum()));
    lib.Config(kSwitchMeasureMarks, 1);
    if (Frame.phaseChecked && Frame.phaseChecked())
        lib.Config(kSwitchPhaseBar, 1);
}

void TfmAnaLumbo::DrawZoom()
{
    applyZoom();
    // An immediate repaint, which runs paintZoom before this returns.
    pbZoom->repaint();
}

void TfmAnaLumbo::paintZoom(QPainter& painter)
{
    if (!walkShown() || !Frame.drawSlot)
        return;
    // The whole walk, unzoomed, then the main drawing's zoom given back.
    LibraryApi& lib = Library();
    // With the zoom settings left in place, the overview would show the enlarged part and not the
    // whole walk.
    for (int code : {41, 42, 20, 27})
        lib.SetConfiguration(code, 0);
    Frame.drawSlot(painter, pbZoom->rect(), slot());
    // Must follow the drawing: it gives the library back the main view's zoom and refreshes the
    // corners used for the yellow frame.
    applyZoom();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::yellow, 1));
    painter.drawRect(QRect(QPoint(ZoomLeft, ZoomTop), QPoint(ZoomRight, ZoomBottom)));
}

// Stops at the left and top edges: from 5, a move of -8 gives 0. ZoomFrame then has the last word
// on the position, through applyZoom.
void TfmAnaLumbo::moveFrameBy(QPoint delta)
{
    ZoomLeft = std::max(0, ZoomLeft + delta.x());
    ZoomTop = std::max(0, ZoomTop + delta.y());
}

void TfmAnaLumbo::ZoomPress(QPoint at)
{
    DragX = at.x();
    DragY = at.y();
    // A drag starts only if the last move found the cursor inside the frame.
    Dragging = cursorInFrame_;
}

// During a drag the frame follows the cursor and the inside test is skipped, so a quick move past
// the frame's edge does not drop it.
void TfmAnaLumbo::ZoomMove(QPoint at, bool buttonDown)
{
    if (cursorInFrame_ && Dragging && buttonDown) {
        moveFrameBy(at - QPoint(DragX, DragY));
        // The next move is measured from here; otherwise the distance already covered would be
        // added again.
        DragX = at.x();
        DragY = at.y();
        // Comes before the walk's repaint, since it sets the offset the walk is drawn with.
        DrawZoom();
        pbTrack->repaint();
        return;
    }
    cursorInFrame_ = QRect(QPoint(ZoomLeft, ZoomTop), QPoint(ZoomRight, ZoomBottom)).contains(at);
    pbZoom->setCursor(cursorInFrame_ ? Qt::SizeAllCursor : Qt::ArrowCursor);
    if (!cursorInFrame_)
        Dragging = false;
}

void TfmAnaLumbo::ZoomRelease(QPoint at)
{
    if (Dragging) {
        // Adds the distance since the last move, which is zero when the button comes up in the
        // same place.
        moveFrameBy(at - QPoint(DragX, DragY));
        DrawZoom();
        pbTrack->repaint();
    }
    pbZoom->setCursor(Qt::ArrowCursor);
    // The cursor must move over the frame again before another drag can start.
    cursorInFrame_ = false;
    Dragging = false;
}

// Mouse events on the overview are consumed here, while those on the walk are reported to the
// frame and then passed on.
bool TfmAnaLumbo::eventFilter(QObject* watched, QEvent* event)
{
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse || (watched != pbZoom && watched != pbTrack))
        return QWidget::eventFilter(watched, event);
    const QPoint at = mouse->position().toPoint();
    if (watched == pbZoom) {
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            ZoomPress(at);
        else if (event->type() == QEvent::MouseMove)
            ZoomMove(at, mouse->buttons() & Qt::LeftButton);
        else if (event->type() == QEvent::MouseButtonRelease)
            ZoomRelease(at);
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (Frame.cursorDown)
            Frame.cursorDown(pbTrack, mouse->button(), at.x(), at.y());
        break;
    case QEvent::MouseMove:
        if (Frame.cursorMove)
            Frame.cursorMove(pbTrack, at.x(), at.y());
        break;
    case QEvent::MouseButtonRelease:
        if (Frame.focusToolPanel)
            Frame.focusToolPanel();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Collects the chart picture and the step texts for a report. The picture takes at least 600 by
// 250, doubled: a chart of 800 by 200 gives 1600 by 500.
WalkViewFacts TfmAnaLumbo::ReportFacts()
{
    WalkViewFacts f;
    // The chart is emptied when the view closes, so it is built here if needed; this also fills
    // the table read below.
    BuildForceChart();
    // On white at the view's size, or at a readable one when the view never showed.
    if (Chart1)
        f.chart = ChartOnWhite(*Chart1->chart(), Chart1->size().expandedTo({600, 250}) * 2);
    // The texts are taken as displayed, column 1 going to step 0, so the report shows the same
    // rounding as the view.
    for (int c = 1; c <= 3; ++c)
        for (int row = 0; row < 3; ++row)
            if (const QTableWidgetItem* cell = sgResults->item(row, c))
                f.steps[std::size_t(c - 1)][std::size_t(row)] = cell->text();
    return f;
}

} // namespace norv::app
