/*
 * Divides a foot's pressure recording into twelve zones and shows each zone's force, area, maximum
 * and mean pressure as curves, grid cells and a coloured legend. ActivateAnalysis prepares the
 * slider and charts for the current slot, then RefreshAnalysis runs the chain: select the foot in
 * the library, compute the axes, cut the zones along them, fill the grid. Mouse events on the
 * drawing pass through the event filter to the axis editor, and a finished drag runs the chain
 * again in a mode that tells what moved. Rotation works beside this: angles are previewed in
 * memory and stored only on Ok.
 */
#include "app/pages/sequentielle/anaseq.h"

#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/print.h"
#include "app/widgets/ourpictures.h"
#include "app/reports/seqreports.h"
#include "app/widgets/chartpicture.h"
#include "app/widgets/paintbox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace norv::app {

// Entry 0 is a placeholder, so a zone number from 1 to 12 indexes the table directly. Grid, legend
// and curves all take their colour from here, which keeps a zone recognisable across them.
const std::array<QColor, 13> TfmAnaSeq::ZoneColors = {
    QColor(),           QColor(255, 149, 2), QColor(255, 0, 0),     QColor(0, 255, 0),   QColor(128, 128, 0),
    QColor(0, 128, 0),  QColor(0, 255, 255), QColor(166, 202, 240), QColor(0, 0, 255),   QColor(255, 0, 255),
    QColor(128, 0, 128), QColor(128, 128, 128), QColor(0, 0, 0)};

// ---- charts

TSeqChart::TSeqChart(const QString& name, QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(name);
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    c->legend()->hide();
    c->setMargins(QMargins(2, 2, 2, 2));
    c->setAnimationOptions(QChart::NoAnimation);
    // The axes are added once, before any curve; seriesOf attaches each new series to them.
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setLabelFormat("%d");
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
}

void TSeqChart::SetTitle(const QString& title) { chart()->setTitle(title); }

// removeSeries hands ownership back to the caller, hence the delete. The loop variable is a
// reference so that the array entry itself becomes null; seriesOf, ShowZone and SeriesCount take
// null to mean that the zone has no curve.
void TSeqChart::Clear()
{
    for (QLineSeries*& s : series_)
        if (s) {
            chart()->removeSeries(s);
            delete s;
            s = nullptr;
        }
}

// Creates the zone's series on first use. It has to be in the chart before attachAxis, which only
// works between a series and an axis of the same chart. The zone is not checked here, so callers
// pass 1 to 12.
QLineSeries* TSeqChart::seriesOf(int zone)
{
    QLineSeries*& s = series_[std::size_t(zone)];
    if (!s) {
        s = new QLineSeries;
        s->setName(QString::number(zone));
        chart()->addSeries(s);
        for (QAbstractAxis* a : chart()->axes())
            s->attachAxis(a);
    }
    return s;
}

namespace {
// A point's x is its index in the vector, counted from 0, while the slider counts images from 1.
QList<QPointF> curvePoints(const std::vector<double>& values)
{
    QList<QPointF> points;
    points.reserve(qsizetype(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        points.append({double(i), values[i]});
    return points;
}
} // namespace

// Replaces all curves. A null entry stands for an absent zone, and entry 0 is not drawn. The
// points are copied into the series, so the vectors need to live only for the call.
void TSeqChart::SetCurves(const std::array<const std::vector<double>*, 13>& values,
                          const std::array<QColor, 13>& colours, int penWidth)
{
    Clear();
    if (std::none_of(values.begin(), values.end(), [](auto* v) { return v; }))
        return;
    // The axes first and each curve once: a curve already in the chart is laid out again, all its
    // points, at every change of range.
    double xmax = 1, ymin = 0, ymax = 1;
    // The starting values keep both ranges from collapsing when a curve has one point or only
    // zeros. Zones of 40 points peaking at 20 give x from 0 to 39 and, with the 5 % headroom added
    // below, y from 0 to 21.
    for (int z = 1; z <= 12; ++z)
        if (const std::vector<double>* v = values[std::size_t(z)]) {
            xmax = std::max(xmax, double(v->size()) - 1);
            for (double y : *v) {
                ymin = std::min(ymin, y);
                ymax = std::max(ymax, y);
            }
        }
    for (int z = 1; z <= 12; ++z)
        if (values[std::size_t(z)])
            seriesOf(z)->setPen(QPen(colours[std::size_t(z)], std::max(1, penWidth)));
    chart()->axes(Qt::Horizontal).first()->setRange(0, xmax);
    chart()->axes(Qt::Vertical).first()->setRange(ymin, ymax * 1.05);
    for (int z = 1; z <= 12; ++z)
        if (const std::vector<double>* v = values[std::size_t(z)])
            series_[std::size_t(z)]->replace(curvePoints(*v));
}

void TSeqChart::ShowZone(int zone, bool shown)
{
    if (zone >= 1 && zone <= 12 && series_[std::size_t(zone)])
        series_[std::size_t(zone)]->setVisible(shown);
}

int TSeqChart::SeriesCount() const { return int(std::count_if(series_.begin(), series_.end(), [](auto* s) { return s; })); }

std::vector<double> TSeqChart::Values(int zone) const
{
    std::vector<double> v;
    if (zone >= 1 && zone <= 12 && series_[std::size_t(zone)])
        for (const QPointF& p : series_[std::size_t(zone)]->points())
            v.push_back(p.y());
    return v;
}

bool TSeqChart::ZoneShown(int zone) const
{
    return zone >= 1 && zone <= 12 && series_[std::size_t(zone)] && series_[std::size_t(zone)]->isVisible();
}

// At the report's proportions, whatever the window's.
QImage TSeqChart::Picture() { return ChartOnWhite(*chart(), QSize(736, 500)); }

// ---- the form

TfmAnaSeq::TfmAnaSeq(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAnaSeq");
    ZoneVisible.fill(true);
    PressureUnit = Library().GetUnitPressure();

    P_Seq1 = new QWidget(this);
    P_Seq1->setObjectName("P_Seq1");
    P_Seq2 = new QWidget(this);
    P_Seq2->setObjectName("P_Seq2");
    P_Dessin = new QWidget(P_Seq1);
    P_Dessin->setObjectName("P_Dessin");
    pbProtoc = new TPaintBox(P_Dessin);
    pbProtoc->setObjectName("pbProtoc");
    pbProtoc->setMouseTracking(true);
    pbProtoc->installEventFilter(this);
    pbProtoc->OnPaint = [this](TPaintBox*, QPainter& p) { paintProtoc(p); };

    tbPodo = new QSlider(Qt::Horizontal, P_Seq1);
    tbPodo->setObjectName("tbPodo");
    // The slider has the single position 1 until ActivateAnalysis knows the number of images.
    tbPodo->setMinimum(1);
    tbPodo->setMaximum(1);
    tbPodo->setSingleStep(1);
    tbPodo->setPageStep(5);
    connect(tbPodo, &QSlider::valueChanged, this, [this] { trackChanged(); });

    ResGrid = new QTableWidget(13, 5, P_Seq1);
    ResGrid->setObjectName("ResGrid");
    ResGrid->horizontalHeader()->hide();
    ResGrid->verticalHeader()->hide();
    ResGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ResGrid->setColumnWidth(0, 64);
    for (int c = 1; c <= 4; ++c)
        ResGrid->setColumnWidth(c, 98);
    for (int r = 0; r < 13; ++r) {
        ResGrid->setRowHeight(r, 20);
        for (int c = 0; c < 5; ++c) {
            // Every cell gets its item here, because showGrid writes through item() without
            // testing for null. Row 0 holds the titles and rows 1 to 12 the zones.
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (r >= 1)
                item->setBackground(r % 2 == 1 ? QColor(202, 223, 247) : QColor(Qt::white));
            if (r >= 1 && c == 0) {
                item->setBackground(ZoneColors[std::size_t(r)]);
                item->setForeground(Qt::white);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            ResGrid->setItem(r, c, item);
        }
        if (r >= 1)
            Grid[std::size_t(r)][0] = Msg(64840) + QString::number(r);
    }

    P_Chiffre = new QWidget(P_Seq1);
    P_Chiffre->setObjectName("P_Chiffre");
    pbChiffre = new TPaintBox(P_Chiffre);
    pbChiffre->setObjectName("pbChiffre");
    pbChiffre->setGeometry(0, 0, 66, 160);
    pbChiffre->installEventFilter(this);
    pbChiffre->OnPaint = [this](TPaintBox*, QPainter& p) { paintLegend(p); };
    P_Chiffre->resize(66, 160);

    cbRotation = new QCheckBox("Rotation", P_Seq1);
    cbRotation->setObjectName("cbRotation");
    connect(cbRotation, &QCheckBox::clicked, this, [this] { cbRotationClick(); });
    P_Rotate = new QWidget(P_Seq1);
    P_Rotate->setObjectName("P_Rotate");
    P_Rotate->setAutoFillBackground(true);
    auto* title = new QLabel("Rotation", P_Rotate);
    title->setGeometry(8, 4, 120, 20);
    eAngle = new QLineEdit("0", P_Rotate);
    eAngle->setObjectName("eAngle");
    eAngle->setGeometry(8, 30, 60, 24);
    eAngle->setReadOnly(true);
    upAngle = new QSpinBox(P_Rotate);
    upAngle->setObjectName("upAngle");
    upAngle->setRange(-360, 360);
    upAngle->setGeometry(72, 30, 70, 24);
    // Every change of the spin box rotates the foot through eAngleChange. Code that only wants to
    // display an angle must block the box's signals and set eAngle itself.
    connect(upAngle, &QSpinBox::valueChanged, this, [this](int v) {
        eAngle->setText(QString::number(v));
        eAngleChange(v);
    });
    const auto button = [this](const char* name, const QString& text, int x) {
        auto* b = new QPushButton(text, P_Rotate);
        b->setObjectName(name);
        b->setGeometry(x, 62, 80, 26);
        return b;
    };
    B_Rotate = button("B_Rotate", "Auto", 8);
    B_Valid_Rot = button("B_Valid_Rot", "&Ok", 96);
    B_Cancel_Rot = button("B_Cancel_Rot", "&Annuler", 184);
    connect(B_Rotate, &QAbstractButton::clicked, this, [this] { B_RotateClick(); });
    connect(B_Valid_Rot, &QAbstractButton::clicked, this, [this] { B_Valid_RotClick(); });
    connect(B_Cancel_Rot, &QAbstractButton::clicked, this, [this] { B_Cancel_RotClick(); });
    Label1 = new QLabel(P_Rotate);
    Label1->setObjectName("Label1");
    Label1->hide();
    P_Rotate->resize(272, 96);
    P_Rotate->hide();

    chForce = new TSeqChart("chForce", P_Seq2);
    chSurface = new TSeqChart("chSurface", P_Seq2);
    chPMax = new TSeqChart("chPMax", P_Seq2);
    chPmoy = new TSeqChart("chPmoy", P_Seq2);

    // Needs the slider, the grid items and the four charts, so it comes after all of them.
    SetGridTitles();
    showGrid();
    ApplyFormStyle(this);
    pbProtoc->setStyleSheet("background: black");
}

void TfmAnaSeq::Attach(TMesures* mesures)
{
    mesures_ = mesures;
    if (mesures_)
        mesures_->SeqBox = pbProtoc;
}

// The result is between 1 and 4 even when no measurements are attached, so it can index Slots
// directly once mesures_ is known to be set.
int TfmAnaSeq::Slot() const { return mesures_ ? std::clamp(int(mesures_->CurSlot), 1, 4) : 1; }

std::array<TSeqChart*, 4> TfmAnaSeq::charts() const { return {chForce, chSurface, chPMax, chPmoy}; }

// For a dynamic pair, slots 1 and 3 hold the left foot and slots 2 and 4 the right. Other types
// ask the host, and left is the answer when there is nobody to ask.
bool TfmAnaSeq::leftShown() const
{
    if (!mesures_)
        return true;
    // A dynamic pair keeps each foot in its own slot: the current slot tells the foot.
    if (mesures_->Slots[std::size_t(Slot())].TypeMes == 'D')
        return Slot() % 2 == 1;
    return Host.leftShown ? Host.leftShown() : true;
}

// Switching on prepares the controls for the slot's type and runs a full refresh. Switching off
// sets the library's foot selection back to 0, by a different call for a dynamic recording than
// for the other types.
void TfmAnaSeq::ActivateAnalysis(bool on)
{
    if (!mesures_)
        return;
    TMesures::TSlot& s = mesures_->Slots[std::size_t(Slot())];
    if (!on) {
        if (s.Handle <= 0)
            return;
        if (s.TypeMes == 'D') {
            Library().ManageGlobalFoot(0);
        } else {
            s.FootSide = 0;
            Library().RecupOneFoot(0);
        }
        return;
    }
    // Set before the refresh below: ComputeAxes, ComputeZones and FillResultGrid return at once
    // while it is false.
    Active = true;
    editor_.SelectedAxis = 0;
    const bool still = s.TypeMes == 'S';
    tbPodo->setVisible(!still);
    {
        // An unblocked change would run trackChanged and fill the grid from the previous zones.
        // The position after the last image is the maximum image: 40 images give a slider from 1
        // to 41, starting at 41.
        const QSignalBlocker quiet(tbPodo);
        tbPodo->setMaximum(still ? 1 : std::max(1, s.NbImages + 1));
        tbPodo->setValue(tbPodo->maximum());
    }
    for (TSeqChart* c : charts())
        c->setVisible(!still);
    cbRotation->setEnabled(!still);
    if (still) {
        // setChecked does not emit clicked, so cbRotationClick does not run and the panel has to
        // be hidden here.
        cbRotation->setChecked(false);
        P_Rotate->hide();
    }
    if (s.TypeMes == 'D')
        s.CurImage = s.NbImages + 1; // the foot's maximum image
    RefreshAnalysis(0);
}

// Recomputes everything for the shown foot. Mode 0 is a full start, 1 follows a drag of an axis
// end and 2 a drag of a row line; the mode is handed on to the axis computation. Nothing happens
// when the slot is not loaded.
void TfmAnaSeq::RefreshAnalysis(int mode)
{
    if (!mesures_ || !mesures_->IsLoaded(Slot()))
        return;
    TMesures::TSlot& s = mesures_->Slots[std::size_t(Slot())];
    LibraryApi& lib = Library();
    // 1 is the left foot and 2 the right. ComputeAxes and the legend read this field, so it is set
    // before either runs.
    s.FootSide = leftShown() ? 1 : 2;
    if (s.TypeMes == 'D') {
        // The library analyses the foot it drew last: the foot is drawn first, off screen.
        QImage scratch(96, 96, QImage::Format_RGB32);
        {
            QPainter p(&scratch);
            DrawRecording(p, scratch.rect(), s.Handle, s.NbImages + 1, s.FootSide, 1);
        }
        // Both feet centred in memory only: looking at a measurement never rewrites it.
        lib.Center(s.Handle, 1);
        lib.Center(s.Handle, 2);
    } else {
        lib.RecupOneFoot(s.FootSide);
    }
    // Taken only on a full refresh, so dragging a line leaves the percentages on the same
    // reference. It must be known before ComputeZones, which divides the force by it through
    // ForcePercent.
    if (mode == 0)
        ForceReference = ForceReferenceOf(lib, s.Handle, PressureUnit);
    if (cbRotation->isChecked()) {
        // Shows the angle kept for the foot now displayed. With signals on, this display would
        // itself trigger a rotation; the text is set by hand because the slot that normally writes
        // it is silenced.
        const QSignalBlocker quiet(upAngle);
        upAngle->setValue(leftShown() ? LeftAngle : RightAngle);
        eAngle->setText(QString::number(upAngle->value()));
    }
    // The order matters: the zones are cut along the axes, and the grid is filled from the zones.
    ComputeAxes(mode);
    ComputeZones();
    FillResultGrid();
    pbProtoc->update();
    pbChiffre->update();
}

// Hands the editor's axes to the free function of the same name, hence the full qualification. The
// callback fetches an axis's two end points by code and returns false when the library has none.
// The scale is brought up to date first because it is one of the arguments.
void TfmAnaSeq::ComputeAxes(int mode)
{
    if (!Active || !mesures_ || mesures_->Slots[std::size_t(Slot())].Handle < 1)
        return;
    computeScale();
    const int side = mesures_->Slots[std::size_t(Slot())].FootSide;
    norv::app::ComputeAxes(editor_.Axes, mode, side, ScaleX, [](int code, QPoint& p1, QPoint& p2) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!Library().GetAxisPoints(code, x1, y1, x2, y2))
            return false;
        p1 = {x1, y1};
        p2 = {x2, y2};
        return true;
    });
}

void TfmAnaSeq::ComputeZones()
{
    if (!Active)
        return;
    // Charts and zones are emptied first, so a zone for which the library returns no items stays
    // absent instead of keeping old values.
    for (TSeqChart* c : charts())
        c->Clear();
    for (TZoneSeries& z : Zones)
        z = TZoneSeries{};
    TAxes& a = editor_.Axes;
    // These four axes go to the library as slope and intercept, recomputed from their end points
    // because a drag may have moved them.
    for (int k : {1, 2, 8, 9}) {
        const TLineEq eq =
            LineThrough({a[std::size_t(k)].X1, a[std::size_t(k)].Y1}, {a[std::size_t(k)].X2, a[std::size_t(k)].Y2});
        a[std::size_t(k)].Slope = eq.Slope;
        a[std::size_t(k)].Intercept = eq.Intercept;
    }
    const std::array<float, 8> lines = {a[1].Slope, a[1].Intercept, a[2].Slope, a[2].Intercept,
                                        a[8].Slope, a[8].Intercept, a[9].Slope, a[9].Intercept};
    // Of the remaining five axes only the row Y1 is used. They are passed in the order 5, 4, 6, 7,
    // 3, not by number, so the array must not be sorted or rebuilt in a loop over k.
    const std::array<int, 5> rows = {a[5].Y1, a[4].Y1, a[6].Y1, a[7].Y1, a[3].Y1};
    std::vector<std::array<float, 3>> items;
    for (int z = 1; z <= 12; ++z) {
        items.clear();
        if (Library().ResultZoneExt(lines, rows, z, items) > 0 && !items.empty())
            addZoneSeries(z, items);
    }
    const int pen = Host.penWidth ? Host.penWidth() : 1;
    const auto c = charts();
    for (std::size_t k = 0; k < 4; ++k) {
        // An absent zone keeps its null pointer, which SetCurves skips.
        std::array<const std::vector<double>*, 13> curves{};
        for (std::size_t z = 1; z <= 12; ++z)
            if (Zones[z].Present)
                curves[z] = &Zones[z].Curves[k];
        c[k]->SetCurves(curves, ZoneColors, pen);
    }
}

// Spreads one zone's items over its four curves: force in percent, area, maximum pressure and mean
// pressure. The last item belongs to the maximum image and goes to MaxImageValues instead: 41
// items give 40 curve points. The list must not be empty, since back() is read; ComputeZones
// checks that.
void TfmAnaSeq::addZoneSeries(int z, const std::vector<std::array<float, 3>>& items)
{
    TZoneSeries& zone = Zones[std::size_t(z)];
    zone.Present = true;
    for (auto& curve : zone.Curves)
        curve.reserve(items.size());
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const auto& v = items[i];
        zone.Curves[0].push_back(ForcePercent(v[0], v[2], PressureUnit, ForceReference));
        zone.Curves[1].push_back(v[0]);
        zone.Curves[2].push_back(v[1]);
        zone.Curves[3].push_back(v[2]);
    }
    const auto& last = items.back();
    // The first index runs from 1 to 4 here, one more than the index of the matching curve.
    MaxImageValues[1][std::size_t(z)] = ForcePercent(last[0], last[2], PressureUnit, ForceReference);
    MaxImageValues[2][std::size_t(z)] = last[0];
    MaxImageValues[3][std::size_t(z)] = last[1];
    MaxImageValues[4][std::size_t(z)] = last[2];
    // A recomputed zone is shown again even if the user had hidden it, in step with its new
    // series, which starts visible.
    ZoneVisible[std::size_t(z)] = true;
}

// Writes the same title over a chart and over its grid column; chart k belongs to column k + 1
// because column 0 holds the zone names.
void TfmAnaSeq::SetGridTitles()
{
    const QString titles[4] = {Msg(64838), QString(Msg(64877)).replace("%s", UnitArea),
                               QStringLiteral("P.Max. (%1)").arg(UnitPressure),
                               QStringLiteral("P.Moy. (%1)").arg(UnitPressure)};
    const auto c = charts();
    for (std::size_t k = 0; k < 4; ++k) {
        Grid[0][k + 1] = titles[k];
        c[k]->SetTitle(titles[k]);
        // isHidden tells whether the slider itself was hidden, not whether the window is on
        // screen, so the charts follow the slider even before the form is first shown.
        c[k]->setVisible(!tbPodo->isHidden());
    }
    showGrid();
}

void TfmAnaSeq::FillResultGrid()
{
    if (!Active)
        return;
    FillResultCells(Grid, Zones, MaxImageValues, ZoneVisible, tbPodo->value());
    showGrid();
}

void TfmAnaSeq::showGrid()
{
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 5; ++c)
            ResGrid->item(r, c)->setText(Grid[std::size_t(r)][std::size_t(c)]);
}

// Moving the slider changes only the image looked at. The zones already hold the values of all
// images, so nothing is computed again.
void TfmAnaSeq::trackChanged()
{
    pbProtoc->update();
    FillResultGrid();
}

// Finds the pixels per plate cell; both directions divide by PlateRows. A box 480 pixels wide over
// 48 rows gives 10. Without a row count the previous scale is kept, which avoids a division by
// zero. The editor gets its own copy, as it converts mouse positions itself.
void TfmAnaSeq::computeScale()
{
    if (!mesures_)
        return;
    const int rows = mesures_->Slots[std::size_t(Slot())].PlateRows;
    if (rows > 0) {
        ScaleX = float(pbProtoc->width()) / float(rows);
        ScaleY = float(pbProtoc->height()) / float(rows);
    }
    editor_.ScaleX = ScaleX;
    editor_.ScaleY = ScaleY;
}

// ---- drawing

void TfmAnaSeq::paintProtoc(QPainter& painter)
{
    painter.fillRect(pbProtoc->rect(), Qt::black);
    if (!mesures_ || !mesures_->IsLoaded(Slot()))
        return;
    TMesures::TSlot& s = mesures_->Slots[std::size_t(Slot())];
    // The slot borrows the slider's position for the time of the drawing and gets its own image
    // back afterwards, so painting does not change the measurement's current image.
    const std::int32_t image = s.CurImage;
    s.CurImage = tbPodo->value();
    if (Host.drawSlot)
        Host.drawSlot(painter, pbProtoc->rect(), Slot());
    else
        DrawSlot(painter, pbProtoc->rect(), *mesures_, Slot());
    s.CurImage = image;
    if (!cbRotation->isChecked())
        drawAxes(painter);
}

void TfmAnaSeq::drawAxes(QPainter& painter)
{
    if (!Active || !mesures_)
        return;
    const int R = mesures_->Slots[std::size_t(Slot())].PlateRows;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const TAxes& a = editor_.Axes;
    for (int k = 1; k <= AxisCount; ++k) {
        const TAxis& l = a[std::size_t(k)];
        painter.setPen(QPen(l.Color, 2));
        painter.setBrush(l.Color);
        // These four axes are drawn as full lines, from row 3 to three rows before the last, not
        // just between their two end points. A slope of 0 is skipped because the conversion from
        // row to x divides by it.
        if (k == 1 || k == 2 || k == 8 || k == 9) {
            const TLineEq eq = LineThrough({l.X1, l.Y1}, {l.X2, l.Y2});
            if (eq.Slope != 0) {
                // Truncates to a whole cell before scaling. With slope 2, intercept 10 and ScaleX
                // 10, row 45 gives 17.5, cut to 17, so x is 170.
                const auto x = [&](double row) { return int(std::trunc(std::trunc((row - eq.Intercept) / eq.Slope) * ScaleX)); };
                painter.drawLine(x(3), int(std::trunc(3 * ScaleY)), x(R - 3), int(std::trunc((R - 3) * ScaleY)));
            }
        } else {
            painter.drawLine(int(std::nearbyint(l.X1 * ScaleX)), int(std::nearbyint(l.Y1 * ScaleY)),
                             int(std::nearbyint(l.X2 * ScaleX)), int(std::nearbyint(l.Y2 * ScaleY)));
        }
        // A selected movable axis gets hollow, dash-dotted handles; one with Handles set gets
        // filled white ones, drawn last and therefore on top.
        const auto handles = [&](Qt::PenStyle style) {
            painter.setPen(QPen(Qt::white, 1, style));
            painter.setBrush(style == Qt::SolidLine ? QBrush(Qt::white) : QBrush());
            painter.drawEllipse(HandleRect(l.X1, l.Y1, ScaleX, ScaleY));
            painter.drawEllipse(HandleRect(l.X2, l.Y2, ScaleX, ScaleY));
        };
        if (l.Movable && l.Selected)
            handles(Qt::DashDotLine);
        if (l.Handles)
            handles(Qt::SolidLine);
    }
    painter.restore();
}

void TfmAnaSeq::paintLegend(QPainter& painter)
{
    const int w = pbChiffre->width(), h = pbChiffre->height();
    painter.fillRect(pbChiffre->rect(), Qt::white);
    // The right foot's legend is the mirror of the left's.
    const bool left = !mesures_ || mesures_->Slots[std::size_t(Slot())].FootSide != 2;
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j) {
            // Zones are numbered from the bottom row up, three to a row. Zone 4 is i = 2, j = 1:
            // second row from the bottom, in the left column for a left foot and the right column
            // for a right foot. LegendZoneAt inverts this layout, so the two must change together.
            const int z = 3 * (i - 1) + j;
            const QRect cell = QRect(left ? w * (j - 1) / 3 : w * (3 - j) / 3, h * (4 - i) / 4, w / 3, h / 4);
            painter.fillRect(cell, ZoneColors[std::size_t(z)]);
            painter.setPen(Qt::white);
            painter.drawText(cell.topLeft() + QPoint(z < 10 ? 5 : 1, 5 + painter.fontMetrics().ascent()),
                             QString::number(z));
            // A hidden zone shows the practice's picture for it, or ours.
            if (!ZoneVisible[std::size_t(z)])
                painter.drawImage(cell, PictureFileOrOurs(AppDir + "pepites/0.bmp", "zone_hidden", cell.size()));
        }
}

// Returns the zone under a point of the legend, or 0 outside it. In a legend of 66 by 160, the
// point (50, 30) falls in column 2, row 0: zone 12 for a left foot, zone 10 for a right one.
int TfmAnaSeq::LegendZoneAt(QPoint at) const
{
    const int w = pbChiffre->width(), h = pbChiffre->height();
    if (w < 3 || h < 4 || !pbChiffre->rect().contains(at))
        return 0;
    const bool left = !mesures_ || mesures_->Slots[std::size_t(Slot())].FootSide != 2;
    const int col = std::clamp(at.x() * 3 / w, 0, 2), row = std::clamp(at.y() * 4 / h, 0, 3);
    const int j = left ? col + 1 : 3 - col, i = 4 - row;
    return 3 * (i - 1) + j;
}

void TfmAnaSeq::ImageClick(int z)
{
    // A click outside the legend arrives here as 0 and is ignored.
    if (z < 1 || z > 12)
        return;
    const bool shown = !ZoneVisible[std::size_t(z)];
    ZoneVisible[std::size_t(z)] = shown;
    for (TSeqChart* c : charts())
        c->ShowZone(z, shown);
    pbChiffre->update();
}

// ---- mouse

void TfmAnaSeq::pbProtocMouseDown(QPoint at)
{
    // The editor works with the scale copied into it, so that copy is refreshed before a drag
    // begins.
    computeScale();
    editor_.MouseDown(at);
}

void TfmAnaSeq::pbProtocMouseMove(QPoint at)
{
    bool hand = false;
    if (editor_.MouseMove(at, &hand) == TAxisEditor::Repaint)
        pbProtoc->update();
    // The cursor is left alone while an axis is selected, so it does not flicker during a drag.
    if (editor_.SelectedAxis == 0)
        pbProtoc->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfmAnaSeq::pbProtocMouseUp(QPoint at)
{
    // The editor tells what the drag changed, and the refresh mode follows from it. Neither mode
    // takes a new force reference.
    switch (editor_.MouseUp(at)) {
    case TAxisEditor::RefreshEnds: RefreshAnalysis(1); break;
    case TAxisEditor::RefreshRows: RefreshAnalysis(2); break;
    default: break;
    }
}

void TfmAnaSeq::pbProtocClick()
{
    editor_.Click();
    pbProtoc->update();
}

// Builds clicks from raw events: a left press followed by a release inside the drawing. A release
// outside still ends the drag through pbProtocMouseUp but does not count as a click. The events
// also go on to the base class and are not swallowed.
bool TfmAnaSeq::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == pbProtoc && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)) {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPoint at = m->position().toPoint();
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            pressed_ = true;
            pbProtocMouseDown(at);
        } else if (t == QEvent::MouseMove) {
            pbProtocMouseMove(at);
        } else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            pbProtocMouseUp(at);
            if (pressed_ && pbProtoc->rect().contains(at))
                pbProtocClick();
            pressed_ = false;
        }
    } else if (watched == pbChiffre && t == QEvent::MouseButtonRelease) {
        ImageClick(LegendZoneAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    }
    return QWidget::eventFilter(watched, event);
}

// ---- rotation

void TfmAnaSeq::cbRotationClick()
{
    P_Rotate->setVisible(cbRotation->isChecked());
    if (cbRotation->isChecked()) {
        // Rotation starts on the maximum image, the slider's last position; a still measurement
        // has only one.
        if (mesures_ && mesures_->Slots[std::size_t(Slot())].TypeMes != 'S')
            tbPodo->setValue(tbPodo->maximum());
        P_Rotate->raise();
        pbProtoc->update();
    } else {
        // Unchecking the box has the same effect as Annuler: the angles return to zero and the
        // preview is undone.
        B_Cancel_RotClick();
    }
}

double TfmAnaSeq::AxisAngleOfShownFoot() { return AxisAngle(editor_.Axes); }

// Measures both feet in turn. The axes describe only the foot being shown, so each foot has to be
// selected and refreshed before its angle is read; the right foot is left on display.
void TfmAnaSeq::B_RotateClick()
{
    if (!mesures_ || !mesures_->IsLoaded(Slot()))
        return;
    const auto select = [this](int foot) {
        if (Host.selectFoot) {
            Host.selectFoot(foot);
            return;
        }
        TMesures::TSlot& s = mesures_->Slots[std::size_t(Slot())];
        // Stays within the current pair of slots: from slot 3, asking for foot 2 selects slot 4.
        if (s.TypeMes == 'D')
            mesures_->SetCurSlot(Slot() <= 2 ? foot : foot + 2);
        RefreshAnalysis(0);
    };
    if (mesures_->Slots[std::size_t(Slot())].FootSide != 1)
        select(1);
    // The angle is cut towards zero to a whole number: 7.9 becomes 7 and -7.9 becomes -7.
    LeftAngle = int(std::trunc(AxisAngleOfShownFoot()));
    select(2);
    RightAngle = int(std::trunc(AxisAngleOfShownFoot()));
    Label1->setText(QString::asprintf("%3d ; %3d", LeftAngle, RightAngle));
    upAngle->setValue(RightAngle);
}

// Previews the angle on the shown foot; the final false keeps the rotation in memory. The angle is
// remembered per foot so that RefreshAnalysis can display it again and B_Valid_RotClick can store
// both together.
void TfmAnaSeq::eAngleChange(int angle)
{
    if (!mesures_ || !mesures_->IsLoaded(Slot()))
        return;
    const int handle = mesures_->Slots[std::size_t(Slot())].Handle;
    if (leftShown()) {
        Library().RotateFoot(handle, angle, 0, false);
        LeftAngle = angle;
    } else {
        Library().RotateFoot(handle, 0, angle, false);
        RightAngle = angle;
    }
    pbProtoc->update();
}

void TfmAnaSeq::B_Valid_RotClick()
{
    if (!mesures_ || !mesures_->IsLoaded(Slot()))
        return;
    const TMesures::TSlot& s = mesures_->Slots[std::size_t(Slot())];
    // Copied before the rotation is stored, so the new measurement's title does not depend on what
    // the slot holds afterwards.
    const QString time = s.MesTime;
    // One press stores one copy: the button waits for the store to end.
    B_Valid_Rot->setEnabled(false);
    // The final true asks for a stored copy with both angles. Only an id above 0 is passed on to
    // the host; the angles and controls are reset in either case.
    const int id = Library().RotateFoot(s.Handle, LeftAngle, RightAngle, true);
    if (id > 0 && Host.storeRotated)
        Host.storeRotated(id, Msg(64839) + time);
    LeftAngle = RightAngle = 0;
    {
        // Unblocked, the return to 0 would reach eAngleChange and ask the library for another
        // rotation.
        const QSignalBlocker quiet(upAngle);
        upAngle->setValue(0);
    }
    eAngle->setText("0");
    B_Valid_Rot->setEnabled(true);
    pbProtoc->update();
}

void TfmAnaSeq::B_Cancel_RotClick()
{
    // The preview is put back in memory; nothing is stored.
    if ((LeftAngle != 0 || RightAngle != 0) && mesures_ && mesures_->IsLoaded(Slot()))
        Library().RotateFoot(mesures_->Slots[std::size_t(Slot())].Handle, 0, 0, false);
    LeftAngle = RightAngle = 0;
    {
        // The library has already been reset above when there was something to undo, so the spin
        // box must not ask again.
        const QSignalBlocker quiet(upAngle);
        upAngle->setValue(0);
    }
    eAngle->setText("0");
    pbProtoc->update();
}

// ---- print

AnaSeqFacts TfmAnaSeq::Facts(const HeaderFacts& header)
{
    AnaSeqFacts f;
    f.header = header;
    // A still measurement has no charts, and its chart images stay empty.
    f.charts = !(mesures_ && mesures_->Slots[std::size_t(Slot())].TypeMes == 'S');
    const auto c = charts();
    if (f.charts)
        for (std::size_t k = 0; k < 4; ++k)
            f.chartImages[k] = c[k]->Picture();
    // A drawing box that has not been laid out yet is too small to print, so 480 by 480 is used
    // instead.
    const QSize side = pbProtoc->width() > 20 ? pbProtoc->size() : QSize(480, 480);
    f.protocol = QImage(side, QImage::Format_RGB32);
    {
        QPainter p(&f.protocol);
        // paintProtoc fills the box's own rectangle, so the box takes the image's size while
        // painting and gets its former size back.
        const QSize was = pbProtoc->size();
        pbProtoc->resize(side);
        paintProtoc(p);
        pbProtoc->resize(was);
    }
    f.legend = QImage(pbChiffre->size(), QImage::Format_RGB32);
    {
        QPainter p(&f.legend);
        paintLegend(p);
    }
    f.grid = Grid;
    f.zoneColours = ZoneColors;
    return f;
}

void TfmAnaSeq::PrintView(QAbstractButton* button)
{
    // The facts are gathered when the report is filled, not when the button is connected or
    // pressed. Without F_Print the header stays empty.
    const auto fill = [this](Report& report) {
        FillAnaSeq(report, Facts(F_Print ? F_Print->CurrentHeader() : HeaderFacts{}));
    };
    if (button)
        PrintFromButton(button, "ppAnaSeq", fill, window());
    else
        PrintToolReport("ppAnaSeq", fill, window());
}

// ---- layout

void TfmAnaSeq::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    computeScale();
}

void TfmAnaSeq::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A host can hold the layout back until it is ready; with no callback the form counts as laid
    // out.
    if (Host.laidOut && !Host.laidOut())
        return;
    layOut();
    computeScale();
    // The click bands follow the drawing's new size; the lines stay where the user put them.
    for (int k : {4, 5}) {
        TAxis& l = editor_.Axes[std::size_t(k)];
        l.HitBand = BandOf(std::min(l.X1, l.X2), l.Y1 - 1, std::max(l.X1, l.X2), l.Y2 + 1, ScaleX);
    }
}

// Places the parts in sequence, each from the geometry of the one before, so the order of the
// calls matters. The drawing is a square that leaves 340 pixels for the slider and grid below it:
// at a height of 900 its side is 560, the grid starts at 616 and ends at 880. Below a height of
// 460 the side stays at 120.
void TfmAnaSeq::layOut()
{
    const int side = std::max(120, height() - 340);
    P_Dessin->setGeometry(8, 8, side, side);
    pbProtoc->setGeometry(0, 0, side, side);
    tbPodo->setGeometry(8, P_Dessin->geometry().bottom() + 2, side + 10, 24);
    const int gridWidth = 64 + 4 * 98 + 4;
    ResGrid->setGeometry(8, tbPodo->geometry().bottom() + 1 + 23, gridWidth, 13 * 20 + 4);
    // The rotation panel takes the grid's place; cbRotationClick raises it so that it lies on top.
    P_Rotate->move(ResGrid->pos());
    P_Chiffre->move(P_Dessin->geometry().right() + 1 + 16, 8);
    cbRotation->move(P_Chiffre->x(), P_Chiffre->geometry().bottom() + 12);
    // QRect's right() is one less than x plus width, hence the + 1 before each gap. The left half
    // must hold both the grid and the legend beside the drawing, so the wider of the two decides.
    const int seq1 = std::max(gridWidth + 16, P_Chiffre->geometry().right() + 1 + 16);
    P_Seq1->setGeometry(0, 0, seq1, height());
    P_Seq2->setGeometry(seq1 + 32, 0, std::max(100, width() - seq1 - 48), height());
    const int quarter = P_Seq2->height() / 4;
    const auto c = charts();
    for (std::size_t k = 0; k < 4; ++k)
        c[k]->setGeometry(0, int(k) * quarter, P_Seq2->width(), quarter);
}

} // namespace norv::app
