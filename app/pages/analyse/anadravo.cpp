/*
 * Shows the analysis of up to four loaded measurements: a drawing made by the library, the
 * computed values and a zone table for each foot. The TMesures model holds the slots and says
 * which is current; its signals lead to UpdateSlotButtons and ShowResults. Painting goes through
 * paintDrawing to DrawMesures, which needs InitDraw to have named its target first. Mouse events
 * arrive in eventFilter and serve the zoom gesture, the measuring tool or the dividing line. A new
 * referential or filter recalculates the results held in the slots before they are shown. SetModel
 * must come before the page has anything to show.
 */
#include "app/pages/analyse/anadravo.h"
#include "app/core/displayswitches.h"
#include "app/data/mesurenote.h"
#include "app/widgets/notememo.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/normes.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"
#include "app/widgets/paintbox.h"
#include "platform/paint/paintbox.h"
#include "app/dialogs/confirm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <numbers>

namespace norv::app {

namespace {

// Page numbers as TMesures::CurView holds them: the sequence page draws the feet even with Pieds
// unticked, and the compare page makes loaded slots visible again.
constexpr int kAnalysisPage = 5, kSequencePage = 6, kComparePage = 8;
// Must stay the position of that entry in cbBaseAna, since Referential returns the combo's index.
constexpr int kPlatformCentre = 4; // the referential "Centre Plate Forme"
// ViewMode values: the iso view needs its three levels sent before drawing, and the trace view is
// what a completed zoom switches type C slots to.
constexpr int kIsoView = 2, kTraceView = 3;
constexpr std::uint32_t kThrustBackground = 0xCADFF7; // $F7DFCA as red, green, blue

// A centre-of-gravity value: an 8-byte float kept in two 4-byte places of the results.
double resultDouble(const std::array<float, 48>& results, int position)
{
    double v = 0;
    // memcpy because the value spans places position and position + 1 of a float array and may not
    // sit on an 8-byte boundary. The highest position used is 46, which ends on the array's last
    // place, 47.
    std::memcpy(&v, &results[std::size_t(position)], sizeof v);
    return v;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

QLineEdit* readOnlyEdit(const char* name, int width = 70)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(width);
    return e;
}

// A parameter caption with the posturology filter that is on (1 low-pass, 2 high-pass) and that
// filter button's caption.
QString filteredCaption(const QString& caption, int filter)
{
    if (filter == 1)
        return caption + QStringLiteral(" - PB");
    if (filter == 2)
        return caption + QStringLiteral(" - PH");
    return caption;
}

// Windows colours hold red in the low byte: 0xCADFF7 splits into red F7, green DF and blue CA.
QColor fromWindows(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

} // namespace

TfmAnaDravo::TfmAnaDravo(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAnaDravo");
    build();
    ApplyFormStyle(this);
}

void TfmAnaDravo::build()
{
    // Results of the current slot.
    auto* info = new QWidget;
    info->setObjectName("P_Info");
    info->setFixedWidth(240);
    auto* form = new QFormLayout(info);
    lParamAnalyse = new QLabel(Msg(64921), info);
    lParamAnalyse->setObjectName("lParamAnalyse");
    form->addRow(lParamAnalyse);
    // label points at the member to fill, so one loop can create the widgets and store them. The
    // name becomes the object name, and cap_ plus the name that of the caption.
    struct Row {
        QLabel** label;
        const char* name;
        const char* caption;
    };
    const Row rows[] = {
        {&lLongueur, "lLongueur", "Longueur"},      {&lSurface, "lSurface", "Surface"},
        {&lVitMoy, "lVitMoy", "Vitesse moyenne"},   {&lXMoyen, "lXMoyen", "X moyen"},
        {&lYMoyen, "lYMoyen", "Y moyen"},           {&lEcartTypeX, "lEcartTypeX", "Ecart type X"},
        {&lEcartTypeY, "lEcartTypeY", "Ecart type Y"}, {&lVFY, "lVFY", "VFY"},
        {&lLFS, "lLFS", "LFS"},                     {&lVarVit, "lVarVit", "Variance vitesse"},
        {&lSwayIdx, "lSwayIdx", "IAO (°)"},
    };
    for (const Row& r : rows) {
        *r.label = valueLabel(info, r.name);
        auto* caption = new QLabel(QString::fromUtf8(r.caption), info);
        caption->setObjectName(QString("cap_") + r.name);
        form->addRow(caption, *r.label);
    }
    // The normed values and their captions share a hint.
    const QLabel* normed[] = {lSurface, lLongueur, lLFS, lVFY, lXMoyen, lYMoyen, lVarVit};
    // Looked up by the cap_ names given in the loop above, in the order of the normed array in
    // ShowResults; the two lists must change together.
    for (std::size_t k = 0; k < normCaptions_.size(); ++k)
        normCaptions_[k] = info->findChild<QLabel*>(QString("cap_") + normed[k]->objectName());

    eType = readOnlyEdit("eType");
    eDuration = readOnlyEdit("eDuration");
    eFrequence = readOnlyEdit("eFrequence");
    lSituation = new QLabel(info);
    lSituation->setObjectName("lSituation");
    form->addRow(QStringLiteral("Type"), eType);
    form->addRow(QStringLiteral("Durée (s)"), eDuration);
    form->addRow(QStringLiteral("Fréquence (Hz)"), eFrequence);
    form->addRow(QStringLiteral("Situation"), lSituation);
    T_SurfaceT = readOnlyEdit("T_SurfaceT");
    T_PMax = readOnlyEdit("T_PMax");
    T_PMoy = readOnlyEdit("T_PMoy");
    edVal = readOnlyEdit("edVal");
    form->addRow(QStringLiteral("Surface"), T_SurfaceT);
    form->addRow(QStringLiteral("P.Max."), T_PMax);
    form->addRow(QStringLiteral("P.Moy."), T_PMoy);
    form->addRow(QStringLiteral("Valeur"), edVal);

    B_CG = new QToolButton(info);
    B_CG->setObjectName("B_CG");
    B_CG->setText(QStringLiteral("CG"));
    B_CG->setCheckable(true);
    form->addRow(B_CG);
    P_CG = new QWidget(info);
    P_CG->setObjectName("P_CG");
    auto* cg = new QFormLayout(P_CG);
    const Row cgRows[] = {
        {&lXmoy_CG, "lXmoy_CG", "X moyen CG"},   {&lYmoy_CG, "lYmoy_CG", "Y moyen CG"},
        {&lLong_CG, "lLong_CG", "Longueur CG"},  {&lSurf_CG, "lSurf_CG", "Surface CG"},
        {&lVitMoy_CG, "lVitMoy_CG", "Vitesse moyenne CG"}, {&lAn02x_CG, "lAn02x_CG", "AN02X"},
        {&lAn02y_CG, "lAn02y_CG", "AN02Y"},
    };
    for (const Row& r : cgRows) {
        *r.label = valueLabel(P_CG, r.name);
        cg->addRow(QString::fromUtf8(r.caption), *r.label);
    }
    P_CG->hide();
    form->addRow(P_CG);
    // The note is the static view's: kept to its length and written to the measurement on leaving.
    ed_Note = new TNoteMemo("ed_Note", 200, info);
    ed_Note->setMaximumHeight(70);
    ed_Note->OnExit = [this](const QString& text) {
        // Modified is cleared only after a successful save, so a note that could not be written
        // still counts as changed.
        if (model_ && SaveMesureNote(*model_, model_->CurSlot, text, Host.newRecord && Host.newRecord()))
            ed_Note->Modified = false;
    };
    form->addRow(ed_Note);
    connect(B_CG, &QToolButton::toggled, P_CG, &QWidget::setVisible);

    // Zone tables of the feet.
    const auto zoneTable = [](const char* panel, const char* side, std::array<QLineEdit*, 9>& cells) {
        auto* p = new QWidget;
        p->setObjectName(panel);
        auto* grid = new QGridLayout(p);
        const char* names[] = {"HS", "HP", "HR", "BS", "BP", "BR", "TS", "TP"};
        const char* captions[] = {"Surface", "Poussée", "Répartition"};
        for (int c = 0; c < 3; ++c)
            grid->addWidget(new QLabel(QString::fromUtf8(captions[c])), 0, c);
        // Cells 0 to 2 take the top part of the foot, 3 to 5 the bottom part, 6 and 7 the totals:
        // k = 7 lands in row 1 + 7 / 3 = 3, column 7 % 3 = 1. showZones fills them by these
        // numbers, and cell 8 with the weight.
        for (int k = 0; k < 8; ++k) {
            cells[std::size_t(k)] = readOnlyEdit(qPrintable(QString("T_%1%2").arg(side, names[k])), 60);
            grid->addWidget(cells[std::size_t(k)], 1 + k / 3, k % 3);
        }
        cells[8] = readOnlyEdit(qPrintable(QString("Poids_%1").arg(side)), 60);
        grid->addWidget(new QLabel(QStringLiteral("Poids")), 4, 0);
        grid->addWidget(cells[8], 4, 1);
        grid->setRowStretch(5, 1);
        return p;
    };
    QWidget* podoG = zoneTable("P_Podo_G", "G", ZonesG);
    QWidget* podoD = zoneTable("P_Podo_D", "D", ZonesD);

    // The drawing with its dividing line, the reference shapes beside it and the colour scale.
    // A window of its own: the measuring tool lays its rubber band over it.
    pDessin2 = new paint::PaintBox;
    pDessin2->setObjectName("pDessin2");
    pDessin2->installEventFilter(this);
    pbDessin2 = new TPaintBox(pDessin2);
    pbDessin2->setObjectName("pbDessin2");
    pbDessin2->setMouseTracking(true);
    pbDessin2->installEventFilter(this);
    pbDessin2->OnPaint = [this](TPaintBox*, QPainter& painter) { paintDrawing(painter); };
    pLigne = new QWidget(pDessin2);
    pLigne->setObjectName("pLigne");
    pLigne->setStyleSheet(QStringLiteral("background: yellow;"));
    pHauteur = new QLabel(QStringLiteral("50"), pDessin2);
    pHauteur->setObjectName("pHauteur");
    pHauteur->setStyleSheet(QStringLiteral("background: yellow; color: black;"));
    pLigne->setCursor(Qt::SizeVerCursor);
    pLigne->installEventFilter(this);
    pHauteur->installEventFilter(this);
    // Children of the page, not of pDessin2, so that placeLine can put them outside the corners of
    // the drawing without clipping.
    Peson1 = new QWidget(this);
    Peson1->setObjectName("Peson1");
    Peson2 = new QWidget(this);
    Peson2->setObjectName("Peson2");
    for (QWidget* w : {Peson1, Peson2}) {
        w->setFixedSize(14, 14);
        w->setStyleSheet(QStringLiteral("background: white; border-radius: 7px;"));
    }
    pColor = new QLabel;
    pColor->setObjectName("pColor");
    pColor->setFixedWidth(26);
    pColor->setScaledContents(true);

    // Drawing boxes, referential and slot buttons under the drawing.
    auto* buttons = new QWidget;
    buttons->setObjectName("P_Bt");
    auto* bt = new QGridLayout(buttons);
    // Starting state of each box; they fill two rows of six, so Grille, at k = 7, goes to row 1,
    // column 1.
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        bool on;
    } boxes[] = {
        {&cbStato, "cbStato", "Stato CP", true},       {&cbStatoPied, "cbStatoPied", "Stato pied", true},
        {&cbCG, "cbCG", "Stato CG", false},            {&cbStatoPodo, "cbStatoPodo", "Stato podo", false},
        {&cbRisque, "cbRisque", "Points", false},      {&cbAxes, "cbAxes", "Axe Podo", false},
        {&cbEllipse, "cbEllipse", "Ellipse", true},    {&cbGrille, "cbGrille", "Grille", false},
        {&cbRef, "cbRef", "Réf", true},                {&cbPente, "cbPente", "Pente", true},
        {&cbPied, "cbPied", "Pieds", true},            {&cbNormes, "cbNormes", "Normes", false},
    };
    int k = 0;
    for (const auto& b : boxes) {
        *b.box = new QCheckBox(QString::fromUtf8(b.caption), buttons);
        (*b.box)->setObjectName(b.name);
        (*b.box)->setChecked(b.on);
        bt->addWidget(*b.box, k / 6, k % 6);
        ++k;
    }
    // Hidden but still read by Boxes; showEvent unticks it each time the page appears.
    cbStatoPodo->hide();
    cbBaseAna = new QComboBox(buttons);
    cbBaseAna->setObjectName("cbBaseAna");
    cbBaseAna->addItems({QStringLiteral("Centre du Triangle"), QStringLiteral("Centre Stat. des Forces"),
                         QStringLiteral("Axe Inter-Malléolaire"), QStringLiteral("Centre du Polygone"),
                         QStringLiteral("Centre Plate Forme")});
    cbBaseAna->setCurrentIndex(3);
    bt->addWidget(cbBaseAna, 2, 0, 1, 2);
    auto* slotRow = new QHBoxLayout;
    for (int n = 1; n <= 4; ++n) {
        auto* b = new QToolButton(buttons);
        b->setObjectName(QString("B_Ana_%1").arg(n));
        b->setText(QString::number(n));
        b->setCheckable(true);
        // Only one of the four can be down at a time, so pressing one raises the others before
        // B_MesClick has decided whether the slot may be selected.
        b->setAutoExclusive(true);
        b->setProperty("Tag", n);
        b->installEventFilter(this);
        auto* panel = new QWidget(buttons);
        panel->setObjectName(QString("P_Ana_%1").arg(n));
        panel->setFixedSize(18, 18);
        panel->setAutoFillBackground(true);
        panel->installEventFilter(this);
        B_Ana[std::size_t(n)] = b;
        P_Ana[std::size_t(n)] = panel;
        slotRow->addWidget(b);
        slotRow->addWidget(panel);
        connect(b, &QToolButton::clicked, this, [this, n] { B_MesClick(n); });
    }
    bt->addLayout(slotRow, 2, 2, 1, 4);

    for (QCheckBox* b : {cbStato, cbStatoPied, cbCG, cbRisque, cbStatoPodo, cbEllipse, cbGrille, cbPente, cbPied,
                         cbNormes})
        connect(b, &QCheckBox::clicked, this, [this] {
            const DravoBoxes now = Boxes();
            // With Stato CP, Stato CG and Stato pied all off, Points is unticked as well; whether
            // it can be ticked at all is decided by RisqueUsable.
            if (!now.stato && !now.cg && !now.statoPied)
                cbRisque->setChecked(false);
            cbRisque->setEnabled(RisqueUsable(now));
            redraw();
        });
    connect(cbAxes, &QCheckBox::clicked, this, [this] {
        const bool shown = cbAxes->isChecked() && Zoom.factor == 1.0;
        pLigne->setVisible(shown);
        pHauteur->setVisible(shown);
        redraw();
    });
    connect(cbRef, &QCheckBox::clicked, this, [this] {
        const bool shown = cbRef->isChecked() && Zoom.factor == 1.0;
        Peson1->setVisible(shown);
        Peson2->setVisible(shown);
        redraw();
    });
    // activated comes from the user's choice only and recalculates; currentIndexChanged also comes
    // from a change made in code and just keeps the model's copy in step.
    connect(cbBaseAna, &QComboBox::activated, this, [this] { cbBaseAnaChange(); });
    connect(cbBaseAna, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (model_)
            model_->BaseReferential = index;
    });

    auto* centre = new QVBoxLayout;
    auto* drawingRow = new QHBoxLayout;
    drawingRow->addWidget(pDessin2, 1);
    drawingRow->addWidget(pColor);
    centre->addLayout(drawingRow, 1);
    centre->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(podoG);
    layout->addLayout(centre, 1);
    layout->addWidget(podoD);

    pLigne->setVisible(cbAxes->isChecked());
    pHauteur->setVisible(cbAxes->isChecked());
    Peson1->setVisible(cbRef->isChecked());
    Peson2->setVisible(cbRef->isChecked());
}

void TfmAnaDravo::SetModel(TMesures* model)
{
    model_ = model;
    if (!model_)
        return;
    // The combo may have changed before there was a model, so its index is copied now.
    model_->BaseReferential = Referential();
    connect(model_, &TMesures::slotsChanged, this, [this] {
        // After slotsChanged each loaded type C slot is shown again; after currentSlotChanged the
        // ones the user hid stay hidden, except on the compare page.
        UpdateSlotButtons(false);
        if (isVisible())
            ShowResults();
    });
    connect(model_, &TMesures::currentSlotChanged, this, [this] {
        UpdateSlotButtons(true);
        if (isVisible())
            ShowResults();
    });
}

int TfmAnaDravo::Referential() const { return cbBaseAna->currentIndex(); }

DravoBoxes TfmAnaDravo::Boxes() const
{
    DravoBoxes b;
    b.stato = cbStato->isChecked();
    b.statoPied = cbStatoPied->isChecked();
    b.cg = cbCG->isChecked();
    b.statoPodo = cbStatoPodo->isChecked();
    b.risque = cbRisque->isChecked();
    b.axes = cbAxes->isChecked();
    b.ellipse = cbEllipse->isChecked();
    b.grille = cbGrille->isChecked();
    b.ref = cbRef->isChecked();
    b.pente = cbPente->isChecked();
    b.pied = cbPied->isChecked();
    b.normes = cbNormes->isChecked();
    return b;
}

// The units are part of the value texts, so refilling the values is enough.
void TfmAnaDravo::SetUnitLabels() { ShowResults(); }

// The trace colour of a slot from the settings, or -1 when the slot is hidden. Mode 1 reads the
// print colours: slot 2 gives siLigne2 there and shLigne2 otherwise.
std::int32_t TfmAnaDravo::GetSlotColor(int slot, int mode) const
{
    if (!SlotShown(slot))
        return -1;
    return std::int32_t(AppSettings().colour(QString(mode == 1 ? "siLigne%1" : "shLigne%1").arg(slot)));
}

void TfmAnaDravo::redraw()
{
    if (model_)
        model_->Redraw(model_->CurView);
}

// Sends the switches, tools and colours to the library, then the traces, then the foot image. The
// library draws into the target named by the last InitDraw, so callers must make that call first.
// With all set, a hidden slot's trace gets the colour -1; without it the colours come straight
// from the settings.
void TfmAnaDravo::DrawMesures(int slot, bool all, bool print)
{
    if (!model_)
        return;
    TMesures& m = *model_;
    LibraryApi& lib = Library();
    const bool unzoomed = Zoom.factor == 1.0;
    Peson1->setVisible(unzoomed && cbRef->isChecked());
    Peson2->setVisible(unzoomed && cbRef->isChecked());
    pLigne->setVisible(unzoomed && cbAxes->isChecked());
    pHauteur->setVisible(unzoomed && cbAxes->isChecked());

    const bool zones = Host.zoneWindowVisible && Host.zoneWindowVisible();
    const DravoBoxes boxes = Boxes();
    for (auto [number, on] : DravoSwitches(boxes, zones, Host.leftFootDown && Host.leftFootDown(),
                                           Host.rightFootDown && Host.rightFootDown()))
        lib.Config(number, on);
    // While the zone window is open, no tool flags are sent and the line height is 0. Otherwise
    // the label's percentage becomes a fraction, 50 giving 0.50.
    lib.SetOutilsDraw(zones ? 0 : DravoToolFlags(boxes), zones ? 0.0f : pHauteur->text().toInt() / 100.0f);

    const Settings& settings = AppSettings();
    const QString prefix = print ? QStringLiteral("si") : QStringLiteral("sh");
    lib.SetColor(0, int(settings.colour(print ? "si0" : "Shape0")));
    lib.SetColor(101, int(settings.colour(print ? "si21" : "Shape21")));
    lib.SetColor(102, int(settings.colour(print ? "si22" : "Shape22")));

    std::array<DravoSlot, 5> held{};
    for (int n = 1; n <= 4; ++n) {
        DravoSlot& d = held[std::size_t(n)];
        d.loaded = m.Slots[std::size_t(n)].Handle > 0;
        d.shown = SlotShown(n);
        d.curImage5Hz = m.Slots[std::size_t(n)].CurImage5Hz;
        d.norm = Normes ? Normes->NormeId(n) : 0;
    }
    const auto trace = [&](int n) {
        return all ? GetSlotColor(n, print ? 1 : 0) : std::int32_t(settings.colour(prefix + "Ligne" + QString::number(n)));
    };
    const auto tool = [&](int n) { return std::int32_t(settings.colour(prefix + "Outil" + QString::number(n))); };
    // The last arrays go in with the new slots and are then replaced, so arrays_ must live from
    // one drawing to the next.
    arrays_ = DravoSlotArrays(held, slot, all, trace, tool, arrays_);
    const auto cur = std::size_t(m.CurSlot);
    // Always into the drawing target the caller prepared, in print colours or not: a print takes its
    // picture from that surface, and the library's own file output would leave it blank.
    lib.DrawMultiCG(arrays_.images.data(), arrays_.colours.data(), arrays_.tools.data(), arrays_.norms.data(),
                    m.Slots[cur].Handle, Zoom.panX, Zoom.panY, float(Zoom.factor), Referential(), 0);

    // A slot outside 1 to 4 falls back to the current one for the foot image.
    const auto s = std::size_t(slot >= 1 && slot <= 4 ? slot : m.CurSlot);
    if ((cbPied->isChecked() || m.CurView == kSequencePage) && m.Slots[s].Handle > 0) {
        if (Referential() == kPlatformCentre)
            lib.Center(m.Slots[s].Handle, 0);
        // These settings must reach the library before Draw. The iso view takes its contour from
        // the BordIso setting and the trace view has it switched on; other views leave the switch
        // as it stands.
        if (m.Slots[s].ViewMode == kIsoView) {
            lib.IsoSetPc(m.Slots[s].IsoLevel1, m.Slots[s].IsoLevel2, m.Slots[s].IsoLevel3);
            lib.Config(kSwitchIsoContour, settings.flag("BordIso"));
        } else if (m.Slots[s].ViewMode == kTraceView) {
            lib.Config(kSwitchIsoContour, 1);
        }
        lib.Draw(m.Slots[s].Handle, m.Slots[s].CurImage, 0, m.Slots[s].ViewMode);
    }
}

void TfmAnaDravo::paintDrawing(QPainter& painter)
{
    if (Host.closing && Host.closing())
        return;
    // The library draws into an off-screen surface, and the finished image is copied to the widget
    // in one go. InitDraw takes the height before the width.
    paint::PaintBox surface;
    surface.resize(pbDessin2->size());
    Library().InitDraw(int(surface.handle()), 0, 0, pbDessin2->height(), pbDessin2->width());
    DrawMesures(model_ ? model_->CurSlot : 1, true, false);
    painter.drawImage(0, 0, surface.image());
}

QImage TfmAnaDravo::Picture(int slot, QSize size, bool print)
{
    // Same path as paintDrawing, at the size asked for and with the print colours if wanted; the
    // surface gets its size before InitDraw receives its handle.
    paint::PaintBox surface;
    surface.resize(size);
    Library().InitDraw(int(surface.handle()), 0, 0, size.height(), size.width());
    DrawMesures(slot, true, print);
    return surface.image();
}

QImage TfmAnaDravo::SlotPicture(int slot, QSize size)
{
    paint::PaintBox surface;
    surface.resize(size);
    // Filled white before anything is drawn. With all false, DrawMesures then takes the trace
    // colour from the settings without testing whether the slot is hidden on the page.
    surface.image().fill(Qt::white);
    Library().InitDraw(int(surface.handle()), 0, 0, size.height(), size.width());
    DrawMesures(slot, false, true);
    return surface.image();
}

void TfmAnaDravo::ShowResults()
{
    QLabel* values[] = {lLongueur, lSurface, lVitMoy, lXMoyen, lYMoyen, lEcartTypeX, lEcartTypeY, lVFY, lLFS,
                        lVarVit, lSwayIdx, lXmoy_CG, lYmoy_CG, lLong_CG, lSurf_CG, lVitMoy_CG, lAn02x_CG, lAn02y_CG};
    QLabel* normed[] = {lSurface, lLongueur, lLFS, lVFY, lXMoyen, lYMoyen, lVarVit};
    // The norm number of each label in normed, in the same order: lSurface is norm 0, and after
    // lVFY at 3 comes lXMoyen at 5. normedValue below follows that order too.
    const int normIndex[] = {0, 1, 2, 3, 5, 6, 7};
    if (!model_ || model_->LoadedCount == 0) {
        for (QLabel* l : values)
            l->clear();
        for (QLineEdit* e : {eType, eDuration, eFrequence})
            e->clear();
        lSituation->clear();
        for (std::size_t k = 0; k < std::size(normed); ++k) {
            normed[k]->setToolTip({});
            normCaptions_[k]->setToolTip({});
        }
        return;
    }
    const TMesures& m = *model_;
    const int slot = m.CurSlot;
    const auto s = std::size_t(slot);
    const auto& r = m.Slots[s].PostResults;
    const auto& c = m.Slots[s].CalcResults;

    const auto fixed = [](double v, int decimals) { return FormatValue(QString("%.%1f").arg(decimals), v); };
    const auto unit = [](const QString& text, const QString& u) { return text + ' ' + u; };
    lXMoyen->setText(unit(fixed(r[11], 1), UnitLength));
    lYMoyen->setText(unit(fixed(r[12], 1), UnitLength));
    lEcartTypeX->setText(unit(fixed(r[22], 1), UnitLength));
    lEcartTypeY->setText(unit(fixed(r[23], 1), UnitLength));
    lLongueur->setText(unit(fixed(r[0], 1), UnitLength));
    // The CG values are 8-byte floats that start at the even places 38 to 46, unlike the single
    // floats around them.
    lXmoy_CG->setText(unit(fixed(resultDouble(r, 38), 1), UnitLength));
    lYmoy_CG->setText(unit(fixed(resultDouble(r, 40), 1), UnitLength));
    lLong_CG->setText(unit(fixed(resultDouble(r, 42), 1), UnitLength));
    lSurface->setText(unit(fixed(r[1], 1), UnitSmallArea));
    lSurf_CG->setText(unit(fixed(resultDouble(r, 44), 1), UnitSmallArea));
    lLFS->setText(fixed(r[25], 2));
    lVFY->setText(fixed(r[24], 2));
    // Kept in radians: 0.05 gives 0.05 * 180 / pi = 2.86 degrees.
    lSwayIdx->setText(fixed(double(r[36]) * 180.0 / std::numbers::pi, 2));
    lVitMoy->setText(unit(fixed(r[2], 2), UnitSpeed));
    lVarVit->setText(unit(fixed(r[26], 2), UnitSpeed));
    lVitMoy_CG->setText(unit(fixed(resultDouble(r, 46), 2), UnitSpeed));
    lAn02x_CG->setText(fixed(c[0], 2) + QStringLiteral(" %"));
    lAn02y_CG->setText(fixed(c[1], 2) + QStringLiteral(" %"));

    // Normed values: the norm's text as hint, red outside the norm (a missing norm counts as within).
    const float normedValue[] = {r[1], r[0], r[25], r[24], r[11], r[12], r[26]};
    for (std::size_t k = 0; k < std::size(normed); ++k) {
        const QString hint = Normes ? Normes->NormText(slot, normIndex[k]) : QString();
        normed[k]->setToolTip(hint);
        normCaptions_[k]->setToolTip(hint);
        const bool within = !Normes || Normes->InNorm(slot, normIndex[k], normedValue[k]);
        normed[k]->setStyleSheet(within ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
    }

    eType->setText(m.Slots[s].CodeType);
    // Duration is in milliseconds, so 51200 becomes 51.2 seconds.
    eDuration->setText(FloatText(float(m.Slots[s].Duration / 1000.0)));
    eFrequence->setText(QString::number(m.Slots[s].Frequency));
    lSituation->setText(m.Slots[s].CondText);
    // Left alone while the user is in the note, so that a refresh does not overwrite text being
    // typed.
    if (!ed_Note->hasFocus())
        ed_Note->ShowNote(m.Slots[s].MesNote);

    ReportLibrary& results = DefaultReportLibrary();
    NBResultRec total{};
    results.Result(m.Slots[s].Handle, m.Slots[s].CurImage, 0, total);
    T_SurfaceT->setText(FormatValue(results.SurfFormat(), total.surface));
    T_PMax->setText(FormatValue(results.PressureFormat(), total.maxPressure));
    T_PMoy->setText(FormatValue(results.PressureFormat(), total.meanPressure));
    showZones();
    if (pColor->height() > 0)
        pColor->setPixmap(QPixmap::fromImage(results.ColourScale(pColor->size(), m.Slots[s].ViewMode)));
}

// Splits each foot at the dividing line and fills the two zone tables. The library works on the
// current image of the current slot, with the line given as a fraction of the drawing's height.
void TfmAnaDravo::showZones()
{
    if (!model_)
        return;
    TMesures& m = *model_;
    const auto s = std::size_t(m.CurSlot);
    if (pbDessin2->height() > 0)
        m.LinePos = float(pLigne->y() - pbDessin2->y()) / float(pbDessin2->height());
    ReportLibrary& results = DefaultReportLibrary();
    const QString surface = results.SurfFormat();
    const QString share = QStringLiteral("%5.0f");
    const float weight = Host.examWeight ? TextToFloat(Host.examWeight()) : 0.0f;
    for (int foot = 1; foot <= 2; ++foot) {
        std::array<QLineEdit*, 9>& z = foot == 1 ? ZonesG : ZonesD;
        NBRepartRec top{}, bottom{};
        results.ResultRepart(m.Slots[s].Handle, m.Slots[s].CurImage, foot, m.LinePos, top, bottom);
        const NBRepartRec* parts[] = {&top, &bottom};
        // half * 3 turns the half into its first cell: the top part fills 0 to 2, the bottom part
        // 3 to 5.
        for (int half = 0; half < 2; ++half) {
            z[std::size_t(half * 3)]->setText(FormatValue(surface, parts[half]->surface));
            z[std::size_t(half * 3 + 1)]->setText(FormatValue(share, parts[half]->load));
            z[std::size_t(half * 3 + 2)]->setText(FormatValue(share, parts[half]->share));
        }
        // The loads are percentages: a weight of 80 with a thrust of 55 puts 80 * 55 * 0.01 = 44
        // in the Poids cell.
        const double thrust = double(top.load) + double(bottom.load);
        z[6]->setText(FormatValue(surface, double(top.surface) + double(bottom.surface)));
        z[7]->setText(FormatValue(share, thrust));
        z[8]->setText(FormatValue(share, weight * thrust * 0.01));
    }
    // The thrust of the dominant foot: red above half the load, green below, orange at half.
    for (QLineEdit* e : {ZonesG[7], ZonesD[7]})
        e->setStyleSheet(QStringLiteral("background: %1;").arg(fromWindows(kThrustBackground).name()));
    // Both fields were just set back to the plain background, so with no dominant foot, or after a
    // change of foot, no old colour remains.
    const QString dominant = Host.dominantFoot ? Host.dominantFoot() : QString();
    if (dominant.isEmpty())
        return;
    QLineEdit* field = dominant == Msg(64828) ? ZonesD[7] : ZonesG[7];
    // The figure shown decides, not the exact load: 50.4 is displayed as 50 and comes out orange.
    const long long v = RoundHalfEven(TextToFloat(field->text()));
    const QString colour = v > 50 ? QStringLiteral("red") : v < 50 ? QStringLiteral("green") : QStringLiteral("#FF931E");
    field->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                             .arg(fromWindows(kThrustBackground).name(), colour));
}

// Shows a button for each loaded type C slot and hides the others along with their mark in shown_,
// then refreshes colours and hints. keepHidden false, used when the slots change, also cancels the
// user's hiding.
void TfmAnaDravo::UpdateSlotButtons(bool keepHidden)
{
    if (!model_)
        return;
    const TMesures& m = *model_;
    for (int n = 1; n <= 4; ++n) {
        const auto s = std::size_t(n);
        const bool coupled = m.Slots[s].TypeMes == 'C' && m.Slots[s].Handle > 0;
        B_Ana[s]->setVisible(coupled);
        if (!coupled) {
            P_Ana[s]->hide();
            shown_[s] = false;
            continue;
        }
        if (!keepHidden || m.CurView == kComparePage)
            shown_[s] = true;
        P_Ana[s]->setVisible(shown_[s]);
        QPalette palette = P_Ana[s]->palette();
        palette.setColor(QPalette::Window, fromWindows(AppSettings().colour(QString("shLigne%1").arg(n))));
        P_Ana[s]->setPalette(palette);
        const QString hint = m.Slots[s].PatName + " - " + m.Slots[s].ExamDate + " - " + m.Slots[s].MesTime + " - " +
                             FloatText(float(m.Slots[s].Duration / 1000.0)) + "s - " + QString::number(m.Slots[s].Frequency) +
                             "Hz\r" + m.Slots[s].CondText;
        B_Ana[s]->setToolTip(hint);
        P_Ana[s]->setToolTip(hint);
    }
    if (m.CurSlot >= 1 && m.CurSlot <= 4)
        B_Ana[m.CurSlot]->setChecked(true);
    if (Host.slotsShownChanged)
        Host.slotsShownChanged();
}

// The buttons serve more than one kind of measurement: DravoClickedSlot turns the button into a
// slot according to the type in the current slot. A slot that is not shown is refused.
void TfmAnaDravo::B_MesClick(int button)
{
    if (!model_)
        return;
    const char kind = model_->Slots[std::size_t(std::clamp(int(model_->CurSlot), 1, 4))].TypeMes;
    const int slot = DravoClickedSlot(button, kind);
    // A dynamic pair's buttons are shown while their measurement is loaded.
    const bool shown = kind == 'D' ? model_->IsLoaded(slot) && model_->Slots[std::size_t(slot)].TypeMes == 'D'
                                   : SlotShown(slot);
    if (!shown) {
        // A hidden slot is not selected: its button goes back up.
        if (model_->CurSlot >= 1 && model_->CurSlot <= 4)
            B_Ana[model_->CurSlot]->setChecked(true);
        return;
    }
    model_->SetCurSlot(slot);
    if (Host.showCurrentMesure)
        Host.showCurrentMesure();
}

void TfmAnaDravo::B_MesRightClick(int slot)
{
    if (!model_ || slot < 1 || slot > 4)
        return;
    const auto s = std::size_t(slot);
    if (model_->Slots[s].TypeMes != 'C' || model_->Slots[s].Handle <= 0)
        return;
    shown_[s] = !shown_[s];
    P_Ana[s]->setVisible(shown_[s]);
    // The hidden slot was current, so another may take its place. shown_ is already updated, so
    // SlotShown answers false for the slot just hidden; when no other is offered, the current slot
    // stays.
    if (!shown_[s] && model_->CurSlot == slot) {
        const std::optional<int> next =
            SlotAfterHiding(slot, model_->LoadedCount, [this](int n) { return SlotShown(n); });
        if (next)
            B_MesClick(*next);
    }
    if (Host.slotsShownChanged)
        Host.slotsShownChanged();
    pbDessin2->update();
}

// Recomputes the results of each slot with a PostHandle and writes them straight into the slot.
// The caller must have checked model_.
void TfmAnaDravo::recalculate(int base)
{
    TMesures& m = *model_;
    LibraryApi& lib = Library();
    for (int n = 1; n <= 4; ++n) {
        const auto s = std::size_t(n);
        if (m.Slots[s].PostHandle > 0)
            lib.CalculPost(m.Slots[s].PostHandle, base, m.Slots[s].PostResults.data(), m.Slots[s].CalcResults.data());
    }
}

void TfmAnaDravo::cbBaseAnaChange()
{
    if (!model_)
        return;
    // The results depend on the referential, so they are recalculated before anything reads them;
    // the host, the value labels and the drawing follow in that order.
    Library().ManageGlobalFoot(0);
    recalculate(Referential());
    if (Host.showCurrentMesure)
        Host.showCurrentMesure();
    ShowResults();
    redraw();
}

// Applies the filter to the PostHandles in one call, then recalculates, since the stored results
// were computed with the previous filter. It refreshes the caption only; ApplyFilter also updates
// the values and the drawing.
void TfmAnaDravo::SetFilter(int kind)
{
    if (!model_)
        return;
    Library().SetFilterPost(model_->PostHandles.data(), kind);
    recalculate(Referential());
    lParamAnalyse->setText(filteredCaption(Msg(64921), kind));
}

void TfmAnaDravo::ApplyFilter(int kind)
{
    if (!model_)
        return;
    SetFilter(kind);
    if (Host.showCurrentMesure)
        Host.showCurrentMesure();
    ShowResults();
    redraw();
}

void TfmAnaDravo::UnloadMesures()
{
    if (!model_)
        return;
    TMesures& m = *model_;
    // A Ctrl click empties the four slots, a plain one only the current slot; refusing the
    // question leaves the slots as they are.
    if (Host.takeCtrlClick && Host.takeCtrlClick()) {
        if (!Confirmed(Msg(64958)))
            return;
        for (int n = 1; n <= 4; ++n)
            m.UnloadSlot(n);
        m.SetCurSlot(1);
    } else {
        if (!Confirmed(Msg(64959)))
            return;
        m.UnloadSlot(m.CurSlot);
        // The first slot still holding a handle becomes current: after unloading 1 with 3 and 4
        // loaded, that is 3. Slot 1 is used when none is left.
        int next = 1;
        for (int n = 1; n <= 4; ++n)
            if (m.Slots[std::size_t(n)].Handle != 0) {
                next = n;
                break;
            }
        m.SetCurSlot(next);
    }
    m.LoadMultiPost();
    if (Host.showCurrentMesure)
        Host.showCurrentMesure();
}

void TfmAnaDravo::ShowRefAxes()
{
    Peson1->setVisible(cbRef->isChecked());
    Peson2->setVisible(cbRef->isChecked());
    pLigne->setVisible(cbAxes->isChecked());
    pHauteur->setVisible(cbAxes->isChecked());
}

// A press goes first to the gesture, which is given the button, the view, the export state and the
// zoom and answers whether it starts. If it declines, the measuring tool starts here instead; if
// it accepts, the tool is hidden, and the pending image is saved before the animation stops.
void TfmAnaDravo::pbDessin2MouseDown(QWidget* sender, Qt::MouseButton button, int x, int y)
{
    if (!model_)
        return;
    const TMesures& m = *model_;
    const auto s = std::size_t(m.CurSlot);
    const bool traces = m.Slots[s].ViewMode == kTraceView && (m.Slots[s].TypeMes == 'C' || m.Slots[s].TypeMes == 'P');
    const auto which = button == Qt::LeftButton    ? TDravoGesture::Button::Left
                       : button == Qt::RightButton ? TDravoGesture::Button::Right
                                                   : TDravoGesture::Button::Middle;
    const bool animating = Host.animating && Host.animating();
    if (!Gesture.Press(which, x, y, traces, Host.exportDown && Host.exportDown(), animating, Zoom)) {
        // The tool works in pDessin2's coordinates, so the drawing's own position is added: a
        // press at 20 in a drawing placed at 100 is sent as 120.
        Library().MesureSet(x + sender->x(), y + sender->y());
        return;
    }
    Library().MesureHide();
    if (Host.savePendingImage)
        Host.savePendingImage();
    if (Host.setAnimation)
        Host.setAnimation(false);
}

void TfmAnaDravo::pbDessin2MouseMove(QWidget* sender, int x, int y)
{
    if (!model_)
        return;
    // During a drag the pointer only moves the gesture; no value is read under it.
    if (Gesture.Active()) {
        Gesture.Move(x, y, Zoom);
        sender->update();
        return;
    }
    if (Host.closing && Host.closing())
        return;
    const TMesures& m = *model_;
    const auto s = std::size_t(m.CurSlot);
    if (!m.IsLoaded(m.CurSlot))
        return;
    LibraryApi& lib = Library();
    lib.MesureMove(x + sender->x(), y + sender->y());
    // GetValue takes the position within the drawing itself, without the offset that MesureMove
    // needs.
    const float v = lib.GetValue(m.Slots[s].Handle, m.Slots[s].CurImage, m.Slots[s].FootSide, x, y);
    const char kind = m.Slots[s].TypeMes;
    // The value goes to the field of the measurement's type; the walkway and static fields are not
    // created by this page and may be null.
    QLineEdit* field = kind == 'C' ? edVal : kind == 'T' ? WalkwayCursor : StaticCursor;
    if (!field)
        return;
    field->setText(FormatValue(DefaultReportLibrary().PressureFormat(), v));
}

void TfmAnaDravo::pbDessin2MouseUp(QWidget* sender)
{
    if (!model_)
        return;
    bool animating = false;
    // Read before Release, which ends the gesture.
    const auto [from, to] = Gesture.Rectangle();
    const TDravoGesture::End end = Gesture.Release(sender->width(), Zoom, animating);
    if (end == TDravoGesture::End::None)
        return;
    if (Host.setAnimation)
        Host.setAnimation(animating);
    if (end == TDravoGesture::End::ExportPicture) {
        if (Host.saveRealSize) {
            // Built from the smaller corner, so a drag from (120, 80) back to (40, 20) gives the
            // origin (40, 20) and a size of 80 by 60.
            const QRect selection(QPoint(std::min(from.first, to.first), std::min(from.second, to.second)),
                                  QSize(std::abs(to.first - from.first), std::abs(to.second - from.second)));
            Host.saveRealSize(sender, selection);
        }
        sender->update();
        return;
    }
    TMesures& m = *model_;
    // A zoom with a span other than 0 puts each type C slot in trace view when the current one is
    // type C, so the slots drawn together stay in the same view.
    if (end == TDravoGesture::End::Zoomed && Gesture.LastSpan() != 0) {
        if (m.Slots[std::size_t(m.CurSlot)].TypeMes == 'C')
            for (int n = 1; n <= 4; ++n)
                if (m.Slots[std::size_t(n)].TypeMes == 'C')
                    m.Slots[std::size_t(n)].ViewMode = kTraceView;
        sender->update();
    }
    const bool unzoomed = Zoom.factor == 1.0;
    pLigne->setVisible(cbAxes->isChecked() && unzoomed);
    pHauteur->setVisible(cbAxes->isChecked() && unzoomed);
}

// One filter serves the widgets this page watches. Returning false lets the event go on to the
// widget, returning true ends it.
bool TfmAnaDravo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pDessin2 && event->type() == QEvent::Resize) {
        layoutDrawing();
        return false;
    }
    const QEvent::Type type = event->type();
    const bool mouseEvent =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (watched == pbDessin2 && mouseEvent) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress)
            pbDessin2MouseDown(pbDessin2, mouse->button(), int(mouse->position().x()), int(mouse->position().y()));
        else if (type == QEvent::MouseMove)
            pbDessin2MouseMove(pbDessin2, int(mouse->position().x()), int(mouse->position().y()));
        else if (type == QEvent::MouseButtonRelease)
            pbDessin2MouseUp(pbDessin2);
        return false;
    }
    // The dividing line follows the mouse while its button is down and is dropped where it is let go.
    if (watched == pLigne && mouseEvent) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            draggingLine_ = true;
        // The mouse position is relative to the line, which itself moves; adding the line's own y
        // gives the place in pDessin2. With the line at 200 and the mouse at 5, y is 205.
        const int y = pLigne->y() + int(mouse->position().y());
        if (type == QEvent::MouseMove && draggingLine_)
            pLigne->move(pLigne->x(), std::clamp(y, pbDessin2->y(), pbDessin2->geometry().bottom()));
        if (type == QEvent::MouseButtonRelease && draggingLine_) {
            // Cleared before the drop is handled, so later moves no longer drag the line.
            draggingLine_ = false;
            pLigneEndDrag(y);
        }
        return true;
    }
    if (watched == pHauteur && type == QEvent::MouseButtonDblClick) {
        pHauteurDblClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (int n = 1; n <= 4; ++n) {
            if (watched != B_Ana[std::size_t(n)] && watched != P_Ana[std::size_t(n)])
                continue;
            // A right click on the button or its colour panel toggles the slot; a left click is
            // handled here for the panel only, since the button has its own clicked signal.
            if (mouse->button() == Qt::RightButton) {
                B_MesRightClick(n);
                return true;
            }
            if (watched == P_Ana[std::size_t(n)] && mouse->button() == Qt::LeftButton) {
                B_MesClick(n);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Puts the line back in the middle, with its label and LinePos in step: in a drawing 400 high it
// sits 200 below the top, label 50, fraction 0.5.
void TfmAnaDravo::placeLine()
{
    const QRect area = pbDessin2->geometry();
    pLigne->setGeometry(area.left(), area.top() + area.height() / 2, area.width(), 2);
    pHauteur->setText(QStringLiteral("50"));
    centreHeightLabel();
    if (model_)
        model_->LinePos = 0.5f;
    // The reference shapes sit below the drawing's corners.
    const QRect d = QRect(pDessin2->mapTo(this, area.topLeft()), area.size());
    const int w = d.width();
    // The offsets scale with the drawing: at a width of 384 the shapes' centres are 7 pixels
    // outside the side edges and 11 below the bottom.
    Peson1->move(d.left() - w * 7 / 384 - Peson1->width() / 2, d.bottom() + w * 11 / 384 - Peson1->height() / 2);
    Peson2->move(d.right() + w * 7 / 384 - Peson2->width() / 2, Peson1->y());
}

void TfmAnaDravo::centreHeightLabel()
{
    // Sized first, because the width used for centring depends on the new text.
    pHauteur->adjustSize();
    const QRect area = pbDessin2->geometry();
    pHauteur->move(area.left() + (area.width() - pHauteur->width()) / 2, pLigne->y() - pHauteur->height() / 2);
}

void TfmAnaDravo::pLigneEndDrag(int y)
{
    const QRect area = pbDessin2->geometry();
    pLigne->move(pLigne->x(), std::clamp(y, area.top(), area.bottom()));
    // The label stores the height as a whole percentage that DrawMesures reads back: y = 120 in a
    // height of 400 gives 30. ShowResults then recomputes LinePos through showZones.
    if (pDessin2->height() > 0)
        pHauteur->setText(QString::number(RoundHalfEven(pLigne->y() * 100.0 / pDessin2->height())));
    centreHeightLabel();
    ShowResults();
}

void TfmAnaDravo::pHauteurDblClick()
{
    placeLine();
    ShowResults();
}

void TfmAnaDravo::layoutDrawing()
{
    // The drawing is the largest square its place holds.
    const int side = std::max(0, std::min(pDessin2->width(), pDessin2->height()));
    // In a space of 600 by 400 the side is 400 and the left edge (600 - 400) / 2 = 100; the
    // drawing stays at the top.
    pbDessin2->setGeometry((pDessin2->width() - side) / 2, 0, side, side);
    placeLine();
    if (model_ && model_->IsLoaded(model_->CurSlot) && model_->Slots[std::size_t(model_->CurSlot)].TypeMes == 'C')
        ShowResults();
}

void TfmAnaDravo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts unzoomed, before layoutDrawing places the line and the shapes.
    Zoom = {};
    cbStatoPodo->setChecked(false);
    Library().Config(kSwitchCoPTracePlate, 0);
    if (model_)
        model_->AnaBox = pbDessin2;
    layoutDrawing();
}

} // namespace norv::app
