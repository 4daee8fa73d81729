/*
 * Fills two sets of chart data, X and Y, and shows them on the charts grX and grY beside the
 * option and value panels. The letter from kind(), read from the current slot, decides in Rebuild
 * which choice handler runs and in UpdatePanels which panels appear. The shown handlers
 * rgGraphClick and rgGraphPostClick build the data, call Render to pass it to the charts, settle
 * the chart mode and end with UpdatePanels. The print and picture methods reuse the same X, Y and
 * charts under a PrintModeGuard, so they overwrite the page's data and rely on the guard's closing
 * Rebuild to bring it back.
 */
#include "app/pages/graphes/graph.h"

#include "app/core/displayswitches.h"
#include "app/pages/graphes/borrowedform.h"
#include "app/widgets/chartpicture.h"
#include "app/widgets/stringgrid.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/reports/graphreport.h"
#include "app/reports/print.h"
#include "app/reports/report.h"
#include "app/reports/reportset.h"
#include "app/tools/synthese/synthese.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace norv::app {

namespace {

// Value of Mesures->CurView for which rgGraphClick and rgGraphPostClick may drop to a single
// chart. On another view the same choices keep both charts.
constexpr int kGraphPage = 7;

// Gives the group its vertical layout at once, because put() adds to group->layout() without
// testing it.
QGroupBox* box(const char* name, const QString& title, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    new QVBoxLayout(g);
    return g;
}

// Returns the widget with its own type, so that a member can be created, named, placed and
// assigned in one expression. Adding it to the layout makes the group its parent and owner.
template <class W>
W* put(QGroupBox* group, W* widget, const char* name)
{
    widget->setObjectName(name);
    group->layout()->addWidget(widget);
    return widget;
}

QToolButton* button(const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

// Lays out one row as caption, read-only value and unit. The unit label comes back empty through
// `unit`, and SetUnitLabels fills it later from the kind stored beside it in UnitLabels.
QLineEdit* valueEdit(QGridLayout* grid, int row, const char* name, const QString& caption, QLabel** unit)
{
    grid->addWidget(new QLabel(caption), row, 0);
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMaximumWidth(80);
    grid->addWidget(e, row, 1);
    *unit = new QLabel;
    (*unit)->setBuddy(e); // the report prints the value with its unit
    grid->addWidget(*unit, row, 2);
    return e;
}

// Printing: the print colours and the busy state last exactly as long as the object, whatever
// way printing ends; the screen colours and graphs come back after.
class PrintModeGuard {
public:
    // PrintMode is only a flag here: a caller must still run ApplySeriesColors() after creating
    // the guard, since the colours already stored in X and Y stay those of the screen until then.
    explicit PrintModeGuard(TfmGraph& form) : form_(form)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (form_.B_Graph_Print)
            form_.B_Graph_Print->setEnabled(false);
        form_.PrintMode = 1;
    }
    // PrintMode goes back to 0 first, because ApplySeriesColors reads it to choose the colours.
    // Rebuild then replaces whatever graph was drawn for the pictures with the one chosen on the
    // page. An exception must not leave a destructor, where it would end the program, hence the
    // catch.
    ~PrintModeGuard()
    {
        form_.PrintMode = 0;
        if (form_.B_Graph_Print)
            form_.B_Graph_Print->setEnabled(true);
        QApplication::restoreOverrideCursor();
        try {
            form_.ApplySeriesColors();
            form_.Rebuild();
        } catch (...) {
            // The screen mode is back; the charts show again at the next rebuild.
        }
    }
    // A copy would restore the cursor a second time, and the override cursors of QApplication are
    // a stack: one restore too many would take away somebody else's.
    PrintModeGuard(const PrintModeGuard&) = delete;
    PrintModeGuard& operator=(const PrintModeGuard&) = delete;

private:
    TfmGraph& form_;
};

} // namespace

// The order matters: the panels come first, then the charts, then the saved settings that act on
// both. The hooks (SlotColor, AskSaveName, ShowModal, DeliverReport) get working defaults here and
// must exist before the first Render and UpdatePanels at the end.
TfmGraph::TfmGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmGraph");
    auto* layout = new QHBoxLayout(this);
    buildPanels();
    layout->addWidget(P_Choix);

    pGraph = new QWidget(this);
    pGraph->setObjectName("pGraph");
    auto* charts = new QVBoxLayout(pGraph);
    charts->setContentsMargins(0, 0, 0, 0);
    // The number given to each chart, 0 for grX and 1 for grY, is what the full page command
    // receives as its tag.
    grX = new TGraphChart(0, pGraph);
    grY = new TGraphChart(1, pGraph);
    for (TGraphChart* c : {grX, grY}) {
        charts->addWidget(c, 1);
        c->setContextMenuPolicy(Qt::CustomContextMenu);
        c->AfterDraw = [this](QPainter& p, TGraphChart& chart) { AfterDraw(p, chart); };
        connect(c, &TGraphChart::pressed, this,
                [this, c](Qt::MouseButton b, QPoint at) { ChartPressed(*c, b, at); });
        connect(c, &QWidget::customContextMenuRequested, this, [this, c](QPoint at) {
            // Remembered before exec(), because the chosen action runs while the menu is still
            // open and both charts share this one menu. The actions then read popupChart_ to know
            // which chart was meant.
            popupChart_ = c;
            PopGraph->exec(c->mapToGlobal(at));
        });
    }
    layout->addWidget(pGraph, 1);
    // The side names are plain labels lying over the chart widget, not items of the chart, so they
    // do not follow the plot by themselves. They stay hidden until UpdatePanels shows them for the
    // deviation graph.
    const auto side = [](const char* name, const QString& text, TGraphChart* chart) {
        auto* l = new QLabel(text, chart);
        l->setObjectName(name);
        l->hide();
        return l;
    };
    lDroite = side("lDroite", "Droite", grX);
    lGauche = side("lGauche", "Gauche", grX);
    lAvant = side("lAvant", "Avant", grY);
    lArriere = side("lArriere", "Arrière", grY);
    // The plot area moves when the window is resized or when axis labels change width, so the
    // overlaid labels are placed again each time.
    for (TGraphChart* c : {grX, grY})
        connect(c->chart(), &QChart::plotAreaChanged, this, [this] { placeSideLabels(); });
    buildFftGrids();
    buildValuePanels();
    layout->addWidget(P_DataPosturo);
    layout->addWidget(P_DataDyn);

    PopGraph = new QMenu(this);
    PopGraph->setObjectName("PopGraph");
    PopCopieGraph = PopGraph->addAction("Copier dans le presse papier", [this] { PopCopieGraphClick(popupChart_); });
    PopSaveGraph = PopGraph->addAction("Enregistrer dans un fichier", [this] { PopSaveGraphClick(popupChart_); });
    PopExportClip = PopGraph->addAction("Exporter les séries dans Excel", [this] { PopExportClipClick(); });
    PopPleinePage = PopGraph->addAction("Pleine page", [this] { PopPleinePageClick(popupChart_ ? popupChart_->Tag : 0); });
    PopAutreGraphe = PopGraph->addAction("Autre graphe", [this] { PopAutreGrapheClick(); });
    Pop2Graphes = PopGraph->addAction("Les 2 graphes", [this] { Pop2GraphesClick(); });

    // An invalid colour means that nothing is to be drawn for the slot: it is out of 1 to 4 or not
    // loaded. Callers test isValid() and do not ask for the reason.
    SlotColor = [this](int slot, int printMode) -> QColor {
        if (!Mesures || slot < 1 || slot > 4 || !Mesures->IsLoaded(slot))
            return {};
        const unsigned c = AppSettings().colour(QString(printMode ? "siLigne%1" : "shLigne%1").arg(slot));
        // The setting keeps red in its low byte and blue in the third. For example 0xFF8000 gives
        // red 0, green 128 and blue 255, the reverse of the usual web order.
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    // An empty result means that no file is to be written, and PopSaveGraphClick then stays
    // silent. The previous name is cleared so that it is not proposed again for another graph.
    AskSaveName = [] {
        if (!F_Data)
            return QString();
        TFileDial& d = F_Data->SaveDial;
        d.DefaultExt = "jpg";
        d.Filter = Msg(64724);
        d.FileName.clear();
        d.InitialDir = DocsDir;
        return d.Execute();
    };
    ShowModal = [this](QWidget* window) {
        QDialog dialog(this->window());
        dialog.setWindowTitle(window->windowTitle());
        // The dialog needs its layout before the loan, since TBorrowedForm only adds the window to
        // a layout that exists already.
        new QVBoxLayout(&dialog);
        // Declared after the dialog and so destroyed before it: the window goes home first. In the
        // other order the dialog would delete it along with its own children.
        const TBorrowedForm shown(window, &dialog);
        dialog.exec();
    };
    // The report module's print rule; its preview frees itself once closed.
    DeliverReport = [this](Report& report) {
        if (F_Print)
            F_Print->Deliver(report, window());
    };

    for (std::size_t i = 0; i < 37; ++i)
        for (int s = 1; s <= 4; ++s)
            SectorX[std::size_t(s)][i] = SectorY[std::size_t(s)][i] = 0;
    // These drawing styles are set once for the life of the page. Only the first two bar series
    // change later, when PopPleinePageClick lends their places to lines and Pop2GraphesClick makes
    // them bars again.
    for (TChartData* d : {&X, &Y}) {
        d->series[kMinRef].dotted = d->series[kMaxRef].dotted = true;
        for (int i = 0; i < 4; ++i)
            d->Bar(i + 1).bars = true;
    }
    // Must follow the creation of the charts: restoring a ticked 3D box fires toggled at once, and
    // cb3DClick then uses grX and grY. The handlers below are called by hand because setChecked
    // does not emit clicked, and emits no toggled when the state is unchanged.
    readSettings();
    cb3DClick();
    cbLibClick();
    cbRefClick();
    ApplyPenWidth();
    // The combo boxes report through activated, which only a user's choice emits, so their
    // starting values have to be sent to the library here.
    Library().SetParamFFT(cbType->currentIndex(), cbFenetre->currentIndex());
    Pop2GraphesClick();
    UpdatePanels();
    ApplyFormStyle(this);
}

// The child widgets still exist while this body runs, since QWidget deletes them afterwards, so
// the check boxes can be read for saving.
TfmGraph::~TfmGraph() { writeSettings(); }

// Creates the left column: the four groups of graph choices, then the option boxes in the order
// they are stacked. Everything is created whatever the measurement, and UpdatePanels later shows
// the part that suits its kind. Signals call the handlers from here on, but `clicked` and
// `activated` stay quiet when code sets a value.
void TfmGraph::buildPanels()
{
    P_Choix = new QGroupBox("Graphes", this);
    P_Choix->setObjectName("P_Choix");
    auto* col = new QVBoxLayout(P_Choix);
    rgGraph = new TRadioGroup(QString(),
                              {"Stabilogrammes", "Histogrammes", "Histo Sectoriel", "FFT", "Auto Corrélation",
                               "Inter Corrélation"});
    rgGraph->setObjectName("rgGraph");
    rgGraphPost = new TRadioGroup(QString(), {"Déviations", "Instabilité Post", "FFT"});
    rgGraphPost->setObjectName("rgGraphPost");
    rgGraphDyn = new TRadioGroup(
        QString(), {"Forces", "Surfaces", "P. moyennes", "P. maximales", "Vitesses", "Rotations", "S+PMax+PMoy"});
    rgGraphDyn->setObjectName("rgGraphDyn");
    rgTrack = new TRadioGroup(QString(), {"Forces", "Surfaces", "P. moyennes", "P. maximales", "S+PMax+PMoy"});
    rgTrack->setObjectName("rgTrack");
    for (TRadioGroup* g : {rgGraph, rgGraphPost, rgGraphDyn, rgTrack})
        col->addWidget(g);
    // A click by the user passes true, which drops the zoom, because the old range means little on
    // another graph. Rebuilds started by an option pass false and do not call UndoZoom.
    connect(rgGraph, &TRadioGroup::clicked, this, [this] { rgGraphClick(true); });
    connect(rgGraphPost, &TRadioGroup::clicked, this, [this] { rgGraphPostClick(true); });
    connect(rgGraphDyn, &TRadioGroup::clicked, this, [this] { rgGraphDynClick(true); });
    connect(rgTrack, &TRadioGroup::clicked, this, [this] { rgTrackClick(true); });

    P_Phases = box("P_Phases", "Phases", P_Choix);
    cbPC = put(P_Phases, new QCheckBox("Pourcentages"), "cbPC");
    auto* raz = new QWidget;
    auto* razRow = new QHBoxLayout(raz);
    razRow->setContentsMargins(0, 0, 0, 0);
    razRow->addWidget(new QLabel("RAZ"));
    B_RAZ_G = button("B_RAZ_G", "G");
    B_RAZ_D = button("B_RAZ_D", "D");
    razRow->addWidget(B_RAZ_G);
    razRow->addWidget(B_RAZ_D);
    P_Phases->layout()->addWidget(raz);
    connect(cbPC, &QCheckBox::clicked, this, [this] { ShowPhases(); });
    connect(B_RAZ_G, &QToolButton::clicked, this, [this] { RazClick(1); });
    connect(B_RAZ_D, &QToolButton::clicked, this, [this] { RazClick(2); });

    P_Histo = box("P_Histo", "Paramètres Histo", P_Choix);
    cbAbs = put(P_Histo, new QCheckBox("Abs"), "cbAbs");
    cbAbs->setChecked(true);
    cbMoy = put(P_Histo, new QCheckBox("Moy"), "cbMoy");
    connect(cbAbs, &QCheckBox::clicked, this, [this] { cbAbsClick(); });
    connect(cbMoy, &QCheckBox::clicked, this, [this] { cbMoyClick(); });

    P_Coupe = box("P_Coupe", "Limites de l'analyse", P_Choix);
    cbDeb = put(P_Coupe, new QCheckBox("Définir le début"), "cbDeb");
    cbFin = put(P_Coupe, new QCheckBox("Définir la fin"), "cbFin");
    B_Limit_OK = put(P_Coupe, button("B_Limit_OK", "Valider", "Valider"), "B_Limit_OK");
    B_Limit_Cancel = put(P_Coupe, button("B_Limit_Cancel", "Annuler", "Annuler"), "B_Limit_Cancel");
    connect(cbDeb, &QCheckBox::clicked, this, [this] { cbDebClick(); });
    connect(cbFin, &QCheckBox::clicked, this, [this] { cbFinClick(); });
    connect(B_Limit_OK, &QToolButton::clicked, this, [this] { LimitClick(0); });
    connect(B_Limit_Cancel, &QToolButton::clicked, this, [this] { LimitClick(1); });

    P_Base = box("P_Base", "Référentiel", P_Choix);
    cbBaseGraph = put(P_Base, new QComboBox, "cbBaseGraph");
    cbBaseGraph->addItems({"Centre Triangle", "Centre Forces", "Axe Inter-Malléol.", "Centre Polygone"});
    cbBaseGraph->setCurrentIndex(3);
    connect(cbBaseGraph, &QComboBox::activated, this, [this] { cbBaseGraphChange(); });

    P_Ref = box("P_Ref", "Références", P_Choix);
    cbRef = put(P_Ref, new QCheckBox("Visibles"), "cbRef");
    connect(cbRef, &QCheckBox::clicked, this, [this] { cbRefClick(); });
    auto* arrows = new QWidget;
    auto* grid = new QGridLayout(arrows);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* names[8] = {"btMoveLeft", "btMoveUp", "btMoveRight", "btMoveDown",
                            "BitBtn2",    "BitBtn4",  "BitBtn3",     "BitBtn1"};
    const char* glyphs[4] = {"←", "↑", "→", "↓"};
    // Tags 0 to 3 are the left foot's arrows on the first row and 4 to 7 the right foot's on the
    // second. Tag 6, for example, is BitBtn3: glyph 6 % 4 = 2, an arrow to the right, placed at
    // row 1, column 2. The names must keep this order, since btMoveClick receives only the tag.
    for (int tag = 0; tag < 8; ++tag) {
        QToolButton* b = button(names[tag], glyphs[tag % 4], tag < 4 ? "Gauche" : "Droit");
        RefArrows[std::size_t(tag)] = b;
        grid->addWidget(b, tag / 4, tag % 4);
        connect(b, &QToolButton::clicked, this, [this, tag] { btMoveClick(tag); });
    }
    P_Ref->layout()->addWidget(arrows);

    P_Abscisses = box("P_Abscisses", "Abscisses", P_Choix);
    rbImg = put(P_Abscisses, new QRadioButton("Images"), "rbImg");
    rbImg->setChecked(true);
    rbTps = put(P_Abscisses, new QRadioButton("Temps (s)"), "rbTps");
    // Both buttons are connected, and only a click counts: the setChecked of readSettings starts
    // no rebuild. abscissa() reads the choice again each time a graph is built.
    for (QRadioButton* r : {rbImg, rbTps})
        connect(r, &QRadioButton::clicked, this, [this] { Rebuild(false); });

    P_PostGraph = box("P_PostGraph", QString(), P_Choix);
    cbLogPost = put(P_PostGraph, new QCheckBox("Echelle log"), "cbLogPost");
    connect(cbLogPost, &QCheckBox::clicked, this, [this] { cbLogClick(cbLogPost); });

    P_FFT = box("P_FFT", "Paramètres FFT", P_Choix);
    P_FFT->layout()->addWidget(new QLabel("Type"));
    cbType = put(P_FFT, new QComboBox, "cbType");
    cbType->addItems({"Module", "Puissance", "Partie réelle", "Partie imaginaire"});
    cbType->setCurrentIndex(1);
    P_FFT->layout()->addWidget(new QLabel("Fenêtre"));
    cbFenetre = put(P_FFT, new QComboBox, "cbFenetre");
    cbFenetre->addItems(
        {"Naturel", "Triangle", "Blackman", "Cloche", "Sinus", "Cosinus", "Parzen", "Hamming", "Hanning"});
    // This index and the one of cbType above are passed as they are to SetParamFFT and
    // BuildFftGraph, so the order of the entries is part of the contract: an entry inserted in the
    // middle would change the calculation chosen.
    cbFenetre->setCurrentIndex(7);
    cbLog = put(P_FFT, new QCheckBox("Echelle log"), "cbLog");
    cbRaies = put(P_FFT, new QCheckBox("Raies"), "cbRaies");
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(cbFenetre, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(cbLog, &QCheckBox::clicked, this, [this] { cbLogClick(cbLog); });
    connect(cbRaies, &QCheckBox::clicked, this, [this] { rgGraphClick(false); });

    P_DravoGraph = box("P_DravoGraph", QString(), P_Choix);
    cbNormes = put(P_DravoGraph, new QCheckBox("Normes"), "cbNormes");
    cbOrigine = put(P_DravoGraph, new QCheckBox("Origine"), "cbOrigine");
    for (QCheckBox* c : {cbNormes, cbOrigine})
        connect(c, &QCheckBox::clicked, this, [this] { Rebuild(false); });

    Panel2 = box("Panel2", QString(), P_Choix);
    cb3D = put(Panel2, new QCheckBox("3D"), "cb3D");
    cbLib = put(Panel2, new QCheckBox("Libellés"), "cbLib");
    // Also when the sector histogram unticks it.
    connect(cb3D, &QCheckBox::toggled, this, [this] { cb3DClick(); });
    connect(cbLib, &QCheckBox::clicked, this, [this] { cbLibClick(); });
    auto* spin = new QWidget;
    auto* spinRow = new QHBoxLayout(spin);
    spinRow->setContentsMargins(0, 0, 0, 0);
    sbWidthDown = button("sbWidthDown", "−", "Epaisseur");
    sbWidthUp = button("sbWidthUp", "+", "Epaisseur");
    spinRow->addWidget(sbWidthDown);
    spinRow->addWidget(sbWidthUp);
    Panel2->layout()->addWidget(spin);
    connect(sbWidthDown, &QToolButton::clicked, this, [this] { sbWidthDownClick(); });
    connect(sbWidthUp, &QToolButton::clicked, this, [this] { sbWidthUpClick(); });

    P_Coord = box("P_Coord", QString(), P_Choix);
    lX = put(P_Coord, new QLabel, "lX");
    lY = put(P_Coord, new QLabel, "lY");

    // This list alone fixes the order of the boxes on screen. A box created above but left out of
    // it would have P_Choix as parent yet no place in the column.
    for (QGroupBox* g : {P_Phases, P_Histo, P_Coupe, P_Base, P_Ref, P_Abscisses, P_PostGraph, P_FFT, P_DravoGraph,
                         Panel2, P_Coord})
        col->addWidget(g);
    col->addStretch(1);
}

// Builds the right-hand values: posturology results in P_DataPosturo, step times and the colour
// legend in P_DataDyn. The texts start empty and are filled by other methods; only the unit kinds
// are settled here.
void TfmGraph::buildValuePanels()
{
    P_DataPosturo = new QWidget(this);
    P_DataPosturo->setObjectName("P_DataPosturo");
    auto* posturo = new QVBoxLayout(P_DataPosturo);
    auto addPanel = [&](const char* name, const QString& title) {
        auto* g = new QGroupBox(title);
        g->setObjectName(name);
        auto* grid = new QGridLayout(g);
        posturo->addWidget(g);
        return std::pair{static_cast<QWidget*>(g), grid};
    };
    // Shared by the calls of edit(): valueEdit overwrites it with the new label, which is copied
    // into UnitLabels before the next call. The number stored with it is the unit kind read by
    // SetUnitLabels: 0 length, 1 speed, 2 small area, 3 inverse length.
    QLabel* unit = nullptr;
    auto edit = [&](QGridLayout* grid, int row, const char* name, const QString& caption, int unitKind) {
        QLineEdit* e = valueEdit(grid, row, name, caption, &unit);
        UnitLabels.emplace_back(unit, unitKind);
        return e;
    };
    auto [lat, latGrid] = addPanel("P_LatLat", "Latéro-latéral");
    P_LatLat = lat;
    eEtdX = edit(latGrid, 0, "eEtdX", "Etendue", 0);
    eEcartX = edit(latGrid, 1, "eEcartX", "Ecart moy.", 0);
    eVitMoyX = edit(latGrid, 2, "eVitMoyX", "Vit. moy.", 1);
    auto [ant, antGrid] = addPanel("P_AntPost", "Antéro-postérieur");
    P_AntPost = ant;
    eEtdY = edit(antGrid, 0, "eEtdY", "Etendue", 0);
    eEcartY = edit(antGrid, 1, "eEcartY", "Ecart moy.", 0);
    eVitMoyY = edit(antGrid, 2, "eVitMoyY", "Vit. moy.", 1);
    auto [ins, insGrid] = addPanel("P_Ins", QString());
    P_Ins = ins;
    edLong = edit(insGrid, 0, "edLong", "Longueur", 0);
    EdSurf = edit(insGrid, 1, "EdSurf", "Surface", 2);
    edVitMoy = edit(insGrid, 2, "edVitMoy", "Vit.Moy.Q.", 1);
    edLS = edit(insGrid, 3, "edLS", "L/S", 3);
    edLatVitMoy = edit(insGrid, 4, "edLatVitMoy", "Vit.Lat.", 1);
    edAntVitMoy = edit(insGrid, 5, "edAntVitMoy", "Vit.Ant.", 1);
    edLatType = edit(insGrid, 6, "edLatType", "Var.Lat.", 0);
    edAntType = edit(insGrid, 7, "edAntType", "Var.Ant.", 0);
    edMoyX = edit(insGrid, 8, "edMoyX", "X Moyen", 0);
    edMoyY = edit(insGrid, 9, "edMoyY", "Y Moyen", 0);
    posturo->addStretch(1);

    P_DataDyn = new QWidget(this);
    P_DataDyn->setObjectName("P_DataDyn");
    auto* dyn = new QVBoxLayout(P_DataDyn);
    // Fills the label arrays of one foot: T1 to T4 on rows 0 to 3, then Ph1 to Ph3 on rows 4 to 6.
    // The arrays count from 0 but the names from 1, so t[0] of the left foot is named T1_G.
    auto phases = [&](const char* name, const QString& title, std::array<QLabel*, 4>& t, std::array<QLabel*, 3>& ph,
                      const char* suffix) {
        auto* g = new QGroupBox(title);
        g->setObjectName(name);
        auto* grid = new QGridLayout(g);
        for (int k = 0; k < 4; ++k) {
            grid->addWidget(new QLabel(QString("T%1").arg(k + 1)), k, 0);
            t[std::size_t(k)] = new QLabel;
            t[std::size_t(k)]->setObjectName(QString("T%1_%2").arg(k + 1).arg(suffix));
            grid->addWidget(t[std::size_t(k)], k, 1);
        }
        for (int k = 0; k < 3; ++k) {
            grid->addWidget(new QLabel(QString("Ph%1").arg(k + 1)), 4 + k, 0);
            ph[std::size_t(k)] = new QLabel;
            ph[std::size_t(k)]->setObjectName(QString("Ph%1_%2").arg(k + 1).arg(suffix));
            grid->addWidget(ph[std::size_t(k)], 4 + k, 1);
        }
        dyn->addWidget(g);
        return g;
    };
    P_DynG = phases("P_DynG", "Pied gauche", TG, PhG, "G");
    P_DynD = phases("P_DynD", "Pied droit", TD, PhD, "D");
    P_Legende = new QWidget;
    P_Legende->setObjectName("P_Legende");
    auto* legend = new QVBoxLayout(P_Legende);
    const std::pair<const char*, QColor> entries[3] = {
        {"Surface", QColor(Qt::blue)}, {"P. moyenne", QColor(Qt::darkGreen)}, {"P. maximale", QColor(Qt::red)}};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(entries[i].first);
        l->setObjectName(QString("P_Leg_%1").arg(i + 1));
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, entries[i].second);
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        // P_Leg is filled from index 1 to 3 and its element 0 is not set here. FillGraph reads it
        // with the same shift, and takes the legend colours of the report from these palettes.
        P_Leg[std::size_t(i + 1)] = l;
        legend->addWidget(l);
    }
    dyn->addWidget(P_Legende);
    dyn->addStretch(1);
}

// Without a settings file the values set by buildPanels stay, with images on the abscissa. With a
// file that lacks the Abscisses key, the default of 1 selects time instead.
void TfmGraph::readSettings()
{
    const IniFile ini(SettingsPath());
    if (!ini.exists())
        return;
    PenWidth = ini.readInteger("Graphes", "PenWidth", 2);
    (ini.readInteger("Graphes", "Abscisses", 1) == 1 ? rbTps : rbImg)->setChecked(true);
    cb3D->setChecked(ini.readBool("Graphes", "3D", false));
    cbLib->setChecked(ini.readBool("Graphes", "Lib", false));
    cbOrigine->setChecked(ini.readBool("Graphes", "Origine", false));
    cbNormes->setChecked(ini.readBool("Graphes", "Normes", false));
    cbLog->setChecked(ini.readBool("Graphes", "Log", false));
    cbRaies->setChecked(ini.readBool("Graphes", "Raies", false));
}

// A missing file is not created. The saves are deferred so that the values go out together at
// flush(). The spectrum type, its window and the log box of the posturology spectrum are not kept,
// so they start from their built-in choice next time.
void TfmGraph::writeSettings() const
{
    IniFile ini(SettingsPath());
    if (!ini.exists())
        return;
    ini.deferSaves();
    ini.writeInteger("Graphes", "PenWidth", PenWidth);
    ini.writeInteger("Graphes", "Abscisses", rbImg->isChecked() ? 0 : 1);
    ini.writeBool("Graphes", "3D", cb3D->isChecked());
    ini.writeBool("Graphes", "Lib", cbLib->isChecked());
    ini.writeBool("Graphes", "Origine", cbOrigine->isChecked());
    ini.writeBool("Graphes", "Normes", cbNormes->isChecked());
    ini.writeBool("Graphes", "Log", cbLog->isChecked());
    ini.writeBool("Graphes", "Raies", cbRaies->isChecked());
    ini.flush();
}

// Slots count from 1 to 4, so the range is tested before the array is read. Without a current slot
// the result is a zero character, which matches no case: Rebuild then empties the charts and
// UpdatePanels hides the panels tied to a kind.
char TfmGraph::kind() const
{
    return Mesures && Mesures->CurSlot >= 1 && Mesures->CurSlot <= 4 ? Mesures->Slots[Mesures->CurSlot].TypeMes : '\0';
}

// Falls back to 1 without measurements, so the result is always usable as a number but does not
// prove that the slot is loaded. OpenSynthesisGraph tests IsLoaded for that reason.
int TfmGraph::curSlot() const { return Mesures ? Mesures->CurSlot : 1; }

// The screen colours are made for the dark pressure pictures (white for the first slot): one that
// would vanish on the chart is drawn in its text colour.
QColor TfmGraph::colourOf(int slot) const
{
    // A hidden button's curves are not drawn, as the coupling view's hidden slots are not.
    if (ButtonHidden(slot))
        return {};
    return SlotColor ? grX->Readable(SlotColor(slot, PrintMode)) : QColor();
}

// Kind C answers false whatever HiddenButtons holds, so a mark left from another kind of
// measurement does not hide anything there. The marks themselves are kept.
bool TfmGraph::ButtonHidden(int button) const
{
    return button >= 1 && button <= 4 && kind() != 'C' && HiddenButtons[std::size_t(button)];
}

// Acts only on a button that UpdateSlotButtons has shown. isHidden() looks at the button's own
// state, so the command also works while the page itself is not displayed.
void TfmGraph::ToggleSlotShown(int button)
{
    if (button < 1 || button > 4 || kind() == 'C' || !B_Graph[std::size_t(button)] ||
        B_Graph[std::size_t(button)]->isHidden())
        return;
    bool& hidden = HiddenButtons[std::size_t(button)];
    hidden = !hidden;
    if (QWidget* panel = P_Graph[std::size_t(button)])
        panel->setVisible(!hidden);
    if (hidden && B_Graph[std::size_t(button)]->isChecked()) {
        // The choice moves to the next shown button above, else the first shown one below.
        for (int n : {button + 1, button + 2, button + 3, button - 1, button - 2, button - 3}) {
            // Candidates run past the ends and are rejected by the range test. Hiding button 2
            // tries 3, 4, 5 (rejected), then 1. Returning after the click avoids a second rebuild.
            // When no other button is shown, the choice stays where it is and the graphs are
            // rebuilt without the hidden curve.
            QToolButton* other = n >= 1 && n <= 4 ? B_Graph[std::size_t(n)] : nullptr;
            if (other && !other->isHidden() && !HiddenButtons[std::size_t(n)]) {
                other->click(); // rebuilds the graphs
                return;
            }
        }
    }
    Rebuild(false);
}

// Image 50 at 100 Hz becomes 0.5 in seconds or 500 in milliseconds. A zero frequency falls back to
// the image number, which avoids a division by zero.
double TfmGraph::abscissa(int image, double frequency, bool milliseconds) const
{
    if (rbImg->isChecked() || frequency == 0)
        return image;
    return milliseconds ? image * 1000.0 / frequency : image / frequency;
}

// The charts take their print or screen colours first, because colourOf passes each slot colour
// through grX->Readable(). X and Y share one colour per line, so a measurement looks the same on
// both charts. A hidden or unloaded slot gets an invalid colour.
void TfmGraph::ApplySeriesColors()
{
    for (TGraphChart* c : {grX, grY})
        c->SetPrintColours(PrintMode != 0);
    for (int n = 1; n <= 4; ++n) {
        const QColor c = colourOf(n);
        X.Line(n).colour = Y.Line(n).colour = c;
    }
    Render();
}

// Kinds outside 0 to 2 take the last branch: with a length unit of "mm" the label reads "1/mm".
// The texts are copies, so this has to run again after the units change.
void TfmGraph::SetUnitLabels()
{
    for (auto [label, unit] : UnitLabels)
        label->setText(unit == 0   ? UnitLength
                       : unit == 1 ? UnitSpeed
                       : unit == 2 ? UnitSmallArea
                                   : "1/" + UnitLength);
}

// Starts from nothing: all buttons and panels are hidden and the handles cleared, then only the
// loaded slots of the current kind are shown. No measurement, or a kind other than T, C and D,
// therefore leaves them all hidden.
void TfmGraph::UpdateSlotButtons()
{
    DynHandles = {};
    for (int n = 1; n <= 4; ++n) {
        if (B_Graph[std::size_t(n)])
            B_Graph[std::size_t(n)]->hide();
        if (P_Graph[std::size_t(n)])
            P_Graph[std::size_t(n)]->hide();
    }
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    const char k = kind();
    auto show = [&](int button, int slot) {
        const QString hint = QStringList{m.Slots[std::size_t(slot)].PatName, m.Slots[std::size_t(slot)].ExamDate,
                                         m.Slots[std::size_t(slot)].MesTime}
                                 .join(" - ");
        // The button stays visible even when the user has hidden its curve, since it is what
        // ToggleSlotShown needs to bring the curve back. Only the coloured panel follows
        // HiddenButtons.
        for (QWidget* w : {static_cast<QWidget*>(B_Graph[std::size_t(button)]), P_Graph[std::size_t(button)]})
            if (w) {
                w->setToolTip(hint);
                w->setVisible(w == B_Graph[std::size_t(button)] || !HiddenButtons[std::size_t(button)]);
            }
        // The panel shows the slot's screen colour.
        if (QWidget* panel = P_Graph[std::size_t(button)]; panel && SlotColor && SlotColor(slot, 0).isValid()) {
            // Mode 0 is passed rather than PrintMode, so the panel keeps its screen colour when
            // ForcesPictures or ComposerCharts call this during printing.
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, SlotColor(slot, 0));
            panel->setPalette(p);
        }
    };
    int chosen = 1;
    if (k == 'T') {
        for (int n = 1; n <= 4; ++n)
            if (m.Slots[std::size_t(n)].TypeMes == 'T' && m.IsLoaded(n)) {
                show(n, n);
                // Only the first two slots give a handle, although all four can have a button.
                if (n <= 2)
                    DynHandles[std::size_t(n)] = m.Slots[std::size_t(n)].Handle;
            }
        chosen = m.CurSlot;
    } else if (k == 'C') {
        if (CoupledSlotButtons)
            CoupledSlotButtons();
        return;
    } else if (k == 'D') {
        // Two buttons stand for slots 1 and 3, so here a button number is not a slot number: with
        // slot 3 current, button 2 is the one checked below.
        for (auto [button, slot] : {std::pair{1, 1}, std::pair{2, 3}})
            if (m.Slots[std::size_t(slot)].TypeMes == 'D' && m.IsLoaded(slot)) {
                show(button, slot);
                DynHandles[std::size_t(button)] = m.Slots[std::size_t(slot)].Handle;
            }
        chosen = m.CurSlot <= 2 ? 1 : 2;
    } else {
        return;
    }
    // setChecked emits no clicked signal, so marking the current button does not start a rebuild
    // from here.
    if (QToolButton* b = B_Graph[std::size_t(chosen)])
        b->setChecked(true);
    if (QWidget* p = P_Graph[std::size_t(chosen)])
        p->setVisible(!HiddenButtons[std::size_t(chosen)]);
}

// Runs the choice handler of the current kind again with the choice already made. `user` only
// tells the handler whether to drop the zoom.
void TfmGraph::Rebuild(bool user)
{
    switch (kind()) {
    case 'C':
        rgGraphClick(user);
        break;
    case 'D':
        rgGraphDynClick(user);
        break;
    case 'T':
        rgTrackClick(user);
        break;
    case 'P':
        rgGraphPostClick(user);
        break;
    default:
        ResetCharts();
        Render();
        UpdatePanels();
    }
}

// The value 255 stands in the slot argument here, where SpectrumPictures and ComposerCharts pass a
// slot of their own. A choice of -1, which UpdatePanels sets for the other kinds, empties the
// charts.
void TfmGraph::rgGraphClick(bool user)
{
    lX->clear();
    lY->clear();
    if (user)
        UndoZoom();
    const int index = rgGraph->ItemIndex();
    switch (index) {
    case 0:
        BuildStabilogramGraph(255);
        break;
    case 1:
        BuildHistogramGraph(255);
        break;
    case 2:
        BuildSectorHistogram();
        // Only X is dressed for the sector histogram, because on the graph page this choice leaves
        // grX as the single chart.
        X.axesVisible = false;
        X.title = Msg(65053);
        X.left.title.clear();
        X.bottom.title.clear();
        break;
    case 3:
        BuildFftGraph(255, cbType->currentIndex(), cbFenetre->currentIndex());
        break;
    case 4:
        BuildAutoCorrelationGraph(255);
        break;
    case 5:
        BuildInterCorrelationGraph(255);
        break;
    default:
        ResetCharts();
    }
    Render();
    // Choices 2 and 5 need one chart. Leaving them restores both, but only from mode 3: a full
    // page chosen by the user is mode 0 or 1 and survives a change of graph.
    if ((index == 2 || index == 5) && Mesures && Mesures->CurView == kGraphPage)
        singleChartMode();
    else if (ChartMode == 3)
        Pop2GraphesClick();
    UpdatePanels();
}

// Same course as rgGraphClick for the posturology graphs. Choice 1 takes a single chart on the
// graph page, and the others bring both back if mode 3 was active.
void TfmGraph::rgGraphPostClick(bool user)
{
    lX->clear();
    lY->clear();
    if (user)
        UndoZoom();
    const int index = rgGraphPost->ItemIndex();
    switch (index) {
    case 0:
        BuildDeviationGraph();
        // Variant 3 compares both directions on one vertical scale.
        if (EditionState == kVariantCompact)
            ShareLeftRange(X, Y);
        break;
    case 1:
        BuildInstabilityGraph();
        break;
    case 2:
        BuildPosturoSpectrumGraph();
        break;
    default:
        ResetCharts();
    }
    Render();
    if (index == 1 && Mesures && Mesures->CurView == kGraphPage) {
        singleChartMode();
        UpdatePanels();
        return;
    }
    if (ChartMode == 3)
        Pop2GraphesClick();
    UpdatePanels();
}

// Can be called as often as needed: it derives each visibility from the kind and the choices. It
// runs after the chart mode is set, at the end of a choice.
void TfmGraph::UpdatePanels()
{
    // The choices are read before the groups of the other kinds are cleared, so a local may still
    // hold the choice of a previous measurement. For this reason a test that shows a panel pairs
    // the choice with k.
    const char k = kind();
    const int g = rgGraph->ItemIndex(), post = rgGraphPost->ItemIndex(), dyn = rgGraphDyn->ItemIndex(),
              track = rgTrack->ItemIndex();
    // The groups of the other kinds lose their choice.
    auto clear = [](std::initializer_list<TRadioGroup*> groups) {
        for (TRadioGroup* r : groups)
            r->SetItemIndex(-1);
    };
    if (k == 'C')
        clear({rgGraphDyn, rgGraphPost, rgTrack});
    else if (k == 'D')
        clear({rgGraph, rgGraphPost, rgTrack});
    else if (k == 'T')
        clear({rgGraph, rgGraphPost, rgGraphDyn});
    else
        clear({rgGraphDyn, rgGraph, rgTrack});

    rgGraphDyn->setVisible(k == 'D');
    P_Phases->setVisible(k == 'D');
    P_Ref->setVisible(k == 'D' && dyn >= 1 && dyn <= 5);
    rbTps->setText(k == 'D' || k == 'T' ? Msg(65052) : Msg(65051));
    P_DataDyn->setVisible(k == 'D' || k == 'T');
    // isVisibleTo asks about the panel's own state within this page, so the times are refreshed
    // even while the page is not displayed.
    if (P_DataDyn->isVisibleTo(this)) {
        P_Legende->setVisible(k == 'D' ? dyn == 6 : track == 4);
        ShowPhases();
    }
    rgGraphPost->setVisible(k == 'P');
    P_DataPosturo->setVisible(k == 'P');
    if (k == 'P') {
        P_LatLat->setVisible(post == 0);
        P_AntPost->setVisible(post == 0);
        P_Ins->setVisible(post == 1);
        ShowPosturoValues();
    }
    P_PostGraph->setVisible(k == 'P' && post == 2);
    // These labels belong to the two deviation charts and would lie over the curves of any other
    // graph.
    for (QLabel* l : {lGauche, lDroite, lAvant, lArriere})
        l->setVisible(k == 'P' && post == 0);
    rgGraph->setVisible(k == 'C');
    P_DravoGraph->setVisible(k == 'C');
    P_FFT->setVisible(k == 'C' && g == 3);
    P_Histo->setVisible(k == 'C' && g == 1);
    P_Base->setVisible(k == 'C' && (g == 0 || g == 1));
    P_Coupe->setVisible(k == 'C' && g == 0);
    // The button panel belongs to another part of the window and may be absent, as may each of its
    // buttons, hence the separate tests.
    if (P_Graph_Dravo && P_Graph_Dravo->isVisibleTo(P_Graph_Dravo->parentWidget())) {
        const bool loaded = Mesures && Mesures->LoadedCount > 0;
        if (B_FFT)
            B_FFT->setEnabled(g == 3 && loaded);
        if (B_Pics)
            B_Pics->setEnabled(g == 3 && loaded);
        if (cbTab)
            cbTab->setEnabled(g == 3);
    }
    ShowFftGrids();
    rgTrack->setVisible(k == 'T');
    P_DynD->setVisible(k != 'T');
    P_DynG->setVisible(k != 'T');
    P_Abscisses->setVisible(k == 'D' || k == 'T' || (k == 'P' && post != 2) || (k == 'C' && g == 0));
    // No kind is tested here, because both boxes sit in P_DravoGraph, which is hidden for kinds
    // other than C.
    cbOrigine->setEnabled(g == 0 || g == 4 || g == 5);
    cbNormes->setEnabled(g == 0);
    // Unticking fires toggled, so cb3DClick flattens the charts at once. The tick does not come
    // back with the next graph, and the flat view is then what gets saved.
    const bool sector = k == 'C' && g == 2;
    cbLib->setEnabled(!sector);
    cb3D->setEnabled(!sector);
    if (sector)
        cb3D->setChecked(false);
}

// Brings X and Y back to an empty state. Axes are replaced by fresh ones, which also drops earlier
// titles and the logarithmic setting.
void TfmGraph::ResetCharts()
{
    const int dyn = rgGraphDyn->ItemIndex();
    const bool refs = dyn >= 1 && dyn <= 5;
    for (TChartData* d : {&X, &Y}) {
        d->title.clear();
        for (int i = 0; i < kMinRef; ++i) {
            d->series[std::size_t(i)].Clear();
            d->series[std::size_t(i)].rightAxis = false;
        }
        // While a walking graph of choice 1 to 5 is selected, the two reference lines keep their
        // points, and only the box decides whether they are drawn. With any other choice their
        // data goes too.
        if (!refs)
            for (int i : {kMinRef, kMaxRef})
                d->series[std::size_t(i)].Clear();
        for (int i : {kMinRef, kMaxRef})
            d->series[std::size_t(i)].active = refs && cbRef->isChecked();
        d->axesVisible = true;
        d->bottom = TAxisData{};
        d->left = TAxisData{};
        d->right = TAxisData{};
        d->right.visible = false;
    }
    X.trend.Clear();
    // Only the instability graph uses the trend line, and only on X.
    X.trend.active = rgGraphPost->ItemIndex() == 1;
}

// The charts get their data first: the labels are placed from the plot area, which depends on the
// axes just shown. A change made to X or Y reaches the screen only through this call.
void TfmGraph::Render()
{
    grX->Show(X);
    grY->Show(Y);
    placeFftGrids();
    placeSideLabels();
}

void TfmGraph::UndoZoom()
{
    grX->UndoZoom();
    grY->UndoZoom();
}

// Mode 0 shows grX alone, 1 grY alone, 2 both, and 3 grX alone without any menu command to leave
// it. The commands follow: full page from two charts, the other graph or both from one.
void TfmGraph::setChartMode(int mode)
{
    ChartMode = std::uint8_t(mode);
    grX->setVisible(mode != 1);
    grY->setVisible(mode == 1 || mode == 2);
    PopPleinePage->setVisible(mode == 2);
    PopAutreGraphe->setVisible(mode == 0 || mode == 1);
    Pop2Graphes->setVisible(mode == 0 || mode == 1);
}

// Mode 3 looks like mode 0 but marks a single chart imposed by the graph, so that the next choice
// knows it must bring both back.
void TfmGraph::singleChartMode()
{
    setChartMode(3);
    for (QAction* a : {PopPleinePage, PopAutreGraphe, Pop2Graphes})
        a->setVisible(false);
}

// A walkway graph of one value shows the right feet of the first two slots with the left ones.
static bool walkwayMoves(char kind, int track) { return kind == 'T' && track >= 0 && track < 4; }

void TfmGraph::PopPleinePageClick(int tag)
{
    if (tag == 0) {
        if (walkwayMoves(kind(), rgTrack->ItemIndex()))
            for (int n = 1; n <= 2; ++n)
                if (Y.Line(n).active) {
                    X.series[std::size_t(kBarSeries + n - 1)] = Y.Line(n); // the bar places hold them meanwhile
                    X.series[std::size_t(kBarSeries + n - 1)].bars = false;
                }
        Render();
        setChartMode(0);
    } else {
        setChartMode(1);
    }
}

// The command is offered only in modes 0 and 1, so this swaps between them without building
// anything.
void TfmGraph::PopAutreGrapheClick() { setChartMode(ChartMode == 0 ? 1 : 0); }

// Undoes the loan made for the full page: the two places are emptied and become bars again,
// otherwise the right feet would appear on both charts. Other graphs need no new rendering, only
// the visibility change.
void TfmGraph::Pop2GraphesClick()
{
    if (walkwayMoves(kind(), rgTrack->ItemIndex())) {
        for (int n = 1; n <= 2; ++n) {
            X.series[std::size_t(kBarSeries + n - 1)].Clear();
            X.series[std::size_t(kBarSeries + n - 1)].bars = true;
        }
        Render();
    }
    setChartMode(2);
}

void TfmGraph::ApplyPenWidth()
{
    for (TGraphChart* c : {grX, grY})
        c->SetPenWidth(PenWidth);
}

// The width stays between 1 and 10: at 1 this changes nothing, as sbWidthUpClick does at 10.
void TfmGraph::sbWidthDownClick()
{
    if (PenWidth > 1)
        --PenWidth;
    ApplyPenWidth();
}

void TfmGraph::sbWidthUpClick()
{
    if (PenWidth < 10)
        ++PenWidth;
    ApplyPenWidth();
}

void TfmGraph::cbLibClick()
{
    for (TGraphChart* c : {grX, grY})
        c->SetLabels(cbLib->isChecked());
}

void TfmGraph::cb3DClick()
{
    for (TGraphChart* c : {grX, grY})
        c->SetView3D(cb3D->isChecked());
}

// The first side at the top of its chart's plot, the other at its bottom.
void TfmGraph::placeSideLabels()
{
    // The plot area is in scene coordinates while the labels are children of the widget, hence the
    // conversion.
    for (auto [chart, top, bottom] : {std::tuple{grX, lDroite, lGauche}, std::tuple{grY, lAvant, lArriere}}) {
        const QRect plot = chart->mapFromScene(chart->PlotArea()).boundingRect();
        for (QLabel* l : {top, bottom})
            l->adjustSize();
        // With a plot from y 10 to 210 and a label 16 high, the first goes to y 12 and the second
        // to 210 - 16 - 2 = 192. adjustSize has to come before, as the height is read here.
        top->move(plot.left() + 4, plot.top() + 2);
        bottom->move(plot.left() + 4, plot.bottom() - bottom->height() - 2);
    }
}

// Changes the axis of the data already built, so the spectrum is not calculated again.
void TfmGraph::cbLogClick(QCheckBox* box)
{
    for (TChartData* d : {&X, &Y})
        d->bottom.logarithmic = box->isChecked();
    Render();
}

// The charts are scroll areas that paint in their viewport, so the update goes to the viewport and
// not to the widget. Only a repaint is asked for; the series do not change.
void TfmGraph::DrawNormBand()
{
    grX->viewport()->update();
    grY->viewport()->update();
}

void TfmGraph::ClearPosturoChoice()
{
    rgGraph->SetItemIndex(-1);
    DrawNormBand();
}

void TfmGraph::PopCopieGraphClick(TGraphChart* chart)
{
    if (chart)
        QApplication::clipboard()->setImage(chart->Picture());
}

// False for a missing chart or an empty name as well as for a failed write, so a caller that wants
// to tell them apart must test the name first, as PopSaveGraphClick does.
bool TfmGraph::SaveGraph(TGraphChart* chart, const QString& fileName)
{
    return chart && !fileName.isEmpty() && chart->SaveTo(fileName);
}

void TfmGraph::PopSaveGraphClick(TGraphChart* chart)
{
    const QString name = AskSaveName ? AskSaveName() : QString();
    if (!name.isEmpty() && !SaveGraph(chart, name))
        ui::messageBox(Msg(65032) + name, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// Gathers what the page shows into plain facts for the report. It takes pictures and colours in
// the current PrintMode, so PrintView calls it with the guard alive and after Rebuild.
void TfmGraph::FillGraph(Report& report)
{
    GraphReportFacts f;
    f.kind = kind();
    const bool top = grX->isVisibleTo(this), bottom = grY->isVisibleTo(this);
    f.both = top && bottom;
    // A single chart travels in chartX even when it is grY, so the report finds its first picture
    // in the same place. With both shown, this is grX.
    TGraphChart* alone = bottom && !top ? grY : grX;
    for (TStringGrid* g : {sgFFT_X, sgFFT_Y})
        if (g)
            g->hide(); // the tables print as the report's own
    // The size depends on the kind and on whether both charts print, so those two facts are set
    // before this call.
    const QSize size = GraphPictureSize(f);
    f.chartX = ChartOnWhite(*alone->chart(), size, [alone](QPainter& p) { alone->DrawOverlays(p); });
    if (f.both)
        f.chartY = ChartOnWhite(*grY->chart(), size, [this](QPainter& p) { grY->DrawOverlays(p); });
    // The tables come back before the switch below, whose spectrum case uses their visibility to
    // decide whether to copy their cells.
    ShowFftGrids();
    const auto chosen = [](TRadioGroup* g) {
        const int i = g->ItemIndex();
        return i >= 0 && i < g->Items().size() ? g->Items()[i] : QString();
    };
    const auto label = [](QLabel* l) { return l ? l->text() : QString(); };
    switch (f.kind) {
    case 'D':
        f.title = chosen(rgGraphDyn);
        f.gaitEvents = !label(PhG[0]).isEmpty() || !label(PhD[0]).isEmpty();
        for (std::size_t k = 0; k < 4; ++k) {
            f.leftT[k] = label(TG[k]);
            f.rightT[k] = label(TD[k]);
        }
        for (std::size_t k = 0; k < 3; ++k) {
            f.leftPh[k] = label(PhG[k]);
            f.rightPh[k] = label(PhD[k]);
        }
        f.combinedLegend = rgGraphDyn->ItemIndex() == 6;
        break;
    case 'P': {
        const int choice = rgGraphPost->ItemIndex();
        // The instability graph prints the title built with the data, the others the text of the
        // chosen entry.
        f.title = choice == 1 ? X.title : chosen(rgGraphPost);
        f.deviations = choice == 0;
        // The label's buddy is the only link from a value back to its unit. A value without such a
        // label prints with an empty unit.
        const auto withUnit = [this](QLineEdit* e) {
            QString unit;
            for (auto [l, unitKind] : UnitLabels)
                if (l && l->buddy() == e)
                    unit = l->text();
            return e->text() + " " + unit;
        };
        QLineEdit* edits[6] = {eEtdX, eEtdY, eEcartX, eEcartY, eVitMoyX, eVitMoyY};
        for (std::size_t k = 0; k < 6; ++k)
            f.deviationTexts[k] = edits[k] ? withUnit(edits[k]) : QString();
        break;
    }
    case 'C': {
        f.title = chosen(rgGraph);
        const bool yAlone = bottom && !top, xAlone = top && !bottom;
        const auto cells = [](TStringGrid* g) {
            std::vector<QStringList> rows;
            for (int r = 0; r < kGraphFftRows; ++r) {
                QStringList row;
                for (int c = 0; c < kGraphFftColumns; ++c)
                    row << g->Cell(c, r);
                rows.push_back(row);
            }
            return rows;
        };
        // A table is copied only when its chart prints: with grY alone, the X table is left out
        // even if it is marked visible, and the reverse below.
        if (sgFFT_X && sgFFT_X->isVisibleTo(this) && !yAlone)
            f.fftX = cells(sgFFT_X);
        if (sgFFT_Y && sgFFT_Y->isVisibleTo(this) && !xAlone)
            f.fftY = cells(sgFFT_Y);
        f.fftYAtTop = yAlone;
        f.reference = ReferenceText();
        if (rgGraph->ItemIndex() == 3)
            f.infoFft = P_FFT->title() + " : " + cbType->currentText() + "-" + cbFenetre->currentText();
        break;
    }
    case 'T':
        f.title = chosen(rgTrack);
        f.combinedLegend = rgTrack->ItemIndex() == 4;
        break;
    default: break;
    }
    if (f.combinedLegend)
        for (std::size_t k = 0; k < 3; ++k)
            f.combinedColours[k] = P_Leg[k + 1] ? P_Leg[k + 1]->palette().color(QPalette::Window) : QColor();
    for (int n = 1; n <= 4; ++n) {
        // An invalid colour marks a slot that is not loaded or was filtered out, so it gets no
        // line in the legend.
        const QColor c = SlotColor ? SlotColor(n, PrintMode) : QColor();
        if (!c.isValid())
            continue;
        // The caption is sought in order: the button's hint, then the MesureTitle hook, then the
        // slot's own patient, date and time.
        QString caption = B_Graph[std::size_t(n)] ? B_Graph[std::size_t(n)]->toolTip() : QString();
        if (caption.isEmpty() && MesureTitle)
            caption = MesureTitle(n);
        if (caption.isEmpty() && Mesures) {
            const TMesures::TSlot& s = Mesures->Slots[std::size_t(n)];
            caption = QStringList{s.PatName, s.ExamDate, s.MesTime}.join(" - ");
        }
        // The pair goes first so that it yields one separator: "A\r\nB" becomes "A - B", whereas
        // replacing the two characters singly would give two separators in a row.
        caption.replace("\r\n", " - ").replace('\r', " - ").replace('\n', " - ");
        f.measures.emplace_back(c, caption);
    }
    PrepareGraphReport(report, F_Print ? F_Print->CurrentHeader() : HeaderFacts{}, f);
}

// Turns the phase bar switch off for as long as the analysis window is open. Kinds 7 and 10 have
// their own functions, 12 uses ZoneWindow, and other values open nothing.
void TfmGraph::OpenZoneAnalysis(int kind)
{
    Library().Config(kSwitchPhaseBar, 0);
    // Switch 27 follows the phase box again whatever way the window ends.
    struct PhaseSwitch {
        TfmGraph& form;
        ~PhaseSwitch() { Library().Config(kSwitchPhaseBar, form.PhaseShown && form.PhaseShown() ? 1 : 0); }
    } phase{*this};
    if (kind == 7) {
        openSevenZones();
        return;
    }
    if (kind == 10) {
        openTenZones();
        return;
    }
    if (kind != 12 || !ZoneWindow)
        return;
    // Two loans are nested: SeqForm goes into ZoneWindow, and the default ShowModal lends
    // ZoneWindow to its dialog. They end in reverse, the window first, then SeqForm.
    const TBorrowedForm lent(SeqForm, ZoneWindow);
    if (ShowModal)
        ShowModal(ZoneWindow);
}

// The display options are copied into the host when the window is made. The window is a local
// object that exists only until ShowModal returns, so a later change on the page does not concern
// it.
void TfmGraph::OpenSynthesisGraph()
{
    if (!Mesures || !Mesures->IsLoaded(curSlot()))
        return;
    SynthesisHost host;
    host.timeMode = rbTps && rbTps->isChecked();
    host.penWidth = PenWidth;
    host.view3D = cb3D && cb3D->isChecked();
    host.drawSlot = DrawSlot;
    const QString caption =
        QCoreApplication::applicationName() + " - " + (MesureTitle ? MesureTitle(curSlot()) : QString());
    if (kind() == 'T') {
        TfmSynthese fmSynthese(*Mesures, host, window());
        fmSynthese.ShowModal(caption);
    } else {
        TfmGraphDynLR fmGraphDynLR(*Mesures, host, window());
        fmGraphDynLR.ShowModal(caption);
    }
}

// The result holds two pictures per slot, X at the even index and Y at the odd one: slot 1 fills 0
// and 1, slot 4 fills 6 and 7. Each pair is taken before the next build overwrites the same
// charts.
std::array<QImage, 8> TfmGraph::SpectrumPictures()
{
    std::array<QImage, 8> pictures;
    const PrintModeGuard printing(*this);
    ApplySeriesColors();
    for (int c = 1; c <= 4; ++c) {
        BuildFftGraph(c, cbType->currentIndex(), cbFenetre->currentIndex());
        Render();
        pictures[std::size_t(2 * (c - 1))] = grX->Picture();
        pictures[std::size_t(2 * c - 1)] = grY->Picture();
    }
    return pictures;
}

// UpdateSlotButtons refreshes DynHandles before the graph is built. The slot argument is 1 for
// slots 1 and 2, and 2 for slots 3 and 4, the same pairing as the buttons of kind D.
std::pair<QImage, QImage> TfmGraph::ForcesPictures()
{
    const PrintModeGuard printing(*this);
    ApplySeriesColors();
    UpdateSlotButtons();
    BuildForcesGraph(Mesures && Mesures->CurSlot > 2 ? 2 : 1, -1);
    Render();
    // The charts of a page not shown are not laid out: they are drawn at a readable size instead.
    const auto picture = [](TGraphChart& c) {
        return c.isVisible() ? c.Picture() : ChartOnWhite(*c.chart(), QSize(900, 320));
    };
    // Both pictures are taken while the return value is formed, before the guard's destructor puts
    // the page's own graph back on the charts.
    return {picture(*grX), picture(*grY)};
}

namespace {
// A chart drawn on white at a size of its own, with the overlays the page draws over it.
QImage composerPicture(TGraphChart& c, QSize size)
{
    return ChartOnWhite(*c.chart(), size, [&c](QPainter& p) { c.DrawOverlays(p); });
}
} // namespace

// Draws any graph at a size of the caller's choosing without using the page's current choice.
// `only` is a mask with bit s for slot s, and 0 means no filter: 10, binary 1010, keeps slots 1
// and 3. Only the forces graph reads `quantity`.
std::pair<QImage, QImage> TfmGraph::ComposerCharts(TComposerChart chart, int quantity, int slot, int only, QSize size)
{
    // Must stay declared before `keep`: locals are destroyed in reverse, so SlotColor is restored
    // first and the guard's Rebuild then uses the page's full colours.
    const PrintModeGuard printing(*this);
    // Only the chosen slots draw; the page's colours come back before it shows its graphs again.
    struct Keep {
        TfmGraph& form;
        std::function<QColor(int, int)> colour = form.SlotColor;
        ~Keep() { form.SlotColor = colour; }
    } keep{*this};
    // The filter wraps the kept colour function instead of SlotColor itself, which would end up
    // calling itself.
    if (only && keep.colour)
        SlotColor = [colour = keep.colour, only](int s, int print) {
            return (only >> s) & 1 ? colour(s, print) : QColor();
        };
    // Runs after the filter is in place, because the colours are stored in the lines at this
    // moment. A slot left out thus gets an invalid colour.
    ApplySeriesColors();
    UpdateSlotButtons();
    // Puts both charts in use and clears any lines lent to the bar places for a full page view,
    // which would otherwise enter the picture.
    Pop2GraphesClick();
    using C = TComposerChart;
    switch (chart) {
    case C::Stabilogram: BuildStabilogramGraph(slot); break;
    case C::Histogram: BuildHistogramGraph(slot); break;
    case C::Sector:
        rgGraph->SetItemIndex(2);
        BuildSectorHistogram();
        break;
    case C::Fft: BuildFftGraph(slot, cbType->currentIndex(), cbFenetre->currentIndex()); break;
    case C::AutoCorrelation: BuildAutoCorrelationGraph(slot); break;
    case C::InterCorrelation: BuildInterCorrelationGraph(slot); break;
    case C::Rotation: BuildRotationGraph(slot); break;
    case C::Forces: BuildForcesGraph(slot, quantity); break;
    case C::Speed: BuildSpeedGraph(slot); break;
    case C::Deviation: BuildDeviationGraph(); break;
    case C::Instability: BuildInstabilityGraph(); break;
    }
    Render();
    std::pair<QImage, QImage> pictures{composerPicture(*grX, size), composerPicture(*grY, size)};
    if (chart == C::Sector)
        rgGraph->SetItemIndex(-1);
    return pictures;
}

std::pair<QString, QString> TfmGraph::SpectrumChoice() const
{
    return {cbType ? cbType->currentText() : QString(), cbFenetre ? cbFenetre->currentText() : QString()};
}

// Only filter kinds 1 and 2 add the filter part. Without the BaseAnaText hook the reference is
// left blank after its caption.
QString TfmGraph::ReferenceText() const
{
    QString text = QStringLiteral("Référentiel : ") + (BaseAnaText ? BaseAnaText() : QString());
    if (FilterKind == 1 || FilterKind == 2)
        text += QStringLiteral(" - Filtrage : ") + (FilterKind == 1 ? QStringLiteral("PB") : QStringLiteral("PH"));
    return text;
}

// The report is created first, so that when none can be made the page is left untouched, with no
// busy cursor and no rebuild.
void TfmGraph::PrintView()
{
    std::optional<Report> report = MakeReport("ppGraph");
    if (!report)
        return;
    {
        // The block ends the print mode before delivery: the screen graphs and the normal cursor
        // are back when the report is handed over. FillGraph has to stay inside, as it takes its
        // pictures in print colours.
        const PrintModeGuard printing(*this);
        ApplySeriesColors();
        Rebuild();
        FillGraph(*report);
    }
    if (DeliverReport)
        DeliverReport(*report);
}

} // namespace norv::app
