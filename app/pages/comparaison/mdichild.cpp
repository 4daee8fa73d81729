/*
 * Builds and runs the window that shows one slot in the comparison frame. The constructor creates
 * the widgets and then sets the title, which the layout and paint code read as the sign that the
 * window is ready. A resize goes through FormResize to ChildPictureLayout; a paint has the host
 * draw the slot and then refreshes the result fields. Activation and closing act on the model's
 * current slot and then ask the host to show it. The model is reached through the frame and tested
 * for null before each use.
 */
#include "app/pages/comparaison/mdichild.h"

#include "app/core/displayswitches.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/pages/comparaison/compare.h"
#include "app/core/mesureinfo.h"
#include "app/pages/comparaison/tiling.h"
#include "app/reports/reportformat.h"
#include "app/widgets/paintbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

namespace norv::app {

namespace {

QLineEdit* resultEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(41);
    return e;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The frame is dereferenced here and must not be null, but its model may be: the kind then counts
// as 'S' and the text block keeps its first caption.
TMDIChild::TMDIChild(TfmCompare* frame, int slot) : frame_(frame)
{
    setObjectName(QStringLiteral("MDIChild%1").arg(slot));
    // Closing hides the widget and leaves it alive; deleting it is up to its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setProperty("Tag", 60);

    P_Podo = new QWidget(Panel1);
    P_Podo->setObjectName("P_Podo");
    P_Podo->setEnabled(false);
    P_Podo->setFixedHeight(33);
    auto* podo = new QHBoxLayout(P_Podo);
    podo->setContentsMargins(8, 4, 8, 4);
    podo->addWidget(label("Label34", "Surface", P_Podo));
    ed_Surf = resultEdit("ed_Surf", P_Podo);
    podo->addWidget(ed_Surf);
    lblCompSurfLeft = label("lblCompSurfLeft", QString::fromUtf8("cm²"), P_Podo);
    podo->addWidget(lblCompSurfLeft);
    podo->addWidget(label("Label53", "P.Max.", P_Podo));
    ed_PMax = resultEdit("ed_PMax", P_Podo);
    podo->addWidget(ed_PMax);
    lbl_ed_PMax_Left = label("lbl_ed_PMax_Left", QString::fromUtf8("g/cm²"), P_Podo);
    podo->addWidget(lbl_ed_PMax_Left);
    podo->addWidget(label("Label54", "P.Moy.", P_Podo));
    ed_PMoy = resultEdit("ed_PMoy", P_Podo);
    podo->addWidget(ed_PMoy);
    lbl_ed_PMoy_Left = label("lbl_ed_PMoy_Left", QString::fromUtf8("g/cm²"), P_Podo);
    podo->addWidget(lbl_ed_PMoy_Left);
    podo->addStretch();

    lStimu = label("lStimu", "Situation", Panel1);
    lStimu->setWordWrap(true);
    lStimu->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SH_Select = new QFrame(Panel1);
    SH_Select->setObjectName("SH_Select");
    SH_Select->setStyleSheet("background: yellow; border: 1px solid yellow;");
    SH_Select->hide();

    pDessin = new QFrame(Panel1);
    pDessin->setObjectName("pDessin");
    pDessin->setStyleSheet("QFrame#pDessin { background: black; border: 2px solid black; }");
    pbDessin = new TPaintBox(pDessin);
    pbDessin->setObjectName("pbDessin");
    pbDessin->setProperty("Tag", 1);
    pbDessin->OnPaint = [this](TPaintBox*, QPainter& painter) { pbDessinPaint(painter); };
    pbDessin->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pbDessin, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A QPointer, so it is null after FormDeactivate and also once the menu itself has been
        // destroyed.
        if (popup_)
            popup_->exec(pbDessin->mapToGlobal(at));
    });

    // FormCreate
    tag_ = slot;
    // From here on FormResize and pbDessinPaint do their work; with an empty title they return at
    // once. The widgets they use must therefore exist before this line.
    setWindowTitle(" " + Msg(64942) + QString::number(slot));
    ShowMesureInfo();
    // The signal reaches every window, so each one filters on its own slot. With `this` as context
    // the connection ends with the window.
    if (const TMesures* m = frame_->Model())
        connect(m, &TMesures::noteChanged, this, [this](int changed) {
            if (changed == tag_)
                ShowMesureInfo();
        });
    SetUnitLabels();
    const TMesures* m = frame_->Model();
    const char kind = m ? m->Slots[std::size_t(slot)].TypeMes : 'S';
    P_Podo->setVisible(kind != 'T' && frame_->ChildCount() <= 2);
    if (frame_->Host.popMesure)
        popup_ = frame_->Host.popMesure();
    ApplyFormStyle(this);
}

void TMDIChild::ShowMesureInfo()
{
    // The parts are separated by carriage returns, while the label breaks its lines at line feeds.
    if (const TMesures* m = frame_->Model())
        lStimu->setText(MesureInfoText(*m, tag_).replace(QChar(13), QChar(10)));
}

void TMDIChild::SetUnitLabels()
{
    lblCompSurfLeft->setText(UnitArea);
    lbl_ed_PMax_Left->setText(UnitPressure);
    lbl_ed_PMoy_Left->setText(UnitPressure);
}

void TMDIChild::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TMDIChild::FormResize()
{
    if (windowTitle().isEmpty() || !frame_->Model())
        return;
    const TMesures& m = *frame_->Model();
    const auto s = std::size_t(tag_);
    Panel1->setGeometry(rect());
    // The Part's sizes are those of the whole window, borders included.
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    // Without a handle the size is 0, which ChildPictureLayout treats as "not 8192": a 'T' picture
    // is then laid out 3:1 and a 'P' picture square.
    const int bytes = m.Slots[s].Handle != 0 ? Library().Size(m.Slots[s].Handle) : 0;
    // For an outer size of 500 x 400, kind 'S' and two windows, the height left is 400 - 85 = 315
    // and the width 500 - 110 = 390, so the picture is a 315-pixel square at top 40.
    const ChildPicture p = ChildPictureLayout(outer->size(), m.Slots[s].TypeMes, bytes, frame_->ChildCount());
    P_Podo->setVisible(p.resultPanel);
    P_Podo->setGeometry(0, 0, width(), 33);
    const int left = 100;
    pDessin->setGeometry(left, p.top, p.size.width(), p.size.height());
    pbDessin->setGeometry(pDessin->contentsRect().adjusted(2, 2, -2, -2));
    lStimu->setGeometry(8, p.top, 87, p.size.height());
    // Five pixels larger on each side and lowered behind the picture, so that just a yellow rim
    // shows around it.
    SH_Select->setGeometry(pDessin->geometry().adjusted(-5, -5, 5, 5));
    SH_Select->lower();
}

void TMDIChild::pbDessinPaint(QPainter& painter)
{
    if ((frame_->Host.closing && frame_->Host.closing()) || windowTitle().isEmpty() || !frame_->Model())
        return;
    const TMesures& m = *frame_->Model();
    const auto s = std::size_t(tag_);
    // The rim is brought up to date at each paint, so it also follows a change of current slot
    // made elsewhere.
    SH_Select->setVisible(tag_ == m.CurSlot);
    if (m.Slots[s].Handle > 0 && frame_->Host.lineSwitches) {
        const auto [gait, max] = frame_->Host.lineSwitches(m.Slots[s].TypeMes);
        // These switches carry no slot, so they are set again for this slot's kind before its
        // picture is drawn.
        Library().Config(kSwitchCoPTracePlate, gait ? 1 : 0);
        Library().Config(kSwitchMaxPath, max ? 1 : 0);
    }
    painter.fillRect(pbDessin->rect(), Qt::black);
    if (m.Slots[s].Handle > 0 && frame_->Host.drawSlot)
        frame_->Host.drawSlot(painter, pbDessin->rect(), tag_);
    ShowResults();
}

void TMDIChild::ShowResults()
{
    const TMesures* m = frame_->Model();
    if (!m)
        return;
    const auto s = std::size_t(tag_);
    if (m->Slots[s].TypeMes == 'T' || m->Slots[s].Handle <= 0)
        return;
    float values[3] = {};
    LibraryApi& lib = Library();
    // A negative return leaves the fields with the values they already show.
    if (lib.Result(m->Slots[s].Handle, m->Slots[s].CurImage, m->Slots[s].FootSide, values) < 0)
        return;
    ed_Surf->setText(FormatValue(lib.SurfFormat(), values[0]));
    const QString pressure = lib.PressureFormat();
    ed_PMax->setText(FormatValue(pressure, values[1]));
    ed_PMoy->setText(FormatValue(pressure, values[2]));
}

void TMDIChild::FormActivate()
{
    TMesures* m = frame_->Model();
    if (!m || m->CurView != 8 || (frame_->Host.closing && frame_->Host.closing()) || tag_ == m->CurSlot)
        return;
    const int cur = m->CurSlot;
    // A 'D' measurement takes a pair of slots, 1-2 or 3-4. With slot 3 current, activating window
    // 4 gives (3-1)/2 = 1 and (4-1)/2 = 1: same pair, nothing to switch.
    if (m->Slots[std::size_t(cur)].TypeMes == 'D' && (cur - 1) / 2 == (tag_ - 1) / 2)
        return;
    int slot = tag_;
    SH_Select->show();
    // The odd slot stands for the pair, so window 4 makes slot 3 current.
    if (m->Slots[std::size_t(slot)].TypeMes == 'D' && slot % 2 == 0)
        slot -= 1;
    m->SetCurSlot(slot);
    const auto s = std::size_t(slot);
    const char kind = m->Slots[s].TypeMes;
    const int bytes = m->Slots[s].Handle != 0 ? Library().Size(m->Slots[s].Handle) : 0;
    // A 'T' image of 8192 bytes gives layout 1 and any other 'T' size 2; a 'P' image of 8192 bytes
    // gives 1; the rest give 0.
    const int layout = kind == 'T' ? (bytes == 8192 ? 1 : 2) : kind == 'P' ? (bytes == 8192 ? 1 : 0) : 0;
    if (kind != m->LastType || layout != m->LastLayout) {
        // The comparison needs the previous layout, so LastLayout is updated after this call.
        m->ResizeViews(layout != m->LastLayout);
        m->LastType = kind;
        m->LastLayout = std::int16_t(layout);
    }
    if (frame_->Host.setAnimation)
        frame_->Host.setAnimation(false);
    if (frame_->Host.showCurrentMesure)
        frame_->Host.showCurrentMesure();
    if (frame_->Host.popMesure)
        popup_ = frame_->Host.popMesure();
}

void TMDIChild::FormDeactivate()
{
    const TMesures* m = frame_->Model();
    // With a single slot loaded the window keeps its menu and rim, even when it loses activation.
    if (!m || m->LoadedCount <= 1)
        return;
    popup_ = nullptr;
    SH_Select->hide();
}

void TMDIChild::FormClose()
{
    TMesures* m = frame_->Model();
    if (!m)
        return;
    const int slot = tag_;
    // Taken before the unload, so that it tells whether the slot was current when the close began.
    const bool wasCurrent = slot == m->CurSlot;
    m->UnloadSlot(slot);
    if (!wasCurrent)
        return;
    // The lowest loaded slot takes over, or slot 1 when none is left. With 2 and 4 still loaded,
    // slot 2 becomes current.
    int next = 1;
    for (int n = 1; n <= 4; ++n)
        if (m->IsLoaded(n)) {
            next = n;
            break;
        }
    m->SetCurSlot(next);
    if (frame_->Host.showCurrentMesure)
        frame_->Host.showCurrentMesure();
}

} // namespace norv::app
