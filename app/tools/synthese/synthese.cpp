/*
 * Shows the two feet of a measurement beside three charts (surface, mean and maximum pressure) and
 * prints them. TSynthWindow builds the panels and routes a press or drag on a chart to cursorAt,
 * where the derived window turns the abscissa into an image number, refreshes the value labels and
 * repaints feet and charts. TfmGraphDynLR plots one library result per image for each foot and
 * fills itself when constructed. TfmSynthese compares two chosen steps of a walk; Prepare has to
 * pick the steps and load their curves first, which ShowModal takes care of.
 */
#include "app/tools/synthese/synthese.h"

#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/grdynlrreport.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/tools/synthese/synthrules.h"
#include "app/widgets/paintbox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

QColor SynthFootColour(int foot) { return foot == 1 ? QColor(255, 0, 0) : QColor(0, 0, 128); }

namespace {
QLabel* named(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The grey cursor line at `x` and the foot captions of a chart.
void drawCursorAndCaptions(QPainter& p, TSynthChart& chart, double x, const QString& left, const QString& right,
                           double rightInset)
{
    const QRectF area = chart.PlotArea();
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    // Measured after the font is made bold, so the width is that of the painted caption.
    const QFontMetricsF metrics(f);
    p.setPen(SynthFootColour(1));
    p.drawText(QPointF(area.left() + 2, area.top() + 5 + metrics.ascent()), left);
    p.setPen(SynthFootColour(2));
    // A positive rightInset replaces the measured width: with the area ending at 500 and an inset
    // of 60 the caption starts at 438.
    p.drawText(QPointF(area.right() - (rightInset > 0 ? rightInset : metrics.horizontalAdvance(right)) - 2,
                       area.top() + 5 + metrics.ascent()),
               right);
    // Only the x of the converted point is used; an abscissa outside the plot area leaves the
    // chart without a cursor line.
    const double sx = chart.ScenePoint({x, 0}).x();
    if (sx >= area.left() && sx <= area.right()) {
        p.setPen(QPen(Qt::gray, 1));
        p.drawLine(QPointF(sx, area.top()), QPointF(sx, area.bottom()));
    }
}
} // namespace

TSynthWindow::TSynthWindow(TMesures& mesures, SynthesisHost host, const QString& name, QWidget* parent)
    : QDialog(parent), mesures_(mesures), host_(std::move(host))
{
    setObjectName(name);
    // Slots run from 1 to 4: a CurSlot of 0 gives 1 and 7 gives 4. The number is copied, so a
    // later change of CurSlot does not move this window to another slot.
    slot_ = std::clamp(int(mesures_.CurSlot), 1, 4);
    auto* root = new QHBoxLayout(this);
    panLeft = new QWidget(this);
    panLeft->setObjectName("panLeft");
    auto* left = new QVBoxLayout(panLeft);
    left->setContentsMargins(0, 0, 0, 0);
    // The label pointers come in by reference, so one call creates the labels of a side and stores
    // them in the window's own members.
    const auto dataPanel = [this](const QString& name, QLabel*& surf, QLabel*& avg, QLabel*& max, QLabel*& lSurf,
                                  QLabel*& lAvg, QLabel*& lMax, int side) {
        auto* panel = new QWidget(panLeft);
        panel->setObjectName(name);
        auto* grid = new QGridLayout(panel);
        const char* suffix = side == 1 ? "L" : "R";
        const QString captions[3] = {"Surface", "P.Moy.", "P.Max."};
        QLabel** values[3] = {&surf, &avg, &max};
        QLabel** units[3] = {&lSurf, &lAvg, &lMax};
        const char* valueNames[3] = {"Surf", "PAvg", "PMax"};
        for (int i = 0; i < 3; ++i) {
            // The names are composed from row and side: row 0 of side 1 gives labSurfL, SurfL and
            // lblSurfL.
            QLabel* caption = named(QString("lab%1%2").arg(valueNames[i], suffix), captions[i], panel);
            // Captions holds the left foot in 0..2 and the right one in 3..5: side 2, row 1 lands
            // in 4. TfmSynthese::Prepare relies on this to colour them.
            Captions[std::size_t((side - 1) * 3 + i)] = caption;
            *values[i] = named(QString("%1%2").arg(valueNames[i], suffix), QString(), panel);
            (*values[i])->setMinimumWidth(70);
            (*values[i])->setFrameShape(QFrame::StyledPanel);
            *units[i] = named(QString("lbl%1%2").arg(valueNames[i], suffix), QString(), panel);
            grid->addWidget(caption, i, 0);
            grid->addWidget(*values[i], i, 1);
            grid->addWidget(*units[i], i, 2);
        }
        return panel;
    };
    panCmdL = new QWidget(panLeft);
    panCmdL->setObjectName("panCmdL");
    // Stays hidden unless the derived window fills and shows it, as TfmSynthese does; resizeEvent
    // reserves height for the bars by this flag.
    panCmdL->hide();
    pbLeft = new TPaintBox(panLeft);
    pbLeft->setObjectName("pbLeft");
    panDataL = dataPanel("panDataL", SurfL, PAvgL, PMaxL, lblSurfL, lblPAvgL, lblPMaxL, 1);
    panCmdR = new QWidget(panLeft);
    panCmdR->setObjectName("panCmdR");
    panCmdR->hide();
    pbRight = new TPaintBox(panLeft);
    pbRight->setObjectName("pbRight");
    panDataR = dataPanel("panDataR", SurfR, PAvgR, PMaxR, lblSurfR, lblPAvgR, lblPMaxR, 2);
    // The casts give the list a single element type; with TPaintBox* and QWidget* mixed it could
    // not be deduced.
    for (QWidget* w : {panCmdL, static_cast<QWidget*>(pbLeft), panDataL, panCmdR, static_cast<QWidget*>(pbRight),
                       panDataR})
        left->addWidget(w);
    left->addStretch(1);
    // Runs when the box is painted, so it reaches the derived window's paintFoot and whatever
    // image is selected at that moment.
    pbLeft->OnPaint = [this](TPaintBox* box, QPainter& p) { paintFoot(1, p, box->rect()); };
    pbRight->OnPaint = [this](TPaintBox* box, QPainter& p) { paintFoot(2, p, box->rect()); };
    root->addWidget(panLeft);

    panRight = new QWidget(this);
    panRight->setObjectName("panRight");
    auto* right = new QVBoxLayout(panRight);
    right->setContentsMargins(0, 0, 0, 0);
    btnPrint = new QToolButton(panRight);
    btnPrint->setObjectName("btnPrint");
    btnPrint->setText("Imprimer");
    right->addWidget(btnPrint, 0, Qt::AlignLeft);
    chSurf = new TSynthChart("chSurf", "Surface", panRight);
    chAvg = new TSynthChart("chAvg", "Pression moyenne", panRight);
    chMax = new TSynthChart("chMax", "Pression maximale", panRight);
    int tag = 1;
    for (TSynthChart* c : Charts()) {
        c->setProperty("Tag", tag++);
        c->SetColours(SynthFootColour(1), SynthFootColour(2));
        c->SetPenWidth(host_.penWidth);
        c->SetView3D(host_.view3D);
        c->Pressed = [this](double v) {
            dragging_ = true;
            cursorAt(v);
        };
        // Moves count only between a press and its release, so passing over a chart does not
        // change the selected image.
        c->Moved = [this](double v) {
            if (dragging_)
                cursorAt(v);
        };
        c->Released = [this] { dragging_ = false; };
        right->addWidget(c, 1);
    }
    root->addWidget(panRight, 1);
    ApplyFormStyle(this);
    resize(1200, 800);
}

QString TSynthWindow::bottomTitle() const { return host_.timeMode ? QStringLiteral("Temps (ms)") : QStringLiteral("Images"); }

void TSynthWindow::repaintAll()
{
    pbLeft->update();
    pbRight->update();
    // The cursor line is painted by AfterDraw over the chart, so moving it takes a repaint of the
    // viewport although the curves are the same.
    for (TSynthChart* c : Charts())
        c->viewport()->update();
}

void TSynthWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Footprint, values and (for a walk) the step bar of each foot, one foot under the other.
    const int bars = panCmdL->isHidden() ? 0 : panCmdL->sizeHint().height() + panCmdR->sizeHint().height();
    const int data = panDataL->sizeHint().height() + panDataR->sizeHint().height();
    // The squares take half of the height that is left, but at most a third of the width and at
    // least 80: in 1200 x 800 without bars and with 160 of data, (800 - 160 - 40) / 2 = 300 is
    // below 400, so the side is 300 and the panel 308 wide.
    const int side = std::max(80, std::min((height() - bars - data - 40) / 2, width() / 3));
    for (TPaintBox* b : {pbLeft, pbRight})
        b->setFixedSize(side, side);
    panLeft->setFixedWidth(side + 8);
}

// Gathers what the report needs by drawing again at the report's sizes, not by grabbing the
// screen; the feet go through the same paintFoot, so they show the image selected in the window.
GrDynLRReportFacts TSynthWindow::ReportFacts()
{
    GrDynLRReportFacts f;
    f.title = windowTitle();
    const QSize chart = GrDynLRChartSize();
    f.surface = chSurf->Picture(chart);
    f.mean = chAvg->Picture(chart);
    f.maximum = chMax->Picture(chart);
    const QSize foot = GrDynLRFootSize();
    for (int side : {1, 2}) {
        QImage picture(foot, QImage::Format_RGB32);
        // A new QImage has undefined pixels, and paintFoot returns without drawing when there is
        // no measurement; the fill makes that a white picture.
        picture.fill(Qt::white);
        QPainter p(&picture);
        paintFoot(side, p, picture.rect());
        // The painter has to let go of the picture before it is copied into the facts.
        p.end();
        (side == 1 ? f.left : f.right) = picture;
    }
    return f;
}

// ---- The two feet of a dynamic measurement.

TfmGraphDynLR::TfmGraphDynLR(TMesures& mesures, SynthesisHost host, QWidget* parent)
    : TSynthWindow(mesures, std::move(host), "fmGraphDynLR", parent)
{
    setWindowTitle("Graphe Synthèse");
    for (TSynthChart* c : Charts())
        c->AfterDraw = [this, c](QPainter& p) { afterDraw(p, *c); };
    FillCurves();
    for (QLabel* l : {lblSurfL, lblSurfR})
        l->setText(UnitArea);
    for (QLabel* l : {lblPAvgL, lblPMaxL, lblPAvgR, lblPMaxR})
        l->setText(UnitPressure);
    chSurf->SetTitles(bottomTitle(), UnitArea);
    chAvg->SetTitles(bottomTitle(), UnitPressure);
    chMax->SetTitles(bottomTitle(), UnitPressure);
    // Starts one past the last image, 21 for a slot of 20, and not on one of the images 1..n that
    // FillCurves plots. It must be set before ShowValues, which passes it to the library.
    SelectedImage = mesures_.Slots[std::size_t(slot_)].NbImages + 1;
    ShowValues();
    connect(btnPrint, &QToolButton::clicked, this, &TfmGraphDynLR::PrintClick);
}

int TfmGraphDynLR::ShowModal(const QString& caption)
{
    setWindowTitle(caption);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

// Asks the library for each image of each foot and turns the records into three curves per foot.
// Without a measurement in the slot the charts stay empty.
void TfmGraphDynLR::FillCurves()
{
    LibraryApi& lib = Library();
    const int handle = mesures_.Slots[std::size_t(slot_)].Handle;
    if (handle <= 0)
        return;
    const int n = lib.NbImg(handle), f = lib.GetFreq(handle);
    std::array<TFootCurves, 2> feet;
    std::vector<std::array<float, 3>> records;
    // A negative count would become a huge size_t and make reserve throw; the loop below simply
    // does not run for it.
    records.reserve(std::size_t(std::max(0, n)));
    for (int foot : {1, 2}) {
        // One result per image gives all three curves.
        records.clear();
        for (int i = 1; i <= n; ++i) {
            // Zeroed for each image, so values the library does not write cannot be left over from
            // the image before.
            float v[3] = {};
            lib.Result(handle, i, foot, v);
            records.push_back({v[0], v[1], v[2]});
        }
        feet[std::size_t(foot - 1)] = SynthCurves(records, host_.timeMode, f);
    }
    // Both feet are handed over together, so each chart fits its axes once over the two curves.
    chSurf->SetCurves(feet[0].surface, feet[1].surface);
    chAvg->SetCurves(feet[0].mean, feet[1].mean);
    chMax->SetCurves(feet[0].maximum, feet[1].maximum);
}

void TfmGraphDynLR::ShowValues()
{
    LibraryApi& lib = Library();
    const int handle = mesures_.Slots[std::size_t(slot_)].Handle;
    const QString surf = lib.SurfFormat(), pressure = lib.PressureFormat();
    // The library's order is not that of the labels: v[1] goes to the maximum and v[2] to the
    // mean.
    for (int foot : {1, 2}) {
        float v[3] = {};
        lib.Result(handle, SelectedImage, foot, v);
        (foot == 1 ? SurfL : SurfR)->setText(FormatValue(surf, v[0]));
        (foot == 1 ? PMaxL : PMaxR)->setText(FormatValue(pressure, v[1]));
        (foot == 1 ? PAvgL : PAvgR)->setText(FormatValue(pressure, v[2]));
    }
}

void TfmGraphDynLR::cursorAt(double value)
{
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(slot_)];
    // The abscissa is an image number or a time depending on timeMode, hence the frequency. The
    // image is set first because both the labels and the repaint read it.
    SelectedImage = SynthSelectedImage(value, host_.timeMode, s.Frequency, s.NbImages);
    ShowValues();
    repaintAll();
}

void TfmGraphDynLR::afterDraw(QPainter& p, TSynthChart& chart)
{
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(slot_)];
    drawCursorAndCaptions(p, chart, SynthAbscissa(SelectedImage, host_.timeMode, s.Frequency), "Pied gauche",
                          "Pied droit", 0);
    // A black horizontal at the height of the left curve's first point. The count is tested
    // because Point(1, 0) needs at least one point.
    if (chart.PointCount(1) > 0) {
        const QRectF area = chart.PlotArea();
        const double y = chart.ScenePoint(chart.Point(1, 0)).y();
        if (y >= area.top() && y <= area.bottom()) {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
}

void TfmGraphDynLR::paintFoot(int foot, QPainter& painter, const QRect& area)
{
    TMesures::TSlot& s = mesures_.Slots[std::size_t(slot_)];
    if (s.TypeMes != 'D' || s.Handle <= 0)
        return;
    // The slot is shared through mesures_, and the drawing takes foot and image from it. Both are
    // saved, replaced for this one drawing and put back below; otherwise painting this window
    // would change what the rest of the program sees in the slot.
    const std::uint8_t side = s.FootSide;
    const std::int32_t image = s.CurImage;
    s.FootSide = std::uint8_t(foot);
    s.CurImage = SelectedImage;
    // A drawing function supplied by the host takes the place of the default one.
    if (host_.drawSlot)
        host_.drawSlot(painter, area, slot_);
    else
        DrawSlot(painter, area, mesures_, slot_);
    s.FootSide = side;
    s.CurImage = image;
}

void TfmGraphDynLR::PrintClick()
{
    PrintFromButton(
        btnPrint, "ppGrDynLR",
        [this](Report& report) {
            // Built inside the callback, so the pictures are made when the report is prepared.
            GrDynLRReportFacts f = ReportFacts();
            // The footprints as the library saves them, at the window's image in the slot's view.
            const TMesures::TSlot& s = mesures_.Slots[std::size_t(slot_)];
            const QSize size = GrDynLRFootSize();
            for (int foot : {1, 2}) {
                const QImage picture = Library().Picture(s.Handle, SelectedImage, foot, s.ViewMode, size.width(),
                                                         size.height());
                // When the library returns no picture, the one drawn by paintFoot in ReportFacts
                // stays.
                if (!picture.isNull())
                    (foot == 1 ? f.left : f.right) = picture;
            }
            PrepareGrDynLRReport(report, F_Print ? F_Print->CurrentHeader() : HeaderFacts{}, f);
        },
        this);
}

// ---- Two steps of a walk.

TfmSynthese::TfmSynthese(TMesures& mesures, SynthesisHost host, QWidget* parent)
    : TSynthWindow(mesures, std::move(host), "fmSynthese", parent)
{
    setWindowTitle("Graphe Synthèse");
    for (TSynthChart* c : Charts())
        c->AfterDraw = [this, c](QPainter& p) { afterDraw(p, *c); };
    // The buttons carry the tags 1..3 on the left and 4..6 on the right, so that StepClick can
    // tell side and step from one number: tag 5 is the right side's second step.
    for (auto [bar, buttons, first] : {std::tuple{panCmdL, &B_Left, 1}, std::tuple{panCmdR, &B_Right, 4}}) {
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        // A button group is exclusive by default: checking a step releases the other two of its
        // own bar and leaves the other side alone.
        auto* group = new QButtonGroup(this);
        for (int k = 0; k < 3; ++k) {
            auto* b = new QToolButton(bar);
            b->setObjectName(QString(first == 1 ? "B_Left%1" : "B_Right%1").arg(k + 1));
            b->setCheckable(true);
            b->setProperty("Tag", first + k);
            group->addButton(b);
            row->addWidget(b);
            (*buttons)[std::size_t(k)] = b;
            connect(b, &QToolButton::clicked, this, [this, b] { StepClick(b->property("Tag").toInt()); });
        }
        bar->show();
    }
    // The design's own units.
    for (QLabel* l : {lblSurfL, lblSurfR})
        l->setText("cm²");
    for (QLabel* l : {lblPAvgL, lblPMaxL, lblPAvgR, lblPMaxR})
        l->setText("g/cm²");
    chSurf->SetTitles(bottomTitle(), "cm²");
    chAvg->SetTitles(bottomTitle(), "g/cm²");
    chMax->SetTitles(bottomTitle(), "g/cm²");
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        // The button is disabled while the print runs, so a second click cannot start another one.
        btnPrint->setEnabled(false);
        PrintSynthese();
        btnPrint->setEnabled(true);
    });
}

// Resets the window to the opening state: images, step frequency, the two steps shown, their
// buttons and curves. The order matters, as FillStepCurves reads the steps and the frequency set
// here.
void TfmSynthese::Prepare()
{
    LibraryApi& lib = Library();
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(slot_)];
    LeftImage = RightImage = s.NbImages + 1;
    StepFrequency = SynthFrequency(lib.GetFreq(s.Handle));
    int firstFoot = 1, steps = 0;
    const int result = lib.SummaryLU(s.Handle, firstFoot, steps);
    // The steps alternate feet: the buttons of steps 1 and 3 show the first foot.
    const QString first = firstFoot == 2 ? QStringLiteral("D") : QStringLiteral("G");
    const QString other = firstFoot == 2 ? QStringLiteral("G") : QStringLiteral("D");
    // Without a usable summary the walk counts as one step, shown on both sides.
    if (result < 1) {
        StepCount = 1;
        LeftStep = RightStep = 0;
        B_Left[0]->setChecked(true);
        B_Right[0]->setChecked(true);
    } else {
        StepCount = steps;
        // Each side opens on the first step of its own foot: when the walk begins with foot 1 the
        // left shows step 0 and the right step 1, otherwise the reverse. setChecked does not emit
        // clicked, so StepClick does not run and the curves are loaded explicitly further down.
        if (firstFoot == 1) {
            LeftStep = 0;
            RightStep = 1;
            B_Left[0]->setChecked(true);
            B_Right[1]->setChecked(true);
        } else {
            LeftStep = 1;
            RightStep = 0;
            B_Left[1]->setChecked(true);
            B_Right[0]->setChecked(true);
        }
    }
    // Both bars get the same captions, so either side can show any of the first three steps. With
    // firstFoot 2 they read "1 D", "2 G", "3 D"; with two steps the third button is disabled.
    for (int k = 0; k < 3; ++k) {
        const QString caption = QString::number(k + 1) + " " + (k == 1 ? other : first);
        for (auto* row : {&B_Left, &B_Right}) {
            (*row)[std::size_t(k)]->setText(caption);
            (*row)[std::size_t(k)]->setEnabled(k < StepCount);
        }
    }
    for (int i = 0; i < 3; ++i) {
        Captions[std::size_t(i)]->setStyleSheet("color: red");
        Captions[std::size_t(i + 3)]->setStyleSheet("color: blue");
    }
    FillStepCurves(1);
    FillStepCurves(2);
    for (TSynthChart* c : Charts())
        c->SetPenWidth(host_.penWidth);
    repaintAll();
}

int TfmSynthese::ShowModal(const QString& caption)
{
    // Done at each opening, so step and image choices from an earlier one are dropped.
    Prepare();
    setWindowTitle(caption);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TfmSynthese::FillStepCurves(int side)
{
    const int handle = mesures_.Slots[std::size_t(slot_)].Handle;
    std::vector<std::array<float, 6>> items;
    if (Library().ResultLUItems(handle, -1, side == 1 ? LeftStep : RightStep, items) <= 0)
        return; // the step's curves stay as they were
    // Only the first three of the six values of an item go into the curves.
    std::vector<std::array<float, 3>> records;
    records.reserve(items.size());
    for (const auto& r : items)
        records.push_back({r[0], r[1], r[2]});
    const TFootCurves c = SynthCurves(records, host_.timeMode, StepFrequency);
    chSurf->SetPoints(side, c.surface);
    chAvg->SetPoints(side, c.mean);
    chMax->SetPoints(side, c.maximum);
    if (side == 1) {
        chSurf->SetTitles(bottomTitle(), "cm²");
        chAvg->SetTitles(bottomTitle(), "g/cm²");
        chMax->SetTitles(bottomTitle(), "g/cm²");
    }
}

// Decodes the tags given in the constructor into zero-based steps and reloads only the side
// concerned. The selected image number is kept and looked up in the new step.
void TfmSynthese::StepClick(int tag)
{
    if (tag < 4) {
        LeftStep = tag - 1;
        FillStepCurves(1);
        pbLeft->update();
    } else {
        RightStep = tag - 4;
        FillStepCurves(2);
        pbRight->update();
    }
    showStepValues();
    for (TSynthChart* c : Charts())
        c->viewport()->update();
}

void TfmSynthese::cursorAt(double value)
{
    const int count = mesures_.Slots[std::size_t(slot_)].NbImages;
    // The two steps may differ in length, so both point counts go in and each side gets an image
    // number of its own.
    const TStepCursor c =
        SynthStepCursor(value, host_.timeMode, StepFrequency, chSurf->PointCount(1), chSurf->PointCount(2), count);
    LeftImage = c.left;
    RightImage = c.right;
    showStepValues();
    repaintAll();
}

void TfmSynthese::showStepValues()
{
    for (int side : {1, 2}) {
        const int image = side == 1 ? LeftImage : RightImage;
        // The labels are read from the loaded curves, image 12 being point 11. An image outside
        // the side's curve, such as the opening one past the end of a full-length curve, leaves
        // the old text in place.
        if (image < 1 || image > chSurf->PointCount(side))
            continue;
        (side == 1 ? SurfL : SurfR)->setText(QString::number(chSurf->Point(side, image - 1).y(), 'f', 0) + " ");
        (side == 1 ? PAvgL : PAvgR)->setText(QLocale().toString(chAvg->Point(side, image - 1).y(), 'f', 1));
        (side == 1 ? PMaxL : PMaxR)->setText(QLocale().toString(chMax->Point(side, image - 1).y(), 'f', 1));
    }
}

void TfmSynthese::afterDraw(QPainter& p, TSynthChart& chart)
{
    const QFontMetricsF metrics(p.font());
    QFont bold = p.font();
    bold.setBold(true);
    // The cursor line follows the left side's image. The inset is the bold width of the longer
    // "Pied droit", so "Pied 2" starts where that caption would.
    drawCursorAndCaptions(p, chart, SynthAbscissa(LeftImage, host_.timeMode, StepFrequency), "Pied 1", "Pied 2",
                          QFontMetricsF(bold).horizontalAdvance("Pied droit"));
}

void TfmSynthese::paintFoot(int foot, QPainter& painter, const QRect& area)
{
    const int handle = mesures_.Slots[std::size_t(slot_)].Handle;
    if (handle <= 0)
        return;
    const int image = foot == 1 ? LeftImage : RightImage, step = foot == 1 ? LeftStep : RightStep;
    // Image and step go straight to the library, so unlike TfmGraphDynLR::paintFoot nothing in the
    // slot has to be changed and restored.
    DrawInto(painter, area, [&] { return Library().DrawLUFoot(handle, image, step, 1, 0); });
}

bool TfmSynthese::PrintSynthese()
{
    GrDynLRReportFacts f = ReportFacts();
    // A chart that gives no picture stops the print before the report is started.
    if (f.surface.isNull() || f.mean.isNull() || f.maximum.isNull())
        return false;
    // The callback holds f by reference, so it must not be kept beyond this call.
    PrintToolReport(
        "ppGrDynLR",
        [&f](Report& report) { PrepareGrDynLRReport(report, F_Print ? F_Print->CurrentHeader() : HeaderFacts{}, f); },
        this);
    return true;
}

} // namespace norv::app
