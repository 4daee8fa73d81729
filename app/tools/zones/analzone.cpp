/*
 * Splits both feet of a recording into seven zones with movable borders and plots each zone's
 * force, surface, maximum and mean pressure over the images. Showing the window lays out the
 * boxes, reads units and colours, finds the force reference, then places default zones and fills
 * the curves. Mouse events on the paint boxes arrive through an event filter; a drag changes that
 * foot's points, which become plate cells, are queried from the library again and replotted. Both
 * feet share one image cursor, driven from the left force chart. The spreadsheet export queries
 * the same zones, while printing takes pictures of boxes and charts.
 */
#include "app/tools/zones/analzone.h"

#include "app/core/capture.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/exchange/xlexp.h"
#include "app/tools/zones/zonechart.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"
#include "app/widgets/paintbox.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace norv::app {

namespace {

// Takes a colour stored as 0x00BBGGRR, red in the lowest byte, the reverse of Qt's 0xRRGGBB. So
// 0x0000FF gives (255, 0, 0), pure red, and bits above the third byte are ignored.
QColor windowsColour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

TPaintBox* footBox(QFrame* frame, const char* name, int tag)
{
    frame->setFrameShape(QFrame::Panel);
    frame->setLineWidth(2);
    frame->setStyleSheet("background: black");
    frame->setProperty("Tag", 2);
    auto* box = new TPaintBox(frame);
    box->setObjectName(name);
    box->setProperty("Tag", tag);
    // Without tracking, Qt sends moves only while a button is held, and the handle under the
    // pointer could not be found before the press.
    box->setMouseTracking(true);
    auto* l = new QHBoxLayout(frame);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(box);
    return box;
}

} // namespace

TfrmAnalZone::TfrmAnalZone(TMesures& mesures, QWidget* parent) : QDialog(parent), mesures_(mesures)
{
    setObjectName("frmAnalZone");
    setWindowTitle("Analyse 7 zones");
    resize(1024, 768);

    P_Titre = new QWidget(this);
    P_Titre->setObjectName("P_Titre");
    P_Titre->setProperty("Tag", 50);
    auto* title = new QHBoxLayout(P_Titre);
    B_Print = new QToolButton(P_Titre);
    B_Print->setObjectName("B_Print");
    B_Print->setText("Imprimer");
    B_Print->setToolTip("Imprimer");
    title->addWidget(B_Print);
    title->addStretch();
    P_Quit = new QWidget(P_Titre);
    P_Quit->setObjectName("P_Quit");
    auto* quit = new QHBoxLayout(P_Quit);
    sbQuit = new QToolButton(P_Quit);
    sbQuit->setObjectName("sbQuit");
    sbQuit->setToolTip("Quitter");
    sbQuit->setText("Quitter");
    sbQuit->setProperty("Tag", 1);
    quit->addWidget(sbQuit);
    title->addWidget(P_Quit);
    P_Quit->hide();
    connect(sbQuit, &QToolButton::clicked, this, &QDialog::close);
    connect(B_Print, &QToolButton::clicked, this, [this] {
        // The header and pictures are taken when the callback runs, so the report shows the zones
        // and cursor as they stand then.
        PrintFromButton(
            B_Print, "ppZone",
            [this](Report& report) { FillZone(report, ZoneFactsOf(*this, F_Print->CurrentHeader())); }, this);
    });

    PLeft = new QFrame(this);
    PLeft->setObjectName("PLeft");
    PRight = new QFrame(this);
    PRight->setObjectName("PRight");
    PBLeft = footBox(PLeft, "PBLeft", 0);
    PBRight = footBox(PRight, "PBRight", 1);
    for (TPaintBox* b : {PBLeft, PBRight}) {
        b->OnPaint = [this](TPaintBox* sender, QPainter& p) { paintFoot(sender, p); };
        b->installEventFilter(this);
    }

    PopGraph = new QMenu(this);
    PopGraph->setObjectName("PopGraph");
    PopCopieGraph = PopGraph->addAction("Copier dans le presse papier", [this] {
        if (popupChart_)
            QApplication::clipboard()->setPixmap(popupChart_->grab());
    });
    PopSaveGraph = PopGraph->addAction("Enregistrer dans un fichier", [this] {
        // A missing chart, an unset saveName and a cancelled choice all end as an empty name, so
        // the grab below is reached only with a chart.
        const QString name = popupChart_ && Host.saveName ? Host.saveName() : QString();
        if (name.isEmpty())
            return;
        // Only a bmp suffix, in any letter case, selects BMP; any other name, with or without a
        // suffix, gets JPEG data.
        const bool bitmap = QFileInfo(name).suffix().toLower() == "bmp";
        popupChart_->grab().save(name, bitmap ? "BMP" : "JPG");
    });
    popExportExcel = PopGraph->addAction("Exporter les calculs dans Excel", [this] { popExportExcelClick(); });
    popExportExcel->setObjectName("popExportExcel");

    const QString pressure = QString(" (%1)").arg(UnitPressure), area = QString(" (%1)").arg(UnitArea);
    const auto panel = [this](const char* name) {
        auto* p = new QWidget(this);
        p->setObjectName(name);
        p->setProperty("Tag", 60);
        return p;
    };
    PanLeft = panel("PanLeft");
    PanRight = panel("PanRight");
    const auto chart = [this](QWidget* parent, const char* name, const QString& text) {
        auto* c = new TZoneChart(name, text, parent);
        c->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(c, &QWidget::customContextMenuRequested, this, [this, c](QPoint at) {
            // Set before the menu opens, because the copy and save actions take their chart from
            // here.
            popupChart_ = c;
            PopGraph->exec(c->mapToGlobal(at));
        });
        return c;
    };
    chForceLeft = chart(PanLeft, "chForceLeft", "Force (%)");
    chSurfLeft = chart(PanLeft, "chSurfLeft", "Surface" + area);
    chPmaxLeft = chart(PanLeft, "chPmaxLeft", "PMax" + pressure);
    chPmoyLeft = chart(PanLeft, "chPmoyLeft", "PMoy" + pressure);
    chForceRight = chart(PanRight, "chForceRight", "Force (%)");
    chSurfRight = chart(PanRight, "chSurfRight", "Surface" + area);
    chPMaxRight = chart(PanRight, "chPMaxRight", "PMax" + pressure);
    chPmoyRight = chart(PanRight, "chPmoyRight", "PMoy" + pressure);
    // A left press jumps the cursor to that image and starts tracking, which the moves follow
    // until release. Only this chart has the handlers, yet TrackImage moves the cursor for both
    // feet.
    chForceLeft->OnMouseDown = [this](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton)
            return;
        ImageTracking = true;
        TrackImage(chForceLeft->ImageAt(e->position().toPoint()));
    };
    chForceLeft->OnMouseMove = [this](QMouseEvent* e) {
        if (ImageTracking)
            TrackImage(chForceLeft->ImageAt(e->position().toPoint()));
    };
    chForceLeft->OnMouseUp = [this](QMouseEvent*) { ImageTracking = false; };

    ApplyFormStyle(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Clamped because the result indexes Slots directly: 0 becomes 1 and 9 becomes 4.
int TfrmAnalZone::slot() const { return std::clamp(int(mesures_.CurSlot), 1, 4); }

// The order, force, surface, maximum, mean, matches curves[0] to curves[3] in FillCurves and the
// four places in layOut. Change them together.
std::array<TZoneChart*, 4> TfrmAnalZone::charts(int foot) const
{
    if (foot == 2)
        return {chForceRight, chSurfRight, chPMaxRight, chPmoyRight};
    return {chForceLeft, chSurfLeft, chPmaxLeft, chPmoyLeft};
}

// In unit 1, kilopascals, 1 kPa is a tenth of a newton per cm², hence the division by ten: 50 cm²
// at 200 kPa give 50 * 20 = 1000 N.
float TfrmAnalZone::Force(float surface, float meanPressure) const
{
    return PressureUnit == 1 ? surface * (meanPressure / 10) : float(meanPressure * 0.09807 / 10 * surface);
}

void TfrmAnalZone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Each show starts afresh: user changes to the zones are dropped and the cursor returns to image
// 1. The order matters, as the box sizes feed the scales and default zones, and PressureUnit feeds
// ForceMax, by which FillCurves divides.
void TfrmAnalZone::FormShow()
{
    const auto s = std::size_t(slot());
    layOut();
    const int rows = std::max(1, int(mesures_.Slots[s].PlateRows));
    // Whole pixels per plate cell, for Snap: a 305-pixel box over 48 rows gives 6. FillCurves uses
    // the unrounded quotient, about 6.35, instead.
    ScaleX = PBLeft->width() / rows;
    ScaleY = PBLeft->height() / rows;
    for (int n = 1; n <= 7; ++n)
        ZoneColors[std::size_t(n)] = windowsColour(AppSettings().colour(QString("Zone%1").arg(n)));
    PressureUnit = Library().GetUnitPressure();
    // The 100 % of the force curves is the largest whole-foot force of this measurement.
    const int handle = mesures_.Slots[s].Handle;
    const int images = handle > 0 ? Library().NbImg(handle) : 0;
    double largest = 0;
    for (int foot = 1; foot <= 2; ++foot)
        for (int j = 1; j <= images; ++j) {
            // Filled as surface, maximum pressure, mean pressure. A negative return skips that
            // image and foot.
            float v[3] = {};
            if (Library().Result(handle, j, foot, v) >= 0)
                largest = std::max(largest, double(Force(v[0], v[2])));
        }
    // Without a recording or any force, 1 is used so that the percentages are not divided by zero.
    ForceMax = largest > 0 ? float(largest) : 1.f;
    DefaultZones();
    FillCurves(1);
    FillCurves(2);
    LeftImage = RightImage = 1;
    const QString mesure = Host.title ? Host.title(int(s)) : QString();
    setWindowTitle(QCoreApplication::applicationName() + " - " + mesure);
    repaintAll();
}

void TfrmAnalZone::DefaultZones()
{
    // The qualified name reaches the free function; unqualified, the call would find this member,
    // which takes no arguments.
    LeftPoints = norv::app::DefaultZones(1, PBLeft->width(), PBLeft->height());
    RightPoints = norv::app::DefaultZones(2, PBRight->width(), PBRight->height());
    // The box size both feet's points now refer to, from which resizeEvent scales them. The left
    // box serves for both because layOut makes the two frames equal.
    zoneBox_ = PBLeft->size();
    ZonesEdited = false;
}

// Turns the foot's points into cell rectangles and asks the library for the records of each. When
// both feet are refreshed, foot 1 must come first because of the way ImageCount is built.
void TfrmAnalZone::FillCurves(int foot)
{
    const auto s = std::size_t(slot());
    const int rows = std::max(1, int(mesures_.Slots[s].PlateRows));
    const std::array<TCellRect, 8> rects = ZoneRects(Points(foot), float(PBLeft->width()) / float(rows));
    const std::array<TZoneChart*, 4> c = charts(foot);
    const int pen = Host.penWidth ? Host.penWidth() : 1;
    int images = 1;
    for (int position = 1; position <= 7; ++position) {
        const TCellRect& r = rects[std::size_t(position)];
        // Stays empty without a recording. The loop below compares k + 1 with size(), since size()
        // - 1 would wrap round on an empty vector, and the curves then hold just their origin.
        std::vector<std::array<float, 3>> records;
        // The rectangles count cells from 0 and include both ends, while the library is given a
        // start counted from 1 and a size: y1 = 10 and y2 = 14 ask for 5 rows from row 11.
        if (mesures_.Slots[s].Handle > 0)
            Library().ResultZone(mesures_.Slots[s].Handle, foot, r.y1 + 1, r.x1 + 1, r.y2 - r.y1 + 1, r.x2 - r.x1 + 1,
                                 records);
        std::array<QList<QPointF>, 4> curves;
        for (auto& curve : curves)
            curve.append(QPointF(0, 0));
        // Every record but the last, which is the maximum image's.
        for (std::size_t k = 0; k + 1 < records.size(); ++k) {
            const float surface = records[k][0], pmax = records[k][1], pmean = records[k][2];
            // The origin point comes first, so record k belongs at x = k + 1. With 31 records, 30
            // are plotted at x = 1 to 30, and size() - 1 below gives 30 images again.
            const double x = double(k + 1);
            curves[0].append({x, Force(surface, pmean) * 100.0 / ForceMax});
            curves[1].append({x, surface});
            curves[2].append({x, pmax});
            curves[3].append({x, pmean});
        }
        images = std::max(images, int(curves[0].size()) - 1);
        // Rectangles are indexed by position but colours by zone number; ZoneNumber translates for
        // this foot.
        const QColor colour = ZoneColors[std::size_t(ZoneNumber(foot, position))];
        for (std::size_t k = 0; k < 4; ++k)
            c[k]->SetCurve(position, curves[k], colour, pen);
    }
    // The left foot starts the count anew and the right foot can only raise it: 28 images, then
    // 30, leave 30.
    ImageCount = foot == 1 ? images : std::max(ImageCount, images);
}

void TfrmAnalZone::TrackImage(double value)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With 30 images, 42 gives 30 and -3 gives 1.
    const int n = std::clamp(int(RoundHalfEven(value)), 1, std::max(1, ImageCount));
    LeftImage = RightImage = n;
    repaintAll();
}

// repaint() draws at once instead of queueing, so the footprints keep up with a dragged cursor.
// LeftImage serves every chart because both images are set together.
void TfrmAnalZone::repaintAll()
{
    PBLeft->repaint();
    PBRight->repaint();
    for (int foot = 1; foot <= 2; ++foot)
        for (TZoneChart* c : charts(foot))
            c->SetCursor(LeftImage);
}

void TfrmAnalZone::PBMouseDown(int foot, QPoint)
{
    // The handle was found by an earlier move without a drag; a press away from any handle starts
    // nothing.
    if ((foot == 2 ? RightHover : LeftHover) != 0)
        (foot == 2 ? RightDragging : LeftDragging) = true;
}

void TfrmAnalZone::PBMouseMove(int foot, QPoint at, bool leftHeld)
{
    int& hover = foot == 2 ? RightHover : LeftHover;
    const bool dragging = foot == 2 ? RightDragging : LeftDragging;
    TPaintBox* box = foot == 2 ? PBRight : PBLeft;
    TFootZones& z = Points(foot);
    // Without a drag, or once the button is no longer held, a move only looks for a handle. During
    // a drag the hover value is left alone, so the same handle stays held when the pointer outruns
    // it.
    if (!dragging || !leftHeld) {
        hover = HandleAt(z, at);
        box->setCursor(hover != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // A point out of bounds is dropped and the handle waits at its last accepted place.
    if (!HandleInBounds(z, hover, at))
        return;
    // Handles count from 1 and follow the four outline points: handle 1 is P[4], handle 5 is P[8].
    z.P[std::size_t(hover + 3)] = at;
    ConstrainHandles(z, hover);
    ZonesEdited = true;
    FillCurves(foot);
    box->repaint();
}

void TfrmAnalZone::PBMouseUp(int foot, QPoint at)
{
    bool& dragging = foot == 2 ? RightDragging : LeftDragging;
    if (!dragging)
        return;
    // Cleared before the bounds test, so a release outside still ends the drag; the zones then
    // keep the last accepted, unsnapped position.
    dragging = false;
    const int hover = foot == 2 ? RightHover : LeftHover;
    TFootZones& z = Points(foot);
    if (!HandleInBounds(z, hover, at))
        return;
    // Snapping may shift the point from where the last move left it, so the constraints and curves
    // are worked out again.
    z.P[std::size_t(hover + 3)] = Snap(at, ScaleX, ScaleY);
    ConstrainHandles(z, hover);
    ZonesEdited = true;
    (foot == 2 ? PBRight : PBLeft)->repaint();
    FillCurves(foot);
}

bool TfrmAnalZone::eventFilter(QObject* watched, QEvent* event)
{
    const int foot = watched == PBLeft ? 1 : watched == PBRight ? 2 : 0;
    const QEvent::Type t = event->type();
    if (foot != 0 && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)) {
        const auto* m = static_cast<QMouseEvent*>(event);
        switch (t) {
        case QEvent::MouseButtonPress:
            if (m->button() == Qt::LeftButton)
                PBMouseDown(foot, m->position().toPoint());
            break;
        case QEvent::MouseMove:
            // A move event names no button of its own, so the held state has to come from
            // buttons().
            PBMouseMove(foot, m->position().toPoint(), m->buttons() & Qt::LeftButton);
            break;
        case QEvent::MouseButtonRelease:
            if (m->button() == Qt::LeftButton)
                PBMouseUp(foot, m->position().toPoint());
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAnalZone::paintFoot(TPaintBox* box, QPainter& painter)
{
    const int foot = box == PBRight ? 2 : 1;
    const auto s = std::size_t(slot());
    // The footprint of that foot at the cursor's image; the slot's own image and foot are put back.
    const std::uint8_t side = mesures_.Slots[s].FootSide;
    const std::int32_t image = mesures_.Slots[s].CurImage;
    // DrawSlot is given only the slot number, so foot and image are written into the slot for the
    // call. A return before they are restored would leave the slot showing the wrong foot or
    // image.
    mesures_.Slots[s].FootSide = std::uint8_t(foot);
    mesures_.Slots[s].CurImage = foot == 2 ? RightImage : LeftImage;
    painter.fillRect(box->rect(), Qt::black);
    DrawSlot(painter, box->rect(), mesures_, int(s));
    mesures_.Slots[s].FootSide = side;
    mesures_.Slots[s].CurImage = image;
    drawZones(painter, foot);
}

// P[0] to P[3] form the outline. The heights of P[4] and P[6] cut it into three bands, the line
// through P[4] to P[7] cuts each band in two, and the line down to P[8] splits the top band once
// more: 2 + 2 + 3 = 7 zones.
void TfrmAnalZone::drawZones(QPainter& painter, int foot)
{
    const TFootZones& z = Points(foot);
    const auto& P = z.P;
    painter.save();
    painter.setPen(QPen(QColor(Qt::lightGray), 2, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygon({P[0], P[1], P[2], P[3]}));
    painter.drawLine(z.left(), P[4].y(), z.right(), P[4].y());
    painter.drawLine(z.left(), P[6].y(), z.right(), P[6].y());
    painter.drawPolyline(QPolygon({QPoint(P[4].x(), z.top()), P[4], P[5], P[6], P[7], QPoint(P[7].x(), z.bottom())}));
    painter.drawLine(QPoint(P[8].x(), z.top()), P[8]);
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.setBrush(QColor(Qt::lightGray));
    for (std::size_t k = 4; k <= 8; ++k)
        painter.drawEllipse(P[k], 5, 5);

    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    // Opaque mode puts black behind the digits, which keeps them readable over the footprint.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    const int t = painter.fontMetrics().height();
    const auto label = [&](int zone, int x, int y) {
        painter.setPen(ZoneColors[std::size_t(zone)]);
        painter.drawText(QRect(x, y, painter.fontMetrics().horizontalAdvance(QString::number(zone)), t), Qt::AlignLeft,
                         QString::number(zone));
    };
    // Top of a text of height t centred between two levels: levels 100 and 200 with t = 20 give
    // 140, so the digit covers 140 to 160.
    const auto band = [t](int upper, int lower) { return upper + (lower - upper - t) / 2; };
    const int rear = band(P[6].y(), z.bottom()), mid = band(P[4].y(), P[6].y()), fore = band(z.top(), P[4].y());
    const bool left = foot == 1;
    // The numbering is mirrored between the feet: 2, 4, 7 stand at the left edge of the left foot
    // and at the right edge of the right foot.
    label(left ? 2 : 1, z.left() - 15, rear);
    label(left ? 1 : 2, z.right() + 5, rear);
    label(left ? 4 : 3, z.left() - 15, mid);
    label(left ? 3 : 4, z.right() + 5, mid);
    label(left ? 7 : 5, z.left() - 15, fore);
    label(left ? 5 : 7, z.right() + 5, fore);
    // Zone 6 is the strip between P[4] and P[8], labelled inside it and only if there is room. On
    // the left foot, x = 100 and 110 give 100 < 95, so the digit is left out.
    if (left && P[4].x() < P[8].x() - 15)
        label(6, P[8].x() - 15, z.top() + 2);
    else if (!left && P[4].x() + 2 < P[8].x())
        label(6, P[4].x() + 2, z.top() + 2);
    painter.restore();
}

void TfrmAnalZone::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
    const auto s = std::size_t(slot());
    const int rows = std::max(1, int(mesures_.Slots[s].PlateRows));
    ScaleX = PBLeft->width() / rows;
    ScaleY = PBLeft->height() / rows;
    // The user's zones follow the new size; untouched ones are laid again from the defaults.
    if (ZonesEdited) {
        LeftPoints = ScaleZones(LeftPoints, zoneBox_, PBLeft->size());
        RightPoints = ScaleZones(RightPoints, zoneBox_, PBRight->size());
        // Updated only after both feet are scaled, since both start from the old size.
        zoneBox_ = PBLeft->size();
    } else {
        DefaultZones();
    }
    FillCurves(1);
    FillCurves(2);
}

void TfrmAnalZone::layOut()
{
    P_Titre->setGeometry(0, 0, width(), 66);
    // Two square frames share the height left by title and gaps: a height of 768 gives 309, so
    // they cover 74 to 383 and 399 to 708.
    const int s = std::max(40, (height() - 150) / 2);
    const int top = 66 + 8;
    PLeft->setGeometry(8, top, s, s);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the true edge before the
    // 16-pixel gap.
    PRight->setGeometry(8, PLeft->geometry().bottom() + 1 + 16, s, s);
    const int panelWidth = std::max(100, width() - s - 48);
    PanLeft->setGeometry(PLeft->geometry().right() + 1 + 16, top, panelWidth, s);
    PanRight->setGeometry(PanLeft->x(), PRight->y(), panelWidth, s);
    for (int foot = 1; foot <= 2; ++foot) {
        const std::array<TZoneChart*, 4> c = charts(foot);
        const int w = panelWidth / 2, h = s / 2;
        c[0]->setGeometry(0, 0, w, h);
        c[1]->setGeometry(w, 0, w, h);
        c[2]->setGeometry(0, h, w, h);
        c[3]->setGeometry(w, h, w, h);
    }
    // Makes the layouts size the paint boxes now. The callers read PBLeft's size straight
    // afterwards and would otherwise get the old one.
    PLeft->layout()->activate();
    PRight->layout()->activate();
}

ZoneFacts ZoneFactsOf(TfrmAnalZone& w, const HeaderFacts& header)
{
    ZoneFacts f;
    f.header = header;
    f.left = PaintBoxPicture(w.PBLeft);
    f.right = PaintBoxPicture(w.PBRight);
    TZoneChart* const left[4] = {w.chForceLeft, w.chSurfLeft, w.chPmaxLeft, w.chPmoyLeft};
    TZoneChart* const right[4] = {w.chForceRight, w.chSurfRight, w.chPMaxRight, w.chPmoyRight};
    for (std::size_t k = 0; k < 4; ++k) {
        f.leftCharts[k] = left[k]->Picture();
        f.rightCharts[k] = right[k]->Picture();
    }
    return f;
}

// Column 2 holds the labels and row 1 the zone numbers; the left foot fills rows 3 to 9 and the
// right foot rows 13 to 19. The offsets given to put() must follow the order of the labels.
void TfrmAnalZone::WriteZoneSheet(TSheet& sheet)
{
    const TMesures::TSlot& m = mesures_.Slots[std::size_t(slot())];
    const QString u = PressureUnit == 1 ? QStringLiteral("(Kpa)")
                      : PressureUnit == 2 ? QStringLiteral("(N/cm²)")
                                          : QStringLiteral("(gr/cm²)");
    const QString format = QStringLiteral("%5.2f");
    sheet.SetColumnWidth(2, 20);
    const QStringList labels{QStringLiteral("Force (%)"), QStringLiteral("Surface (cm²)"),
                             QStringLiteral("% Surface Tot."), "P Moy " + u, "P Max " + u,
                             QStringLiteral("Time(ms)"), QStringLiteral("Impulse")};
    sheet.SetText(2, 2, QStringLiteral("Pied Gauche"));
    sheet.SetText(12, 2, QStringLiteral("Pied Droit"));
    for (int i = 0; i < labels.size(); ++i) {
        sheet.SetText(3 + i, 2, labels[i]);
        sheet.SetText(13 + i, 2, labels[i]);
    }
    const int images = m.Handle > 0 ? Library().NbImg(m.Handle) : 0;
    // The time of one image; none without images, so the time and impulse cells stay empty.
    const bool timed = images > 0;
    // A Duration of 900 over 30 images gives 30 per image; a zone in contact on 20 of them then
    // gets a time of 600.
    const double t = timed ? double(m.Duration) / images : 0;
    const int rows = std::max(1, int(m.PlateRows));
    for (int foot = 1; foot <= 2; ++foot) {
        float total[3] = {};
        // The record after the last image is the maximum image's, the whole-foot counterpart of
        // records.back() below.
        const bool totalOk = m.Handle > 0 && Library().Result(m.Handle, images + 1, foot, total) >= 0;
        const std::array<TCellRect, 8> rects = ZoneRects(Points(foot), float(PBLeft->width()) / float(rows));
        const int top = foot == 1 ? 3 : 13;
        for (int position = 1; position <= 7; ++position) {
            const int zone = foot == 1 ? ZoneNumber(1, position) : position;
            // Zones 1 to 7 go to columns 3 to 9, whatever the order in which the positions come.
            const int column = zone + 2;
            const TCellRect& r = rects[std::size_t(position)];
            std::vector<std::array<float, 3>> records;
            if (m.Handle > 0)
                Library().ResultZone(m.Handle, foot, r.y1 + 1, r.x1 + 1, r.y2 - r.y1 + 1, r.x2 - r.x1 + 1, records);
            if (foot == 1)
                sheet.SetNumber(1, column, zone);
            if (records.empty())
                continue; // nothing the library can give
            const float S = records.back()[0], pmax = records.back()[1], pmean = records.back()[2];
            int n = 0;
            // Counts the images in which the zone touches the plate, leaving out the maximum
            // image's record, which would add one too many.
            for (std::size_t k = 0; k + 1 < records.size(); ++k)
                n += records[k][0] > 0 ? 1 : 0;
            auto put = [&](int row, double value) { sheet.SetNumber(top + row, column, Formatted(value, format)); };
            put(0, Force(S, pmean));
            put(1, S);
            // The zone's share of the foot's surface: 12 out of 120 gives 10. The cell stays empty
            // when the total is missing or zero.
            if (totalOk && total[0] != 0)
                put(2, double(S) * 100 / double(total[0]));
            put(3, pmean);
            put(4, pmax);
            if (timed) {
                put(5, n * t);
                put(6, t * pmean * n);
            }
        }
    }
}

void TfrmAnalZone::popExportExcelClick()
{
    TfmXLExp::RunWhenAvailable([this] {
        const QString name = mesures_.Slots[std::size_t(slot())].PatName;
        TXLSession session(false, this);
        // Cancelling the choice leaves before any sheet is made. An unnamed recording falls back
        // on Zones for the file and Feuil1 for the sheet.
        if (!session.Choose(TWorkbook::ValidSheetName(name.isEmpty() ? QStringLiteral("Zones") : name) + ".xlsx"))
            return;
        session.SetSteps(1);
        session.Step(windowTitle());
        WriteZoneSheet(session.Book()->AddSheet(name.isEmpty() ? QStringLiteral("Feuil1") : name));
        session.Finish();
    });
}

} // namespace norv::app
