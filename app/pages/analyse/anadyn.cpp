/*
 * Presents a dynamic measurement as two feet side by side, the left foot read from the model's
 * current slot and the right from the slot after it. The constructor builds both halves with one
 * shared routine. Callers then attach a model and fill the fields through the result and CPEI
 * methods, which return at once without a model. Drawing is handed to a Frame callback at paint
 * time, so a change of current slot needs a repaint and no rewiring. Positions are computed by
 * hand on a resize and again after the CPEI texts change. The risk panel blinks on its own timer,
 * apart from the results.
 */
#include "app/pages/analyse/anadyn.h"

#include "app/core/displayswitches.h"
#include "app/core/define.h"
#include "app/core/folders.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/data/mesurenote.h"
#include "app/dialogs/help.h"
#include "app/widgets/notememo.h"
#include "app/pages/analyse/resultfield.h"
#include "app/reports/reportformat.h"
#include "platform/paint/paintbox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norv::app {

namespace {

// A child widget does not paint its palette's window colour by itself, so without auto-fill the
// colour set here would not show.
void fill(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

} // namespace

TfmAnaDyn::TfmAnaDyn(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAnaDyn");
    buildFoot(Left, false);
    buildFoot(Right, true);
    // Second names for the boxes buildFoot has just made; eventFilter compares against them to
    // tell the feet apart.
    pbDessin3 = Left.drawing;
    pbDessin4 = Right.drawing;

    pbColor = new TPaintBox(this);
    pbColor->setObjectName("pbColor");
    pbColor->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if (!mesures_)
            return;
        // The library draws into a surface known by its handle, not through a QPainter, so the
        // sample is made off screen at the box's size and then copied.
        paint::PaintBox surface;
        surface.resize(box->size());
        Library().ColorSample(int(surface.handle()), box->width(), box->height(),
                              mesures_->Slots[size_t(mesures_->CurSlot)].ViewMode);
        painter.drawImage(0, 0, surface.image());
    };

    P_Danger = new QFrame(this);
    P_Danger->setObjectName("P_Danger");
    auto* danger = new QVBoxLayout(P_Danger);
    L_Danger = new QLabel("Risque potentiel", P_Danger);
    L_Danger->setObjectName("L_Danger");
    L_Danger->setStyleSheet("color:#FF0000");
    danger->addWidget(L_Danger);
    P_Danger->hide();
    P_MM = new QFrame(this);
    P_MM->setObjectName("P_MM");
    auto* legend = new QFormLayout(P_MM);
    legend->addRow("Ratio > 2", new QLabel("Risque élevé", P_MM));
    legend->addRow("Ratio < 2", new QLabel("Risque limité", P_MM));
    P_MM->hide();
    TimerDanger = new QTimer(this);
    TimerDanger->setObjectName("TimerDanger");
    // In milliseconds: one blink step a second, counted in TimerDangerTimer.
    TimerDanger->setInterval(1000);
    connect(TimerDanger, &QTimer::timeout, this, &TfmAnaDyn::TimerDangerTimer);
    ApplyFormStyle(this);
}

// Builds one foot's panel and drawing into the given struct. The object names carry the side, and
// the widgets the two feet share are made on the left pass.
void TfmAnaDyn::buildFoot(DynFoot& f, bool right)
{
    const QString side = right ? "_Right" : "_Left";
    f.panel = new QFrame(this);
    f.panel->setObjectName(right ? "P_Podo2" : "P_Podo1");
    auto* form = new QFormLayout(f.panel);
    form->addRow(new QLabel(right ? "Pied droit" : "Pied gauche", f.panel));
    // The unit label comes back through a reference into areaUnits or pressureUnits, so that
    // SetUnitLabels can write the captions later.
    const auto row = [&](const char* caption, QLineEdit* e, QLabel*& unit) {
        unit = new QLabel(f.panel);
        auto* line = new QHBoxLayout;
        line->addWidget(e);
        line->addWidget(unit);
        form->addRow(caption, line);
    };
    // Picks the foot's places in the unit arrays: the left takes area 0 and pressures 0 and 1, the
    // right area 1 and pressures 2 and 3.
    const int u = right ? 1 : 0;
    f.surf = ResultField("ed_Surf" + side, f.panel, 80);
    f.pMax = ResultField("ed_PMax" + side, f.panel, 80);
    f.pMoy = ResultField("ed_PMoy" + side, f.panel, 80);
    row("Surface", f.surf, areaUnits[size_t(u)]);
    row("P. max", f.pMax, pressureUnits[size_t(2 * u)]);
    row("P. moy", f.pMoy, pressureUnits[size_t(2 * u + 1)]);
    f.cpeiPanel = new QFrame(f.panel);
    f.cpeiPanel->setObjectName("P_CPEI" + side);
    f.cpeiPanel->setAutoFillBackground(true);
    auto* cpei = new QHBoxLayout(f.cpeiPanel);
    f.cpei = ResultField("ed_Cpei" + side, f.cpeiPanel, 80);
    f.cpeiName = new QLabel(f.cpeiPanel);
    f.cpeiName->setObjectName("lbl_Cpei" + side);
    cpei->addWidget(new QLabel("CPEI", f.cpeiPanel));
    cpei->addWidget(f.cpei);
    cpei->addWidget(f.cpeiName);
    // The help button and the note serve both feet, so they exist once, in the left panel.
    if (!right) {
        P_AideCPEI = new QToolButton(f.cpeiPanel);
        P_AideCPEI->setObjectName("P_AideCPEI");
        P_AideCPEI->setText("?");
        cpei->addWidget(P_AideCPEI);
        connect(P_AideCPEI, &QToolButton::clicked, this, [this] { ShowHelp(1, "Légende CPEI", window()); });
    }
    form->addRow(f.cpeiPanel);
    if (!right) {
        ed_Note = new TNoteMemo("ed_Note", 0, f.panel);
        ed_Note->setMaximumHeight(60);
        // The modified mark is dropped only when the save reports success; after a failure the
        // note still counts as changed.
        ed_Note->OnExit = [this](const QString& text) {
            if (mesures_ && SaveMesureNote(*mesures_, mesures_->CurSlot, text, Frame.newRecord && Frame.newRecord()))
                ed_Note->Modified = false;
        };
        form->addRow("Note", ed_Note);
    }

    f.drawingPanel = new QWidget(this);
    f.drawingPanel->setObjectName(right ? "pDessin4" : "pDessin3");
    fill(f.drawingPanel, Qt::black);
    f.drawing = new TPaintBox(f.drawingPanel);
    f.drawing->setObjectName(right ? "pbDessin4" : "pbDessin3");
    f.drawing->installEventFilter(this);
    const int tag = right ? 1 : 0;
    // Captures the foot's offset and not a slot number, so the slot is worked out at each paint.
    // With current slot 2 the left box draws 2 and the right 3.
    f.drawing->OnPaint = [this, tag](TPaintBox* box, QPainter& painter) {
        if (!mesures_ || (Frame.closing && Frame.closing()))
            return;
        const int slot = mesures_->CurSlot + tag;
        // Slots end at 4: with current slot 4 the right foot would be 5, and its box stays black.
        if (slot > 4 || !mesures_->IsLoaded(slot))
            return;
        LibraryApi& lib = Library();
        // These switches belong to the library, not to this box, so they are set from the frame's
        // choices just before the drawing that reads them.
        lib.Config(kSwitchCoPTracePlate, Frame.gaitLine && Frame.gaitLine());
        lib.Config(kSwitchMaxPath, Frame.maxLine && Frame.maxLine());
        if (Frame.drawSlot)
            Frame.drawSlot(painter, box->rect(), slot);
    };
}

// Notes which foot was pressed and passes the focus on at release. The events are not consumed, so
// the drawing boxes still receive them.
bool TfmAnaDyn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == pbDessin3 || watched == pbDessin4))
        RightFootClicked = watched == pbDessin4;
    if (event->type() == QEvent::MouseButtonRelease && (watched == pbDessin3 || watched == pbDessin4) &&
        Frame.focusToolPanel)
        Frame.focusToolPanel();
    return QWidget::eventFilter(watched, event);
}

// Clears the flag while reading it, so one press on the right foot counts for one command.
bool TfmAnaDyn::TakeRightFootClicked()
{
    const bool was = RightFootClicked;
    RightFootClicked = false;
    return was;
}

// Both values come from the current slot, unlike the surfaces and pressures, which ShowResults
// reads from two slots. The patient's sex takes part in the class and in the hint.
void TfmAnaDyn::ShowCPEI()
{
    if (!mesures_)
        return;
    const auto s = size_t(mesures_->CurSlot);
    const bool man = CpeiMan(Frame.sex ? Frame.sex() : QString());
    const int values[] = {mesures_->Slots[s].Cpei1, mesures_->Slots[s].Cpei2};
    DynFoot* feet[] = {&Left, &Right};
    for (int k = 0; k < 2; ++k) {
        DynFoot& f = *feet[k];
        f.cls = ClassifyCpei(values[k], man);
        const QString hint = CpeiHint(f.cls, man);
        f.cpeiName->setText(CpeiName(f.cls).toUpper());
        f.cpeiName->setToolTip(hint);
        f.cpei->setText(CpeiText(values[k]));
        f.cpei->setToolTip(hint);
        fill(f.cpeiPanel, CpeiColour(f.cls));
    }
    // The class names differ in length: each panel takes the width its texts need.
    layoutFeet();
}

// Copies what the fields display, so ShowCPEI must have run for the slot of interest. A foot other
// than 1 reads the right side.
void TfmAnaDyn::CpeiTexts(int foot, QString& value, QString& valueHint, QString& name, QString& nameHint) const
{
    const DynFoot& f = foot == 1 ? Left : Right;
    value = f.cpei->text();
    valueHint = f.cpei->toolTip();
    name = f.cpeiName->text();
    nameHint = f.cpeiName->toolTip();
}

void TfmAnaDyn::ShowResults()
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    LibraryApi& lib = Library();
    const QString surf = lib.SurfFormat();
    const QString pres = lib.PressureFormat();
    DynFoot* feet[] = {&Left, &Right};
    for (int k = 0; k < 2; ++k) {
        const int slot = m.CurSlot + k;
        // With current slot 4 there is no following slot for the right foot, so the loop ends
        // after the left.
        if (slot > 4)
            break;
        const auto s = size_t(slot);
        // The library answers in the order surface, maximum, mean; the zeros stand if it writes
        // nothing.
        float r[3] = {};
        lib.Result(m.Slots[s].Handle, m.Slots[s].CurImage, m.Slots[s].FootSide, r);
        feet[k]->surf->setText(FormatValue(surf, r[0]));
        feet[k]->pMax->setText(FormatValue(pres, r[1]));
        feet[k]->pMoy->setText(FormatValue(pres, r[2]));
    }
    // A note being typed must not be replaced by the stored text.
    if (!ed_Note->hasFocus())
        ed_Note->ShowNote(m.Slots[size_t(m.CurSlot)].MesNote);
}

void TfmAnaDyn::SetUnitLabels()
{
    for (QLabel* l : areaUnits)
        l->setText(UnitArea);
    for (QLabel* l : pressureUnits)
        l->setText(UnitPressure);
    BlinkCount = 0;
}

// Resets the count first, so choosing the display again gives the full run of blinks.
void TfmAnaDyn::StartRisk()
{
    BlinkCount = 0;
    TimerDanger->start();
    P_Danger->show();
    P_MM->show();
}

void TfmAnaDyn::StopRisk()
{
    TimerDanger->stop();
    P_Danger->hide();
    P_MM->hide();
}

// Ticks 1 to 5 toggle the panel. Shown by StartRisk, it goes hidden, shown, hidden, shown, hidden;
// tick 6 stops the timer and leaves it shown, about six seconds after the start.
void TfmAnaDyn::TimerDangerTimer()
{
    ++BlinkCount;
    if (BlinkCount <= 5) {
        // Asks whether the panel would show if this view did. Plain isVisible is false while the
        // page is hidden, and the toggle would then stick on shown.
        P_Danger->setVisible(!P_Danger->isVisibleTo(this));
    } else {
        TimerDanger->stop();
        P_Danger->show();
    }
}

void TfmAnaDyn::layoutFeet()
{
    // The panels' hints follow texts just set; the drawings start under the taller panel, whose
    // rows need more room here than the original's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The drawings start at 150 or lower, under the taller of the two panels.
    const int top = std::max({150, Left.panel->sizeHint().height() + 8, Right.panel->sizeHint().height() + 8});
    const int half = width() / 2 - 27;
    // The drawings are squares, limited by the height left or by half the width. At 1000 by 600
    // with top 150, half is 473 and the side is min(410, 473) = 410.
    const int s = std::min(height() - top - 40, half);
    // Too little room for a drawing: the previous positions are kept.
    if (s <= 0)
        return;
    // Anchored on its right edge, which falls at half + 7 whatever the side. In the example the
    // left drawing spans 71 to 480 and the right one starts at 491.
    Left.drawingPanel->setGeometry(half - s + 8, top, s, s);
    Right.drawingPanel->setGeometry(Left.drawingPanel->geometry().right() + 11, top, s, s);
    for (DynFoot* f : {&Left, &Right}) {
        f->drawing->setGeometry(0, 0, s, s);
        const QSize hint = f->panel->sizeHint();
        // Centres the panel over its own drawing.
        f->panel->setGeometry(f->drawingPanel->x() + (s - hint.width()) / 2, 4, hint.width(), top - 8);
    }
    pbColor->setGeometry(Right.drawingPanel->geometry().right() + 1, top, 40, s);
    // Sized before the move, because the bottom alignment uses the panel's height.
    P_Danger->adjustSize();
    P_Danger->move(pbColor->x() + 25 + pbColor->width(), Right.drawingPanel->geometry().bottom() - P_Danger->height());
    P_MM->adjustSize();
    P_MM->move(pbColor->x() + 25 + pbColor->width(), top);
}

void TfmAnaDyn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFeet();
}

} // namespace norv::app
