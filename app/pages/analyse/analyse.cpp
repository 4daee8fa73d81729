/*
 * Builds the page that shows one measurement: result panels, a zone table for each foot, the
 * drawing with its draggable dividing line, and the buttons that reframe a stored footprint.
 * ShowResults reads the current slot from the shared TMesures, asks the library for figures and
 * fills the fields according to the recording's type letter, while painting goes through
 * DrawMesure. The dividing line ties the two together: its pixel position becomes LinePos, which
 * splits the foot figures, and its label holds the percentage handed to the library for drawing.
 * Reframing goes through frameStored, which confirms, changes, saves, redraws and then refreshes
 * the figures. The Frame callbacks link the page to its window, and most have a fallback when
 * unset.
 */
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/iso.h"

#include "app/core/displayswitches.h"
#include "app/core/define.h"
#include "app/core/folders.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/core/units.h"
#include "app/pages/analyse/anal12zone.h"
#include "app/widgets/notememo.h"
#include "app/pages/analyse/resultfield.h"
#include "app/data/mesurenote.h"
#include "app/reports/reportformat.h"
#include "app/reports/staticreport.h"
#include "platform/paint/paintbox.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace norv::app {

namespace {

// Widths in pixels; layoutDrawing subtracts them from the page width to find the room left for the
// drawing, so changing one resizes the drawing too.
constexpr int kInfoWidth = 190;
constexpr int kPodoWidth = 170;
constexpr int kColourWidth = 40;
constexpr unsigned kThrustBackground = 0xCADFF7; // $F7DFCA as red, green, blue

// Unpacks the constant from the high byte down: 0xCA, 0xDF and 0xF7 give red 202, green 223 and
// blue 247.
QColor thrustBackground()
{
    return {int(kThrustBackground >> 16), int((kThrustBackground >> 8) & 0xFF), int(kThrustBackground & 0xFF)};
}

QWidget* panel(const QString& name, QWidget* parent)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// Changes the Base role, which a line edit fills its background with, on a copy of the widget's
// own palette so that its other colours stay.
void setBackground(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QString pictureIn(const QString& name) { return FileInFolder(FileInFolder(AppDir, "pepites"), name); }

// A missing file leaves the label's present picture in place, so showArch clears the labels before
// loading.
void loadPicture(QLabel* label, const QString& name)
{
    const QString path = pictureIn(name);
    if (QFileInfo::exists(path))
        label->setPixmap(QPixmap(path));
}

// A value with its unit, or "#" when the divisor is zero.
QString ratio(double value, double divisor, const QString& format, const QString& unit)
{
    if (divisor == 0)
        return "#";
    return FormatValue(format, value / divisor) + ' ' + unit;
}

} // namespace

TfmAnalyse::TfmAnalyse(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAnalyse");
    // The index is the arch type that showArch gets from the library: type 1 takes message 64763.
    for (int k = 0; k < 3; ++k)
        ArchNames[size_t(k)] = Msg(64762 + k).toUpper();

    // Results of the image.
    P_Info = panel("P_Info", this);
    auto* info = new QVBoxLayout(P_Info);
    auto* totals = new QFormLayout;
    info->addLayout(totals);
    T_SurfaceT = ResultField("T_SurfaceT", P_Info);
    T_PMax = ResultField("T_PMax", P_Info);
    T_PMoy = ResultField("T_PMoy", P_Info);
    edVal = ResultField("edVal", P_Info);
    areaUnit = new QLabel(P_Info);
    for (size_t i = 0; i < pressureUnits.size(); ++i)
        pressureUnits[i] = new QLabel(P_Info);
    const auto row = [&](const char* caption, QLineEdit* e, QLabel* unit) {
        auto* line = new QHBoxLayout;
        line->addWidget(e);
        line->addWidget(unit);
        totals->addRow(caption, line);
    };
    row("Surface", T_SurfaceT, areaUnit);
    row("P. max", T_PMax, pressureUnits[0]);
    row("P. moy", T_PMoy, pressureUnits[1]);
    row("Curseur", edVal, pressureUnits[2]);

    P_Arch = panel("P_Arch", P_Info);
    auto* arch = new QGridLayout(P_Arch);
    lbl_Arch = new QLabel(P_Arch);
    lbl_Arch->setObjectName("lbl_Arch");
    ImgArch = new QLabel(P_Arch);
    ImgArch->setObjectName("ImgArch");
    arch->addWidget(lbl_Arch, 0, 0, 1, 3);
    arch->addWidget(ImgArch, 1, 0, 1, 3);
    for (int k = 0; k < 3; ++k) {
        imPied[size_t(k)] = new QLabel(P_Arch);
        imPied[size_t(k)]->setObjectName(QString("imPied%1").arg(k));
        arch->addWidget(imPied[size_t(k)], 2, k);
    }
    info->addWidget(P_Arch);

    P_CalculsCpei = panel("P_CalculsCpei", P_Info);
    auto* cpei = new QFormLayout(P_CalculsCpei);
    ed_Cpei = ResultField("ed_Cpei", P_CalculsCpei);
    lbl_Cpei = new QLabel(P_CalculsCpei);
    lbl_Cpei->setObjectName("lbl_Cpei");
    cpei->addRow("CPEI", ed_Cpei);
    cpei->addRow(lbl_Cpei);
    info->addWidget(P_CalculsCpei);

    P_DataPosturo = panel("P_DataPosturo", P_Info);
    auto* post = new QFormLayout(P_DataPosturo);
    // Each entry holds the address of a member pointer, so the loop below both creates the field
    // and stores it in the member. The table's order is the order on screen.
    const struct {
        QLineEdit** e;
        const char* name;
        const char* caption;
    } trace[] = {{&edLong, "edLong", "Longueur"},        {&edSurf, "edSurf", "Surface"},
                 {&edVitMoy, "edVitMoy", "Vitesse"},     {&edLS, "edLS", "L/S"},
                 {&edLatVitMoy, "edLatVitMoy", "V. lat."}, {&edAntVitMoy, "edAntVitMoy", "V. a-p"},
                 {&edLatType, "edLatType", "Var. lat."}, {&edAntType, "edAntType", "Var. a-p"},
                 {&edMoyX, "edMoyX", "X moyen"},         {&edMoyY, "edMoyY", "Y moyen"},
                 {&edCurX, "edCurX", "X"},               {&edCurY, "edCurY", "Y"}};
    for (const auto& t : trace) {
        *t.e = ResultField(t.name, P_DataPosturo);
        post->addRow(t.caption, *t.e);
    }
    P_ParamDetail = panel("P_ParamDetail", P_DataPosturo);
    auto* detail = new QFormLayout(P_ParamDetail);
    const struct {
        QLineEdit** e;
        const char* name;
        const char* caption;
    } details[] = {{&edEnvArea, "edEnvArea", "Enveloppe"}, {&edRectArea, "edRectArea", "Rectangle"},
                   {&edRMSArea, "edRMSArea", "RMS"},        {&edLengthTime, "edLengthTime", "L/T"},
                   {&edLES, "edLES", "L/Env."}};
    for (const auto& t : details) {
        *t.e = ResultField(t.name, P_ParamDetail);
        detail->addRow(t.caption, *t.e);
    }
    post->addRow(P_ParamDetail);
    // showPosturo tests the same flag before it fills these five fields, so the panel is hidden
    // exactly when that code would skip them at construction time.
    P_ParamDetail->setVisible(ResultLight);
    info->addWidget(P_DataPosturo);

    // Framing of the stored footprint.
    auto* framing = new QGridLayout;
    // The last two numbers are the row and column in a three by three grid: the arrows surround
    // the centre button and the rotations take the upper corners.
    const struct {
        QToolButton** b;
        const char* name;
        const char* text;
        const char* hint;
        int r, c;
    } moves[] = {{&B_MoveUp, "B_MoveUp", "\u2191", "Déplacer vers le haut", 0, 1},
                 {&B_MoveLeft, "B_MoveLeft", "\u2190", "Déplacer vers la gauche", 1, 0},
                 {&B_Center, "B_Center", "\u25CE", "Centrer", 1, 1},
                 {&B_MoveRight, "B_MoveRight", "\u2192", "Déplacer vers la droite", 1, 2},
                 {&B_MoveDown, "B_MoveDown", "\u2193", "Déplacer vers le bas", 2, 1},
                 {&B_RotLeft, "B_RotLeft", "\u21BA", "Rotation à gauche", 0, 0},
                 {&B_RotRight, "B_RotRight", "\u21BB", "Rotation à droite", 0, 2}};
    for (const auto& m : moves) {
        *m.b = new QToolButton(P_Info);
        (*m.b)->setObjectName(m.name);
        (*m.b)->setText(m.text);
        (*m.b)->setToolTip(m.hint);
        framing->addWidget(*m.b, m.r, m.c);
    }
    // Copies the button pointers, so it has to come after the loop that creates them. Tags 0 to 3
    // go to the library's Move as they are; Frame_Move turns 4 and 5 into rotations.
    const std::pair<QToolButton*, int> tags[] = {{B_MoveLeft, 0}, {B_MoveUp, 1},   {B_MoveRight, 2},
                                                 {B_MoveDown, 3}, {B_RotLeft, 4}, {B_RotRight, 5}};
    for (auto [b, tag] : tags)
        connect(b, &QToolButton::clicked, this, [this, tag = tag] { Frame_Move(tag); });
    connect(B_Center, &QToolButton::clicked, this, [this] { Frame_Center(); });
    info->addLayout(framing);

    tbZoom = new QSlider(Qt::Horizontal, P_Info);
    tbZoom->setObjectName("tbZoom");
    tbZoom->setRange(100, 250);
    // Set before the signal is connected: tbZoomChange reads the width of pbDessin2, which is
    // created further down.
    tbZoom->setValue(100);
    tbZoom->setToolTip("Zoom");
    connect(tbZoom, &QSlider::valueChanged, this, [this](int v) { tbZoomChange(v); });
    info->addWidget(tbZoom);

    ed_Note = new TNoteMemo("ed_Note", 200, P_Info);
    ed_Note->setMaximumHeight(80);
    // Runs against the slot that is current when the memo is left. Modified is cleared only after
    // a successful save, so a failed one still counts as unsaved.
    ed_Note->OnExit = [this](const QString& text) {
        if (mesures_ && SaveMesureNote(*mesures_, mesures_->CurSlot, text, Frame.newRecord && Frame.newRecord()))
            ed_Note->Modified = false;
    };
    info->addWidget(new QLabel("Note", P_Info));
    info->addWidget(ed_Note);
    info->addStretch();

    // Zone tables of each foot.
    for (FootZones* z : {&Podo_G, &Podo_D}) {
        const QString l = z == &Podo_G ? "G" : "D";
        z->panel = panel(z == &Podo_G ? "P_Podo_G" : "P_Podo_D", this);
        auto* g = new QGridLayout(z->panel);
        g->addWidget(new QLabel(z == &Podo_G ? "Pied gauche" : "Pied droit", z->panel), 0, 0, 1, 2);
        // Three entries for the front, three for the back and two for the total, in the order the
        // nested loops below read them as block * 3 + k.
        const struct {
            QLineEdit** e;
            const char* suffix;
        } cells[] = {{&z->surfTop, "HS"},    {&z->loadTop, "HP"},    {&z->shareTop, "HR"},
                     {&z->surfBottom, "BS"}, {&z->loadBottom, "BP"}, {&z->shareBottom, "BR"},
                     {&z->surfTotal, "TS"},  {&z->loadTotal, "TP"}};
        const char* captions[] = {"Surface", "Poussée %", "Répart. %"};
        // Next free grid row. The blocks take one heading row each plus 3, 3 and 2 field rows, so
        // r goes from 1 to 12 and the weight lands on row 12.
        int r = 1;
        for (int block = 0; block < 3; ++block) {
            g->addWidget(new QLabel(block == 0 ? "Avant" : block == 1 ? "Arrière" : "Total", z->panel), r++, 0);
            // The second condition stops the last block after two fields: block 2 with k = 2 would
            // be index 8, past the eight cells, as the total has no share.
            for (int k = 0; k < 3 && block * 3 + k < 8; ++k) {
                const auto& c = cells[block * 3 + k];
                *c.e = ResultField(QString("T_") + l + c.suffix, z->panel);
                auto* caption = new QLabel(captions[k], z->panel);
                // Keeps the surface captions for SetUnitLabels, which puts the unit in their text:
                // 0 to 2 are the left foot's and 3 to 5 the right's, so the right total is 3 + 2 =
                // 5.
                if (k == 0)
                    zoneSurfaceCaptions[size_t((z == &Podo_D ? 3 : 0) + block)] = caption;
                g->addWidget(caption, r, 0);
                g->addWidget(*c.e, r++, 1);
            }
        }
        z->weight = ResultField("Poids_" + l, z->panel);
        auto* caption = new QLabel("Poids", z->panel);
        weightCaptions[z == &Podo_D ? 1 : 0] = caption;
        g->addWidget(caption, r, 0);
        g->addWidget(z->weight, r, 1);
        g->setRowStretch(r + 1, 1);
    }

    // The drawing with its dividing line, and the colour scale.
    // A window of its own: the measuring tool lays its rubber band over it.
    pDessin2 = new paint::PaintBox(this);
    pDessin2->setObjectName("pDessin2");
    pbDessin2 = new TPaintBox(pDessin2);
    pbDessin2->setObjectName("pbDessin2");
    // Without tracking, Qt sends move events only while a button is held, and Frame.cursorMove
    // would not follow a free cursor.
    pbDessin2->setMouseTracking(true);
    pbDessin2->installEventFilter(this);
    pbDessin2->setAutoFillBackground(true);
    pbDessin2->setBackgroundRole(QPalette::Base);
    pbDessin2->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if ((Frame.closing && Frame.closing()) || !mesures_)
            return;
        DrawMesure(painter, box->rect(), mesures_->CurSlot, false);
    };
    // The line and its label are siblings of pbDessin2 inside pDessin2, not its children;
    // placeLine raises them so that they stay above the drawing.
    pLigne = new QFrame(pDessin2);
    pLigne->setObjectName("pLigne");
    pLigne->setFrameShape(QFrame::HLine);
    pLigne->setStyleSheet("background:#FFFFFF");
    pLigne->setCursor(Qt::SizeVerCursor);
    pLigne->installEventFilter(this);
    // The text is the stored value of the line's percentage: LinePercent reads it back for each
    // drawing, so it must remain a plain whole number.
    pHauteur = new QLabel("50", pDessin2);
    pHauteur->setObjectName("pHauteur");
    pHauteur->setAlignment(Qt::AlignCenter);
    pHauteur->setStyleSheet("background:#FFFFFF");
    pHauteur->installEventFilter(this);
    pbColor = new TPaintBox(this);
    pbColor->setObjectName("pbColor");
    pbColor->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if (!mesures_)
            return;
        // The library draws on a surface handle, so the scale goes to a temporary box of the same
        // size, whose image is taken before the box is destroyed and then painted here.
        const QImage scale = [&] {
            paint::PaintBox surface;
            surface.resize(box->size());
            Library().ColorSample(int(surface.handle()), box->width(), box->height(),
                                  mesures_->Slots[size_t(mesures_->CurSlot)].ViewMode);
            return surface.image();
        }();
        painter.drawImage(0, 0, scale);
    };
    ApplyFormStyle(this);
}

// Returns -1 when the slot holds no recording, otherwise the result of DrawRecording. The callback
// passed to it sets the library's line, colours and switches for this slot. With print set, the
// on-screen dividing line is left alone and the print colours are used.
int TfmAnalyse::DrawMesure(QPainter& painter, const QRect& area, int slot, bool print)
{
    if (!mesures_ || !mesures_->IsLoaded(slot))
        return -1;
    TMesures& m = *mesures_;
    const auto s = size_t(slot);
    const char kind = m.Slots[s].TypeMes;
    const float zoom = Frame.zoomFactor ? Frame.zoomFactor() : 1.0f;
    if (!print) {
        // The line is placed in unzoomed pixels, so it shows only at a zoom of exactly 1. Type 'D'
        // has no zone tables to split and never shows it.
        pLigne->setVisible(kind != 'D' && zoom == 1.0f);
        pHauteur->setVisible(pLigne->isVisible());
    }
    return DrawRecording(painter, area, m.Slots[s].Handle, m.Slots[s].CurImage, m.Slots[s].FootSide, m.Slots[s].ViewMode, [&] {
        LibraryApi& lib = Library();
        const Settings& settings = AppSettings();
        lib.SetOutilsDraw(0, float(LinePercent()) / 100.0f);
        const QString prefix = print ? "si" : "shape";
        // Pairs a settings number with a library colour code. The pair 36, 116 reads "shape36" on
        // screen or "si36" in print and sets code 116.
        const std::pair<int, int> colours[] = {{0, 0},     {36, 116}, {21, 101}, {22, 102}, {23, 103}, {24, 104},
                                               {25, 105}, {26, 106}, {31, 111}, {32, 112}, {33, 113}};
        for (auto [shape, code] : colours)
            lib.SetColor(code, int(settings.colour(prefix + QString::number(shape))));
        // Mode 2 takes its levels from the slot and its contour from the settings, while mode 3
        // forces the contour on. Other modes leave the switch as it was.
        if (m.Slots[s].ViewMode == 2) {
            lib.IsoSetPc(m.Slots[s].IsoLevel1, m.Slots[s].IsoLevel2, m.Slots[s].IsoLevel3);
            lib.Config(kSwitchIsoContour, settings.flag("BordIso"));
        } else if (m.Slots[s].ViewMode == 3) {
            lib.Config(kSwitchIsoContour, 1);
        }
        // While the zone window is visible, switches 10 and 6 follow the left foot button and 11
        // and 7 the right one. An absent button counts as not pressed. The early return skips
        // DrawCG and the coordinate fields.
        if (frmAnal12Zone && frmAnal12Zone->isVisible()) {
            const bool left = LeftFoot && LeftFoot->isChecked(), right = RightFoot && RightFoot->isChecked();
            for (auto [sw, on] : {std::pair{26, false}, {10, left}, {11, right}, {5, false}, {6, left}, {7, right},
                                  {17, false}})
                lib.Config(sw, on);
            return;
        }
        // These switches may still be off from a drawing made under the zone window, so they are
        // turned on again here.
        for (int sw : {10, 11, 5, 6, 7})
            lib.Config(sw, 1);
        if (kind != 'S' && kind != 'T') {
            const QPoint pan = Frame.pan ? Frame.pan() : QPoint();
            lib.DrawCG(m.Slots[s].Handle, m.Slots[s].CurImage, pan.x(), pan.y(), zoom, print);
        }
        if (kind == 'P') {
            // Drawing a 'P' recording also updates the two coordinate fields, so they follow the
            // current image without a call to ShowResults. When the library returns no point, the
            // previous text stays.
            float x = 0, y = 0;
            if (lib.GetCgCoord(m.Slots[s].Handle, m.Slots[s].CurImage, 0, x, y) > 0) {
                edCurX->setText(QString::asprintf("%3.1f", double(x)));
                edCurY->setText(QString::asprintf("%3.1f", double(y)));
            }
            // An unset linesShown counts as shown, just as an unset showCG does in the other
            // branch.
            const bool lines = !Frame.linesShown || Frame.linesShown();
            lib.Config(kSwitchFrameDecoration, lines);
            lib.Config(kSwitchJoinedTraces, lines);
        } else {
            lib.Config(kSwitchFrameDecoration, !Frame.showCG || Frame.showCG());
            lib.Config(kSwitchJoinedTraces, 1);
        }
    });
}

int TfmAnalyse::LinePercent() const { return pHauteur->text().toInt(); }

// Moves the line and writes the percentage as given, not as read back from the pixels: 50 in a box
// 401 high puts the line at 200 and still stores 50. LinePos and the figures are left to the
// caller.
void TfmAnalyse::SetLinePercent(int percent)
{
    const int h = pbDessin2->height();
    placeLine(h > 0 ? h * percent / 100 : 0);
    pHauteur->setText(QString::number(percent));
}

void TfmAnalyse::placeLine(int y)
{
    const int h = pbDessin2->height();
    // Keeps the line's top inside the box; a height of 0 gives 0 rather than an inverted range for
    // clamp.
    y = std::clamp(y, 0, std::max(h - 1, 0));
    pLigne->setGeometry(0, y, pbDessin2->width(), 3);
    pHauteur->resize(30, 16);
    // Puts the label at the right edge, centred on the line but not above the box: with a height
    // of 16, y = 5 would give -3 and becomes 0.
    pHauteur->move(pbDessin2->width() - pHauteur->width(), std::max(0, y - pHauteur->height() / 2));
    pLigne->raise();
    pHauteur->raise();
}

// Serves three watched widgets: a double click on the label resets the line, mouse events on the
// drawing are passed to the Frame callbacks without being consumed, and mouse events on the line
// drag it.
bool TfmAnalyse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pHauteur && event->type() == QEvent::MouseButtonDblClick) {
        SetLinePercent(50);
        if (mesures_)
            mesures_->LinePos = 0.5f;
        ShowResults();
        return true;
    }
    if (watched == pbDessin2) {
        if (const auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            const int x = int(mouse->position().x()), y = int(mouse->position().y());
            if (event->type() == QEvent::MouseButtonPress && Frame.cursorDown)
                Frame.cursorDown(pbDessin2, mouse->button(), x, y);
            else if (event->type() == QEvent::MouseMove && Frame.cursorMove)
                Frame.cursorMove(pbDessin2, x, y);
            else if (event->type() == QEvent::MouseButtonRelease && Frame.cursorUp)
                Frame.cursorUp(pbDessin2);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != pLigne)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragging_ = true;
        return true;
    case QEvent::MouseMove:
        // The line moves under the cursor, so a position relative to it would shift with each
        // step; the global position is mapped to the fixed parent instead. The figures wait for
        // the button's release.
        if (dragging_)
            placeLine(pDessin2->mapFromGlobal(mouse->globalPosition().toPoint()).y());
        return true;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            const int y = pDessin2->mapFromGlobal(mouse->globalPosition().toPoint()).y();
            placeLine(y);
            // Computed from the line after clamping, not from the cursor, so a release outside the
            // box still gives a valid value. At y = 133 of 400 the label reads 33, while
            // ShowResults takes the finer 0.3325 for LinePos.
            if (pDessin2->height() > 0)
                pHauteur->setText(QString::number(qRound(pLigne->y() * 100.0 / pDessin2->height())));
            ShowResults();
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Sets which panels are visible before testing for a recording, so an empty slot also gets the
// layout of its type, with the figures cleared. Does nothing until a TMesures is attached.
void TfmAnalyse::ShowResults()
{
    if (!mesures_)
        return;
    TMesures& m = *mesures_;
    const int slot = m.CurSlot;
    const auto s = size_t(slot);
    const char kind = m.Slots[s].TypeMes;
    LibraryApi& lib = Library();
    const QString surf = lib.SurfFormat();
    const QString pres = lib.PressureFormat();

    P_Arch->setVisible(kind == 'S' && AppSettings().flag("FootType"));
    Podo_G.panel->setVisible(kind != 'D');
    Podo_D.panel->setVisible(kind != 'D');
    P_CalculsCpei->setVisible(kind == 'D');
    P_DataPosturo->setVisible(kind == 'P');
    // Skipped while the user is in the memo, as a refresh would otherwise replace the text being
    // typed.
    if (!ed_Note->hasFocus())
        ed_Note->ShowNote(m.Slots[s].MesNote);
    if (!m.IsLoaded(slot)) {
        clearResults();
        return;
    }

    const int handle = m.Slots[s].Handle;
    float r[3] = {};
    // The three fields change only on a positive return; otherwise they keep their earlier text.
    if (lib.Result(handle, m.Slots[s].CurImage, m.Slots[s].FootSide, r) > 0) {
        T_SurfaceT->setText(FormatValue(surf, r[0]));
        T_PMax->setText(FormatValue(pres, r[1]));
        T_PMoy->setText(FormatValue(pres, r[2]));
    }
    // isVisibleTo ignores whether the page itself is on screen, so the arch is computed for a
    // hidden page too.
    if (P_Arch->isVisibleTo(this))
        showArch(handle);

    if (kind == 'D') {
        QString value, valueHint, name, nameHint;
        // A foot side other than 1 is passed as 2. Without the callback the four strings stay
        // empty, which clears the earlier value, name and tooltips.
        if (Frame.cpei)
            Frame.cpei(m.Slots[s].FootSide == 1 ? 1 : 2, value, valueHint, name, nameHint);
        ed_Cpei->setText(value);
        ed_Cpei->setToolTip(valueHint);
        lbl_Cpei->setText(name);
        lbl_Cpei->setToolTip(nameHint);
    } else {
        // Must come before fillFoot, which gives LinePos to the library. A drawing that has no
        // height yet keeps the previous position.
        if (pbDessin2->height() > 0)
            m.LinePos = float(pLigne->y()) / float(pbDessin2->height());
        const float weight = Frame.weight ? TextToFloat(Frame.weight()) : 0.0f;
        fillFoot(Podo_G, slot, 1, weight);
        fillFoot(Podo_D, slot, 2, weight);
        // Comes after both fillFoot calls because it reads the totals from the fields they write.
        ColorThrust();
    }
    if (kind == 'P')
        showPosturo(slot);
}

// Fills one foot's table from the library's split at LinePos: index 0 is the surface, 1 the load
// and 2 the share. Totals are sums of the two zones, and the weight is the foot's part of the body
// weight: loads of 30 and 22 with a weight of 70 give 70 * 52 * 0.01 = 36.4, shown as 36.
void TfmAnalyse::fillFoot(FootZones& z, int slot, int foot, float weight)
{
    TMesures& m = *mesures_;
    const auto s = size_t(slot);
    const QString surf = Library().SurfFormat();
    float top[3] = {}, bottom[3] = {};
    Library().ResultRepart(m.Slots[s].Handle, m.Slots[s].CurImage, foot, m.LinePos, top, bottom);
    const auto share = [](float v) { return FormatValue("%5.0f", v); };
    z.surfTop->setText(FormatValue(surf, top[0]));
    z.loadTop->setText(share(top[1]));
    z.shareTop->setText(share(top[2]));
    z.surfBottom->setText(FormatValue(surf, bottom[0]));
    z.loadBottom->setText(share(bottom[1]));
    z.shareBottom->setText(share(bottom[2]));
    z.surfTotal->setText(FormatValue(surf, top[0] + bottom[0]));
    z.loadTotal->setText(share(top[1] + bottom[1]));
    z.weight->setText(share(weight * (top[1] + bottom[1]) * 0.01f));
}

void TfmAnalyse::clearResults()
{
    // An empty slot shows nothing: the figures left there belong to a measurement no longer loaded,
    // possibly another patient's.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->clear();
    // Clearing a field removes its text but not its colour, so the red, green or orange set by
    // ColorThrust is taken off here.
    setBackground(Podo_G.loadTotal, thrustBackground());
    setBackground(Podo_D.loadTotal, thrustBackground());
    for (QLabel* label : {lbl_Arch, ImgArch, lbl_Cpei})
        label->clear();
    lbl_Cpei->setToolTip({});
    for (QLabel* thumb : imPied)
        thumb->clear();
}

// Colours the total load of the dominant foot: red above 50, green below, orange at 50. Both
// fields are reset first, so a change of foot leaves no old colour, and an empty answer leaves
// both plain.
void TfmAnalyse::ColorThrust()
{
    QLineEdit* left = Podo_G.loadTotal;
    QLineEdit* right = Podo_D.loadTotal;
    setBackground(left, thrustBackground());
    setBackground(right, thrustBackground());
    const QString dominant = Frame.dominantFoot ? Frame.dominantFoot() : QString();
    if (dominant.isEmpty())
        return;
    // An answer other than message 64828 is taken as the left foot.
    QLineEdit* field = dominant == Msg(64828) ? right : left;
    // Works on the displayed text, already rounded to a whole number and padded by its format: a
    // load of 50.4 reads 50 and turns orange, not red.
    const long long share = RoundHalfEven(double(TextToFloat(field->text().trimmed())));
    setBackground(field, share > 50 ? QColor(Qt::red) : share < 50 ? QColor(Qt::green) : QColor(0xFF, 0x93, 0x1E));
}

// Keeps the type in ArchType, from which Facts later chooses the report's pictures.
void TfmAnalyse::showArch(int recording)
{
    ArchType = Library().CalcArch(recording);
    ImgArch->clear();
    for (QLabel* thumb : imPied)
        thumb->clear();
    // A type outside 0 to 2 has no name or large picture: a message replaces the name and all
    // three thumbnails take the plain version.
    if (ArchType < 0 || ArchType > 2) {
        lbl_Arch->setText(Msg(64917));
        for (int k = 0; k < 3; ++k)
            loadPicture(imPied[size_t(k)], QString("piedzb%1.bmp").arg(k));
        return;
    }
    lbl_Arch->setText(ArchNames[size_t(ArchType)]);
    loadPicture(ImgArch, QString("piedv%1.bmp").arg(ArchType));
    // Highlights the found type by file name: type 1 loads piedzb0, piedzv1 and piedzb2.
    for (int k = 0; k < 3; ++k)
        loadPicture(imPied[size_t(k)], QString(k == ArchType ? "piedzv%1.bmp" : "piedzb%1.bmp").arg(k));
}

// Shows the slot's stored PostResults without computing them, so they must be up to date
// beforehand; frameStored recomputes them before it calls ShowResults.
void TfmAnalyse::showPosturo(int slot)
{
    const auto& r = mesures_->Slots[size_t(slot)].PostResults;
    const QString f = Library().PathFormat();
    const auto put = [&](QLineEdit* e, double v, const QString& unit) {
        e->setText(unit.isEmpty() ? FormatValue(f, v) : FormatValue(f, v) + ' ' + unit);
    };
    const double length = r[0], surface = r[1];
    put(edLong, length, UnitLength);
    put(edSurf, surface, UnitSmallArea);
    put(edVitMoy, r[2], UnitSpeed);
    // A surface of 0 gives "#" instead of a division; a length of 400 over a surface of 200 gives
    // 2.
    edLS->setText(ratio(length, surface, f, " 1/" + UnitLength));
    put(edLatVitMoy, r[3], UnitSpeed);
    put(edAntVitMoy, r[7], UnitSpeed);
    put(edLatType, r[5], UnitLength); // the standard deviations, in lengths: 4 and 8 are speed variances
    put(edAntType, r[9], UnitLength);
    put(edMoyX, r[11], {});
    put(edMoyY, r[12], {});
    if (!ResultLight)
        return;
    const double envelope = r[17];
    put(edEnvArea, envelope, UnitSmallArea);
    put(edRectArea, r[15], UnitSmallArea);
    put(edRMSArea, r[16], UnitSmallArea);
    // Duration is divided by 1000 to get seconds: a length of 600 with a Duration of 30000 gives
    // 600 / 30 = 20. A duration of 0 gives "#".
    edLengthTime->setText(ratio(length, mesures_->Slots[size_t(slot)].Duration / 1000.0, f, UnitSpeed));
    edLES->setText(ratio(length, envelope, f, " 1/" + UnitLength));
}

// Returns 1 for left, 2 for right and 0 when neither is pressed; left wins if both are.
int TfmAnalyse::pressedFoot() const
{
    if (LeftFoot && LeftFoot->isChecked())
        return 1;
    if (RightFoot && RightFoot->isChecked())
        return 2;
    return 0;
}

// Common path of the moves, rotations and centring. The loaded test comes before the question, so
// nobody is asked about an empty slot, and any answer but Yes leaves the recording untouched. The
// change runs between MesureClear and SaveModif, and foot is handed to it unaltered.
void TfmAnalyse::frameStored(const std::function<void(int foot)>& change, int foot)
{
    if (!mesures_ || !mesures_->IsLoaded(mesures_->CurSlot))
        return;
    // The change is stored in the recording itself: the practitioner confirms it first.
    if (ui::messageBox("Ce recadrage modifie la mesure enregistrée. Continuer ?",
                       QCoreApplication::applicationName(), ui::Buttons::YesNo, ui::Icon::Question, ui::No) != ui::Yes)
        return;
    TMesures& m = *mesures_;
    const auto s = size_t(m.CurSlot);
    LibraryApi& lib = Library();
    lib.MesureClear();
    change(foot);
    lib.SaveModif();
    // With "DynGlo" set, a 'D' recording is loaded again after the save and before the redraw.
    if (m.Slots[s].TypeMes == 'D' && AppSettings().flag("DynGlo"))
        lib.LoadData(m.Slots[s].Handle);
    m.Redraw(m.CurView);
    // Refreshes PostResults after the change; it has to precede ShowResults, which would otherwise
    // display the figures from before the reframing.
    if (m.Slots[s].TypeMes == 'P')
        lib.ResultPost(m.Slots[s].Handle, m.Slots[s].PostResults.data());
    if (m.CurView == 5)
        ShowResults();
}

// Tags outside 0 to 5 are ignored before any question is asked. Type 'D' acts on the pressed foot,
// other types pass 0.
void TfmAnalyse::Frame_Move(int tag)
{
    if (!mesures_ || tag < 0 || tag > 5)
        return;
    const bool dynamic = mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'D';
    frameStored(
        [tag](int foot) {
            LibraryApi& lib = Library();
            if (tag <= 3)
                lib.Move(foot, tag);
            else if (tag == 4)
                lib.RotateLeft(foot);
            else
                lib.RotateRight(foot);
        },
        dynamic ? pressedFoot() : 0);
}

// For type 'D' the left foot is taken unless the right button is pressed, so unlike Frame_Move it
// never passes 0 for that type.
void TfmAnalyse::Frame_Center()
{
    if (!mesures_)
        return;
    const bool dynamic = mesures_->Slots[size_t(mesures_->CurSlot)].TypeMes == 'D';
    const int handle = mesures_->Slots[size_t(mesures_->CurSlot)].Handle;
    frameStored([handle](int foot) { Library().Center(handle, foot); },
                dynamic ? (RightFoot && RightFoot->isChecked() ? 2 : 1) : 0);
}

// Gives the library the zoom and a matching offset, with the animation stopped meanwhile and
// restored before the redraw. The offset grows with the zoom and is 0 at 100.
void TfmAnalyse::tbZoomChange(int position)
{
    if (Frame.stopAnimation)
        Frame.stopAnimation();
    LibraryApi& lib = Library();
    lib.SetConfiguration(41, position);
    const int offset = (position - 100) * pbDessin2->width() / 200;
    int low = offset & 0xFFFF;
    if (mesures_) {
        const auto s = size_t(mesures_->CurSlot);
        // These are the recordings that layoutDrawing shows twice as wide as high, so the low half
        // of the offset is halved to match.
        if (mesures_->Slots[s].TypeMes == 'P' && lib.Size(mesures_->Slots[s].Handle) == 8192)
            low = (std::uint16_t(offset)) >> 1;
    }
    // Packs two 16-bit offsets in one value. At position 150 and a width of 400 the offset is 50 *
    // 400 / 200 = 100, sent as 0x00640064, or as 0x00640032 when the low half is halved.
    lib.SetConfiguration(42, int((std::uint32_t(offset & 0xFFFF) << 16) | std::uint32_t(low)));
    if (Frame.restoreAnimation)
        Frame.restoreAnimation();
    if (mesures_)
        mesures_->Redraw(mesures_->CurView);
}

// Fills the unit labels and rebuilds the captions from their messages, replacing "%s", so it can
// be called again after a change of units.
void TfmAnalyse::SetUnitLabels()
{
    for (size_t i = 0; i < 3; ++i)
        pressureUnits[i]->setText(UnitPressure);
    areaUnit->setText(UnitArea);
    for (QLabel* caption : zoneSurfaceCaptions)
        if (caption)
            caption->setText(QString(Msg(64877)).replace("%s", UnitArea));
    for (QLabel* caption : weightCaptions)
        caption->setText(QString(Msg(64878)).replace("%s", UnitWeight));
}

// Collects what the report needs from the fields as displayed, so ShowResults must have run for
// the current slot, and a 'P' recording must have been drawn for the cursor coordinates.
StaticViewFacts TfmAnalyse::Facts() const
{
    StaticViewFacts f;
    f.weightLeft = Podo_G.weight->text().trimmed();
    f.weightRight = Podo_D.weight->text().trimmed();
    f.archVisible = P_Arch->isVisibleTo(this);
    f.archType = ArchType;
    f.cursorX = edCurX->text();
    f.cursorY = edCurY->text();
    f.isoColours = IsoColours(true);
    for (int k = 0; k < 3; ++k) {
        const QString path = pictureIn(QString(k == ArchType ? "piedzv%1.bmp" : "piedzb%1.bmp").arg(k));
        if (QFileInfo::exists(path))
            f.arch[size_t(k)] = QImage(path);
    }
    return f;
}

void TfmAnalyse::layoutDrawing()
{
    const int top = 4;
    P_Info->setGeometry(4, top, kInfoWidth, height() - 8);
    Podo_G.panel->setGeometry(P_Info->geometry().right() + 4, top, kPodoWidth, 330);
    // Room left between the panels: a page 1000 wide leaves 1000 - 190 - 340 - 40 - 45 = 385.
    int w = width() - kInfoWidth - 2 * kPodoWidth - kColourWidth - 30 - 15;
    int h = height() - top - 37;
    // On a page too small for a drawing, the drawing, the scale, the right table and the line keep
    // their previous geometry.
    if (w < 0 || h < 0)
        return;
    // The drawing is square, with the smaller of the two dimensions as its side.
    if (h > w)
        h = w;
    else
        w = h;
    if (mesures_) {
        const auto s = size_t(mesures_->CurSlot);
        if (mesures_->Slots[s].TypeMes == 'P' && Library().Size(mesures_->Slots[s].Handle) == 8192) {
            // Such a recording gets a box twice as wide as high, starting again from the full free
            // width: with 385 free and h at 259, w is min(385, 518) = 385 and h becomes 192.
            w = std::min(width() - kInfoWidth - 2 * kPodoWidth - kColourWidth - 45, 2 * h);
            h = w / 2;
        }
    }
    // The order matters from here on: the scale is placed from the drawing's right edge, the right
    // table from the scale's, and SetLinePercent needs the new height of pbDessin2.
    pDessin2->setGeometry(Podo_G.panel->geometry().right() + 15, top, w, h);
    pbDessin2->setGeometry(0, 0, w, h);
    pbColor->setGeometry(pDessin2->geometry().right() + 1, top, kColourWidth, h);
    Podo_D.panel->setGeometry(pbColor->geometry().right() + 5, top, kPodoWidth, Podo_G.panel->height());
    // Each completed layout puts the line back to the middle, so a position the user dragged it to
    // does not survive a resize.
    SetLinePercent(50);
    if (mesures_)
        mesures_->LinePos = 0.5f;
}

void TfmAnalyse::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutDrawing();
    // The layout has just reset the dividing line, so the foot figures are computed again for the
    // new split, unless the page is hidden or the slot empty.
    if (mesures_ && mesures_->IsLoaded(mesures_->CurSlot) && isVisible())
        ShowResults();
}

} // namespace norv::app
