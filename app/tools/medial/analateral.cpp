/*
 * Shows the footprints of up to two measurements beside one curve chart per foot, with an image
 * line the user drags. The model holds the curves, indices, chosen steps and analysed image; the
 * window passes user actions to it and then refreshes texts, charts and footprints from it. Boxes
 * 1 to 4 are measurement 1 left and right, then measurement 2 left and right, so box = 2 * (m - 1)
 * + foot. All four quantities are loaded into the charts at once, and choosing one only changes
 * which curves are visible. The model is opened before the panels are built and restored once at
 * the end.
 */
#include "app/tools/medial/analateral.h"

#include "app/core/define.h"
#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/exchange/xlexp.h"
#include "app/exchange/xlexplat.h"
#include "app/reports/print.h"
#include "app/tools/medial/medialchart.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/radiogroup.h"
#include "app/widgets/tagbutton.h"
#include "platform/ui/msgbox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// A drag on a chart recomputes the indices and redraws the footprints at most this often; the
// release shows the last position at once.
constexpr int kDragRefreshMs = 100;
constexpr int kTitleHeight = 44, kCaptionsHeight = 40, kToolbarHeight = 26, kIndexHeight = 24;
const QColor kMedialOrange(255, 149, 2);

// A plain area in one colour: its palette, not a style sheet, which would make a style of its own
// for each such widget.
QWidget* filled(QWidget* parent, const QColor& colour)
{
    auto* w = new QWidget(parent);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    return w;
}

QString noBreaks(QString text)
{
    // The pair is replaced first; otherwise a Windows line end would become two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\n', ' ').replace('\r', ' ');
    return text;
}
} // namespace

TfmAnaLateral::TfmAnaLateral(TMesures& mesures, AnaLateralHost host, QWidget* parent)
    : QDialog(parent), Model(mesures, Library()), mesures_(mesures), host_(std::move(host))
{
    setObjectName("fmAnaLateral");
    setWindowTitle("Analyse médio-latérale");
    resize(1280, 860);
    // Set before Model.Open so that a warning raised while opening already reaches the user.
    Model.Warn = [this](const QString& text) {
        ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    };

    // The tool bar: view modes, the quantity, print and export.
    auto* bar = new QWidget(this);
    bar->setObjectName("P_Titre");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    B_Lat_Med = TagButton(bar, row, "B_Lat_Med", "Latérale / Médiale", 7);
    sbtNormal = TagButton(bar, row, "sbtNormal", "Normal", 1);
    sbtIso = TagButton(bar, row, "sbtIso", "Isopression", 2);
    sbtTrace = TagButton(bar, row, "sbtTrace", "Centres de pression", 3);
    sbtPercent = TagButton(bar, row, "sbtPercent", "Pourcentages", 4);
    B_Impulse_Det = TagButton(bar, row, "B_Impulse_Det", "Durée x Pression", 5);
    B_Time_Det = TagButton(bar, row, "B_Time_Det", "Durée de contact", 6);
    auto* modes = new QButtonGroup(this);
    // The group is exclusive by default, so one mode is down at a time. A button's tag is the
    // ViewMode written to the slots.
    for (QToolButton* b : {B_Lat_Med, sbtNormal, sbtIso, sbtTrace, sbtPercent, B_Impulse_Det, B_Time_Det}) {
        b->setCheckable(true);
        modes->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, b] { sbtNormalClick(b->property("Tag").toInt()); });
    }
    // setChecked does not emit clicked, so this only shows the button as down and leaves the
    // slots' ViewMode alone.
    B_Lat_Med->setChecked(true);
    rgGraphDyn = new TRadioGroup(QString(), QuantityItems(), bar);
    rgGraphDyn->setObjectName("rgGraphDyn");
    rgGraphDyn->SetItemIndex(0);
    // Two columns of two, as the bar has room for.
    if (QLayout* column = rgGraphDyn->layout()) {
        // The buttons are collected first, then the old layout is deleted, since a widget accepts
        // no second layout while it has one. Deleting a layout does not delete the widgets it
        // arranged.
        const QList<QRadioButton*> items = rgGraphDyn->findChildren<QRadioButton*>();
        delete column;
        auto* grid = new QGridLayout(rgGraphDyn);
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < items.size(); ++i)
            grid->addWidget(items[i], i % 2, i / 2);
    }
    row->addWidget(rgGraphDyn);
    connect(rgGraphDyn, &TRadioGroup::clicked, this, [this] { rgGraphDynClick(); });
    row->addStretch();
    B_Print = TagButton(bar, row, "B_Print", "Imprimer", 0);
    btExcel = TagButton(bar, row, "btExcel", "Exporter les séries dans Excel", 0);
    connect(B_Print, &QToolButton::clicked, this, [this] { PrintClick(); });
    connect(btExcel, &QToolButton::clicked, this, [this] { btExcelClick(); });

    lMes1 = new QLabel(this);
    lMes1->setObjectName("lMes1");
    lMes2 = new QLabel(this);
    lMes2->setObjectName("lMes2");

    // A walk's step bars are made from what the model finds.
    Model.Open(host_.handles[1], host_.handles[2]);

    // The rows of foot 1 and foot 2.
    for (int foot : {1, 2}) {
        auto* r = new QWidget(this);
        r->setObjectName(foot == 1 ? "P_Left" : "P_Right");
        (foot == 1 ? P_Left : P_Right) = r;
    }
    // Each call also creates the index field and stores it in the member passed last;
    // ShowIndexTexts relies on all four being set.
    measurePanel(P_Left, 1, eL1);
    measurePanel(P_Right, 2, eR1);
    measurePanel(P_Left, 3, eL2);
    measurePanel(P_Right, 4, eR2);
    // Boxes 1 and 3 carry the visible name of each measurement; the labels in boxes 2 and 4 have
    // the same object names but are hidden.
    LabMes1 = P_Mes[1]->findChild<QLabel*>("LabMes1");
    LabMes2 = P_Mes[3]->findChild<QLabel*>("LabMes2");
    lTotal1 = P_Mes[1]->findChild<QLabel*>("lTotal1");
    for (int foot : {1, 2}) {
        QWidget* r = foot == 1 ? P_Left : P_Right;
        auto* lateral = new QLabel("Latéral", r);
        auto* medial = new QLabel("Médial", r);
        sideLabels_[std::size_t(foot - 1)] = foot == 1 ? lateral : medial;
        lateral->setObjectName(QStringLiteral("lLateral%1").arg(foot));
        medial->setObjectName(QStringLiteral("lMedial%1").arg(foot));
        auto* silver = filled(r, QColor(0xc0, 0xc0, 0xc0));
        auto* orange = filled(r, kMedialOrange);
        bars_[std::size_t(2 * (foot - 1))] = silver;
        bars_[std::size_t(2 * (foot - 1) + 1)] = orange;
        TMedialChart* chart = new TMedialChart(foot == 1 ? "chLeft" : "chRight", r);
        (foot == 1 ? chLeft : chRight) = chart;
        chart->AfterDraw = [this, chart](QPainter& p) { afterDraw(p, *chart); };
        // Both charts feed the same drag, so a drag on either foot moves the line on both.
        chart->Pressed = [this](double v) { ChartDown(v); };
        chart->Moved = [this](double v) { ChartMove(v); };
        chart->Released = [this] { ChartUp(); };
    }
    dragTimer_ = new QTimer(this);
    dragTimer_->setSingleShot(true);
    // One shot per wait: it draws the last position that came in too soon after the previous
    // refresh, unless the release has already drawn it.
    connect(dragTimer_, &QTimer::timeout, this, [this] {
        if (dragPending_)
            applyDrag();
    });

    // Measurement panels and captions as the graphs page shows its measurements.
    for (int m : {1, 2}) {
        const bool shown = host_.shown[std::size_t(m)];
        P_Mes[std::size_t(2 * m - 1)]->setVisible(shown);
        P_Mes[std::size_t(2 * m)]->setVisible(shown);
        // When the current slot is of type 'D', measurement 2's note is taken from slot 3, the
        // slot its first box draws; otherwise from slot 2.
        const int slot = m == 1 ? 1 : (mesures_.Slots[mesures_.CurSlot].TypeMes == 'D' ? 3 : 2);
        QLabel* caption = m == 1 ? lMes1 : lMes2;
        QLabel* shortCaption = m == 1 ? LabMes1 : LabMes2;
        caption->setText(shown ? Msg(64942) + QString::number(m) + " : " + host_.hints[std::size_t(m)] + " - " +
                                     noBreaks(mesures_.Slots[std::size_t(slot)].MesNote)
                               : QString());
        shortCaption->setText(Msg(64942) + QString::number(m));
        // A colour the host did not set becomes black here, but red for the curves in fillSeries.
        const QColor colour = host_.colours[std::size_t(m)].isValid() ? host_.colours[std::size_t(m)] : QColor(Qt::black);
        for (QLabel* l : {caption, shortCaption}) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, colour);
            l->setPalette(p);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    }

    if (Model.Walkway())
        SetupStepButtons();
    for (int m : {1, 2})
        for (int foot : {1, 2})
            fillSeries(m, foot);
    // Must follow fillSeries: it selects the quantity in the model, writes the index texts, and
    // sets the visible curves and the ranges.
    rgGraphDynClick();
    B_Time_Det->setVisible(TimeV);
    B_Impulse_Det->setVisible(TimeV);
    btExcel->setVisible(ExcelAvailable);
    ApplyFormStyle(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Places the children once by hand; the null event makes resizeEvent skip the base class.
    resizeEvent(nullptr);
}

// Covers a window destroyed without a close event; after a close, restore returns at once.
TfmAnaLateral::~TfmAnaLateral() { restore(); }

QStringList TfmAnaLateral::QuantityItems() const
{
    return {QStringLiteral("Forces"), QStringLiteral("Surfaces"), QStringLiteral("P. moyennes"),
            QStringLiteral("P. maximales")};
}

// Builds box 1 to 4 as a child of its foot's row and returns the panel. The new index field goes
// into the caller's pointer, and the other widgets are filed under the box number. Positions are
// left to resizeEvent.
QWidget* TfmAnaLateral::measurePanel(QWidget* row, int box, QLineEdit*& index)
{
    const int m = box <= 2 ? 1 : 2;
    static const char* const names[5] = {"", "P_MesLeft_1", "P_MesRight_1", "P_MesLeft_2", "P_MesRight_2"};
    static const char* const boxes[5] = {"", "PBLeft1", "PBRight1", "PBLeft2", "PBRight2"};
    static const char* const edits[5] = {"", "eL1", "eR1", "eL2", "eR2"};
    auto* panel = new QWidget(row);
    panel->setObjectName(names[box]);
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("LabMes%1").arg(m));
    label->setAlignment(Qt::AlignCenter);
    if (box % 2 == 0)
        label->hide(); // the measurement's name is over its upper footprint
    // Steps to choose only in a walk.
    if (Model.Walkway()) {
        auto* bar = new QWidget(panel);
        bar->setObjectName(QStringLiteral("tb%1").arg(box));
        auto* barRow = new QHBoxLayout(bar);
        barRow->setContentsMargins(0, 0, 0, 0);
        barRow->setSpacing(2);
        auto* group = new QButtonGroup(bar);
        for (int s = 0; s < 3; ++s) {
            auto* b = new QToolButton(bar);
            b->setObjectName(QStringLiteral("b%1%2").arg(box - 1).arg(s));
            b->setCheckable(true);
            b->setText(QString::number(s + 1));
            // The upper four bits hold one bit per box and the lower four the step: box 3, second
            // button, gives (4 << 4) | 1 = 0x41, which toolbarManage takes apart again.
            b->setProperty("Tag", ((1 << (box - 1)) << 4) | s);
            group->addButton(b);
            barRow->addWidget(b);
            StepButtons[std::size_t(box)][std::size_t(s)] = b;
            connect(b, &QToolButton::clicked, this, [this, b] { toolbarManage(b); });
        }
        tb[std::size_t(box)] = bar;
    }
    auto* drawing = new TPaintBox(panel);
    drawing->setObjectName(boxes[box]);
    // paintBox reads the box number from this tag.
    drawing->setProperty("Tag", box);
    drawing->setAutoFillBackground(false);
    drawing->OnPaint = [this](TPaintBox* sender, QPainter& p) { paintBox(sender, p); };
    PB[std::size_t(box)] = drawing;
    auto* total = new QLabel("Indice L/M", panel);
    total->setObjectName(box == 1 ? QStringLiteral("lTotal1") : QStringLiteral("lTotal%1").arg(box));
    index = new QLineEdit(panel);
    index->setObjectName(edits[box]);
    index->setReadOnly(true);
    index->setAlignment(Qt::AlignRight);
    P_Mes[std::size_t(box)] = panel;
    return panel;
}

int TfmAnaLateral::ShowModal(const QString& caption)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // Blocks the window behind only: the iso window it shows keeps taking input.
    setWindowModality(Qt::WindowModal);
    return exec();
}

// Hands the chart all four quantities of one measurement and foot, so a change of quantity needs
// no new data. A change of step does, since the model's curves are then different. Call
// UpdateCharts afterwards for visibility and ranges.
void TfmAnaLateral::fillSeries(int m, int foot)
{
    TMedialChart* chart = foot == 1 ? chLeft : chRight;
    const QColor colour = host_.colours[std::size_t(m)].isValid() ? host_.colours[std::size_t(m)] : QColor(Qt::red);
    QPen pen(colour);
    // A width of 0 would give Qt's hairline pen, so at least 1 is used.
    pen.setWidth(std::max(1, host_.penWidth));
    for (int q = 0; q < 4; ++q)
        chart->SetCurve(m, q, Model.Curves[std::size_t(m)][std::size_t(foot)][std::size_t(q)], pen);
}

void TfmAnaLateral::UpdateCharts()
{
    const QStringList items = QuantityItems();
    // The titles, the visible curves and the ranges all depend on the model's quantity and chosen
    // steps, so this runs after either has changed.
    chLeft->SetTitle(Model.ChartTitle(1, items));
    chRight->SetTitle(Model.ChartTitle(2, items));
    for (TMedialChart* c : {chLeft, chRight})
        for (int m : {1, 2})
            for (int q = 0; q < 4; ++q)
                c->ShowCurve(m, q, q == Model.Quantity && Model.Shown(m));
    // Both charts on one scale, so that the feet compare.
    const auto [low, high] = Model.ValueRange();
    const double last = Model.LastImage();
    for (TMedialChart* c : {chLeft, chRight})
        c->SetRanges(last, low, high);
}

void TfmAnaLateral::ShowIndexTexts()
{
    eL1->setText(Model.IndexText(1, 1));
    eR1->setText(Model.IndexText(1, 2));
    eL2->setText(Model.IndexText(2, 1));
    eR2->setText(Model.IndexText(2, 2));
}

void TfmAnaLateral::rgGraphDynClick()
{
    // No selection counts as the first quantity, which keeps a negative index away from the curve
    // arrays. The model is changed first because the two calls below read from it.
    Model.SelectQuantity(std::max(0, rgGraphDyn->ItemIndex()));
    ShowIndexTexts();
    UpdateCharts();
}

void TfmAnaLateral::SetupStepButtons()
{
    for (int m : {1, 2}) {
        if (!Model.Shown(m))
            continue;
        const int steps = Model.StepCount[std::size_t(m)];
        // Measurement 1 has boxes 1 and 2, measurement 2 has boxes 3 and 4.
        for (int box : {2 * m - 1, 2 * m})
            for (int s = 0; s < 3; ++s) {
                QToolButton* b = StepButtons[std::size_t(box)][std::size_t(s)];
                const int foot = Model.StepFoot(m, s);
                b->setIcon(foot == 1 ? host_.leftFoot : host_.rightFoot);
                b->setText(QStringLiteral("%1%2").arg(foot == 1 ? "G" : "D").arg(s + 1));
                b->setToolTip(Msg(foot == 1 ? 64870 : 64871));
                // With two steps found, the third button stays visible but cannot be clicked.
                b->setEnabled(s < steps);
            }
        // The left box starts on the first step and the right box on the second. This only marks
        // the buttons: setChecked emits no click, so toolbarManage does not run.
        StepButtons[std::size_t(2 * m - 1)][0]->setChecked(true);
        StepButtons[std::size_t(2 * m)][1]->setChecked(true);
    }
}

void TfmAnaLateral::toolbarManage(QToolButton* button)
{
    const int tag = button->property("Tag").toInt();
    const int code = (tag >> 4) & 0xF, step = tag & 0xF;
    // Turns the box bit back into a number: 1, 2, 4, 8 become 1, 2, 3, 4. Any other code gives 0,
    // and then no step is chosen.
    const int box = code == 1 ? 1 : code == 2 ? 2 : code == 4 ? 3 : code == 8 ? 4 : 0;
    const int m = box <= 2 ? 1 : 2, foot = box % 2 == 1 ? 1 : 2;
    if (box != 0 && Model.Shown(m)) {
        button->setChecked(true);
        // The step goes to the model first, because the curves, the footprint and the index texts
        // below are all taken from it.
        Model.ChooseStep(box, step);
        fillSeries(m, foot);
        PB[std::size_t(box)]->update();
        ShowIndexTexts();
    }
    // Comes after fillSeries, as the new step's curve can change the common value range.
    UpdateCharts();
}

void TfmAnaLateral::sbtNormalClick(int tag)
{
    // Mode 2 opens the host's iso view and passes the contour setting, read again at each click,
    // to the library; every other mode closes that view.
    if (tag == 2) {
        if (host_.showIso)
            host_.showIso(true);
        Library().Config(kSwitchIsoContour, AppSettings().flag("BordIso") ? 1 : 0);
    } else if (host_.showIso) {
        host_.showIso(false);
    }
    // All four slots get the same mode. The walk drawing and the printed footprints read it from
    // slot 1 alone.
    for (int s = 1; s <= 4; ++s)
        mesures_.Slots[std::size_t(s)].ViewMode = std::uint8_t(tag);
    repaintBoxes();
}

void TfmAnaLateral::repaintBoxes()
{
    for (int box = 1; box <= 4; ++box)
        if (Model.Shown(box <= 2 ? 1 : 2))
            PB[std::size_t(box)]->update();
}

void TfmAnaLateral::ChartDown(double value)
{
    // The flag comes first, since ChartMove ignores moves outside a drag. The press then counts as
    // a move, so the line jumps to the pointer at once.
    ChartDragging = true;
    ChartMove(value);
}

void TfmAnaLateral::ChartMove(double value)
{
    // The model takes the position before any delay is considered, so a delayed refresh finds the
    // newest one. If DragTo returns false, nothing is redrawn.
    if (!ChartDragging || !Model.DragTo(value))
        return;
    // The first drag has no earlier refresh to wait for and is drawn immediately.
    if (!lastDrag_.isValid() || lastDrag_.elapsed() >= kDragRefreshMs) {
        applyDrag();
        return;
    }
    dragPending_ = true;
    // A move 30 ms after the last refresh starts a wait of 70 ms. Further moves leave the timer
    // running; restarting it would put off the redraw for as long as the mouse moves.
    if (!dragTimer_->isActive())
        dragTimer_->start(std::max(1, kDragRefreshMs - int(lastDrag_.elapsed())));
}

void TfmAnaLateral::ChartUp()
{
    ChartDragging = false;
    // Draws a waiting position without sitting out the delay; with none waiting, the window
    // already shows the last one.
    if (dragPending_) {
        dragTimer_->stop();
        applyDrag();
    }
}

void TfmAnaLateral::applyDrag()
{
    dragPending_ = false;
    // The interval counts from the start of the redraw, so when redrawing itself takes over 100 ms
    // the next move is drawn without a wait.
    lastDrag_.start();
    repaintBoxes();
    // The indices of both measurements are worked out for the analysed image before their texts
    // are read.
    Model.ShowIndices(1, Model.ImageIndex);
    Model.ShowIndices(2, Model.ImageIndex);
    ShowIndexTexts();
    // The image line is painted by afterDraw, so the charts must be repainted for it to move.
    chLeft->update();
    chRight->update();
}

void TfmAnaLateral::paintBox(TPaintBox* box, QPainter& painter)
{
    const int k = box->property("Tag").toInt();
    const int m = k <= 2 ? 1 : 2;
    // The box does not fill its own background, so this also clears it when the measurement is not
    // shown.
    painter.fillRect(box->rect(), Qt::white);
    if (!Model.Shown(m))
        return;
    const TMedialModel::TMeasure& x = Model.Measures[std::size_t(m)];
    if (Model.Walkway()) {
        const int view = mesures_.Slots[1].ViewMode;
        // The image is capped at one past the last: with 120 images, an ImageIndex of 150 draws
        // 121. Measurements of different lengths can thus share one ImageIndex.
        const int image = std::min(Library().NbImg(x.Handle) + 1, Model.ImageIndex);
        // The switch belongs to the library, not to this box, so it is set before each walk
        // drawing: off in mode 7, on in the others.
        Library().Config(kSwitchCoPTracePlate, view == 7 ? 0 : 1);
        DrawInto(painter, box->rect(),
                 [&] { return Library().DrawLUFoot(x.Handle, image, Model.StepChoice[std::size_t(k)], view, 0); });
        return;
    }
    // The analysis drawing paints the current slot: box k's slot is made current with its foot and
    // the analysed image, then the current slot is given back.
    const int current = mesures_.CurSlot;
    // The clamp keeps the reference valid when the current slot number lies outside 1 to 4.
    TMesures::TSlot& remembered = mesures_.Slots[std::size_t(std::clamp(current, 1, 4))];
    const std::uint8_t side = remembered.FootSide;
    const std::int32_t image = remembered.CurImage;
    TMesures::TSlot& slot = mesures_.Slots[std::size_t(k)];
    // The drawing code works on the current slot, so the number, image and foot must all be set
    // before it is called.
    mesures_.CurSlot = std::uint8_t(k);
    slot.CurImage = std::min(slot.NbImages + 1, Model.ImageIndex);
    slot.FootSide = std::uint8_t(k % 2 == 1 ? 1 : 2);
    if (host_.drawSlot)
        host_.drawSlot(painter, box->rect(), k);
    else
        DrawSlot(painter, box->rect(), mesures_, k);
    mesures_.CurSlot = std::uint8_t(current);
    // A different slot that was current gets its foot and image back. When box k's slot was itself
    // current, it keeps the foot and image set for this drawing.
    if (current != k) {
        remembered.FootSide = side;
        remembered.CurImage = image;
    }
}

void TfmAnaLateral::afterDraw(QPainter& p, TMedialChart& chart)
{
    const QRectF area = chart.PlotArea();
    // Only the x of the converted point is used, so the value 0 is just a filler. A line outside
    // the plot area is left out rather than drawn over the axes.
    const double x = chart.ScenePoint({double(Model.ImageIndex), 0}).x();
    if (x >= area.left() && x <= area.right()) {
        p.setPen(QPen(Qt::gray, 1));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    // The level line marks the first value of measurement 1's curve for this foot and the selected
    // quantity, also when measurement 2 is shown beside it.
    const TMedialModel::TCurve& first = Model.Curves[1][&chart == chLeft ? 1 : 2][std::size_t(Model.Quantity)];
    if (!first.isEmpty()) {
        const double y = chart.ScenePoint({0, first.first().y()}).y();
        if (y >= area.top() && y <= area.bottom()) {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
    const auto& events = Model.FootEvents[&chart == chLeft ? 1 : 2];
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 4; ++i) {
        // An event at image 0 or below counts as not set.
        if (events[std::size_t(i)] <= 0)
            continue;
        const double ex = chart.ScenePoint({double(events[std::size_t(i)]), 0}).x();
        if (ex < area.left() || ex > area.right())
            continue;
        p.drawLine(QPointF(ex, area.top()), QPointF(ex, area.bottom()));
        // The labels are counted from 1 and the events from 0; an empty label falls back to T1 to
        // T4.
        const QString label = SlotLabels[std::size_t(i + 1)].isEmpty() ? QStringLiteral("T%1").arg(i + 1)
                                                                        : SlotLabels[std::size_t(i + 1)];
        p.drawText(QPointF(ex + 2, area.bottom() - 14), label);
    }
}

// Draws a footprint for the report without using the boxes on screen. Outside a walk the library
// returns the picture directly, so the current slot is not switched as it is in paintBox.
QImage TfmAnaLateral::footPicture(int m, int foot)
{
    const TMedialModel::TMeasure& x = Model.Measures[std::size_t(m)];
    const int view = mesures_.Slots[1].ViewMode;
    if (!Model.Walkway()) {
        const int image = std::min(x.Images + 1, Model.ImageIndex);
        return Library().Picture(x.Handle, image, foot, view, 200, 200);
    }
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // Step choices are stored by box: measurement 2, left foot, is 2 * 1 + 1 = 3.
    const int box = 2 * (m - 1) + foot;
    const int image = std::min(Library().NbImg(x.Handle) + 1, Model.ImageIndex);
    DrawInto(p, picture.rect(),
             [&] { return Library().DrawLUFoot(x.Handle, image, Model.StepChoice[std::size_t(box)], view, 0); });
    return picture;
}

MedialFacts TfmAnaLateral::Facts(const HeaderFacts& header)
{
    MedialFacts f;
    f.header = header;
    // A fixed size makes the printed charts independent of the window's size.
    f.chartLeft = chLeft->Picture(QSize(900, 360));
    f.chartRight = chRight->Picture(QSize(900, 360));
    for (int m : {1, 2}) {
        MedialFacts::Measure& out = f.measures[std::size_t(m - 1)];
        out.shown = Model.Shown(m);
        out.caption = (m == 1 ? lMes1 : lMes2)->text();
        out.shortCaption = (m == 1 ? LabMes1 : LabMes2)->text();
        out.colour = host_.colours[std::size_t(m)];
        // A measurement that is not shown still passes its captions and colour, but no footprints
        // or totals.
        if (!out.shown)
            continue;
        out.left = footPicture(m, 1);
        out.right = footPicture(m, 2);
        out.totalLeft = Model.IndexText(m, 1);
        out.totalRight = Model.IndexText(m, 2);
    }
    return f;
}

void TfmAnaLateral::PrintClick()
{
    // The facts are gathered when the report is filled, so they show the window as it is then.
    // Without a print form the header stays empty.
    PrintFromButton(
        B_Print, "ppMedial",
        [this](Report& report) { FillMedial(report, Facts(F_Print ? F_Print->CurrentHeader() : HeaderFacts{})); },
        this);
}

void TfmAnaLateral::btExcelClick()
{
    TfmXLExp::RunWhenAvailable([this] {
        TfmXLExpLat dialog(mesures_, Model, QuantityItems(), this);
        dialog.Database = host_.database;
        dialog.GlobalCaption = host_.globalCaption;
        dialog.IndexCaption = lTotal1->text();
        // Lets the export switch this window's quantity. Setting the radio button and calling the
        // handler together keeps the button, the model and the charts in step.
        dialog.ShowQuantity = [this](int q) {
            rgGraphDyn->SetItemIndex(q);
            rgGraphDynClick();
        };
        dialog.ShowModal();
    });
}

// Runs its work once, whether reached from the close event or the destructor. The timer is stopped
// before the model is restored, so a waiting drag can no longer redraw from it.
void TfmAnaLateral::restore()
{
    if (restored_)
        return;
    restored_ = true;
    dragTimer_->stop();
    if (host_.showIso)
        host_.showIso(false);
    Model.Restore();
}

void TfmAnaLateral::closeEvent(QCloseEvent* event)
{
    restore();
    QDialog::closeEvent(event);
}

// Places every child by hand, row by row, from the window's size. The step bars are reached only
// in a walk, since they do not exist otherwise.
void TfmAnaLateral::resizeEvent(QResizeEvent* event)
{
    if (event)
        QDialog::resizeEvent(event);
    if (QWidget* bar = findChild<QWidget*>("P_Titre"))
        bar->setGeometry(0, 0, width(), kTitleHeight + 20);
    const int captionsTop = kTitleHeight + 22;
    lMes1->setGeometry(20, captionsTop, width() - 40, 18);
    lMes2->setGeometry(20, captionsTop + 19, width() - 40, 18);
    const int top = captionsTop + kCaptionsHeight;
    // The captions end at 106, so a window 860 high gives rows of (860 - 106 - 60) / 2 = 347. Very
    // low windows keep 160 per row and run past the bottom edge.
    const int rowHeight = std::max(160, (height() - top - 60) / 2);
    P_Left->setGeometry(20, top, std::max(300, width() - 40), rowHeight);
    P_Right->setGeometry(20, top + rowHeight + 16, std::max(300, width() - 40), rowHeight);
    const bool steps = Model.Walkway();
    const int panelHeight = rowHeight - 15;
    // What remains under the name, the step bar and the index line: for a row of 347, 332 - 18 -
    // 24 - 6 = 284 without steps and 258 with them.
    const int side = std::max(60, panelHeight - 18 - (steps ? kToolbarHeight : 0) - kIndexHeight - 6);
    for (int foot : {1, 2}) {
        QWidget* r = foot == 1 ? P_Left : P_Right;
        int x = 0;
        for (int m : {1, 2}) {
            const int box = 2 * (m - 1) + foot;
            QWidget* panel = P_Mes[std::size_t(box)];
            panel->setGeometry(x, 0, side + 10, panelHeight);
            int y = 0;
            if (auto* label = panel->findChild<QLabel*>(QStringLiteral("LabMes%1").arg(m)))
                label->setGeometry(0, y, side + 10, 18);
            // The room for the name is kept even where the label is hidden, so the footprints of
            // both rows sit at the same height.
            y += 18;
            if (steps) {
                tb[std::size_t(box)]->setGeometry(5, y, side, kToolbarHeight);
                y += kToolbarHeight;
            }
            PB[std::size_t(box)]->setGeometry(5, y, side, side);
            y += side + 4;
            const QString totalName = box == 1 ? QStringLiteral("lTotal1") : QStringLiteral("lTotal%1").arg(box);
            if (auto* total = panel->findChild<QLabel*>(totalName))
                total->setGeometry(5, y, 80, kIndexHeight);
            if (auto* edit = panel->findChild<QLineEdit*>())
                edit->setGeometry(90, y, std::max(60, side - 85), kIndexHeight);
            // isHidden asks only whether the panel itself was hidden. isVisible would also be
            // false before the window is first shown, as during the constructor's layout, and the
            // panels would overlap.
            if (!panel->isHidden())
                x += side + 20;
        }
        // The lateral and medial captions with their colours, then the chart.
        QLabel* lateral = r->findChild<QLabel*>(QStringLiteral("lLateral%1").arg(foot));
        QLabel* medial = r->findChild<QLabel*>(QStringLiteral("lMedial%1").arg(foot));
        const int barHeight = std::max(20, (rowHeight - 100) / 2);
        lateral->setGeometry(x, 10, 60, 18);
        medial->setGeometry(x, rowHeight - 30, 60, 18);
        // The silver bar ends 3 pixels above the row's middle and the orange one starts 2 below:
        // in a row of 347 they span 47 to 170 and 175 to 298.
        bars_[std::size_t(2 * (foot - 1))]->setGeometry(x + 64, rowHeight / 2 - barHeight - 3, 14, barHeight);
        bars_[std::size_t(2 * (foot - 1) + 1)]->setGeometry(x + 64, rowHeight / 2 + 2, 14, barHeight);
        TMedialChart* chart = foot == 1 ? chLeft : chRight;
        const int chartLeft = x + 90;
        // The chart takes the width left beside the panels, but at least 200 even if that runs
        // past the row's edge.
        chart->setGeometry(chartLeft, 0, std::max(200, r->width() - chartLeft - 10), rowHeight);
    }
}

} // namespace norv::app
