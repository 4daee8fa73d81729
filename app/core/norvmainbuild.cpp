// The main window's controls: menus, the client area with its background panel and page control,
// and each page's tool panel and fixed controls. Positions are design pixels of a 96-dpi screen,
// scaled to the screen in use; the window's resizing moves what depends on its size.
#include "norvmain.h"

#include "pagecontrol.h"
#include "paintbox.h"
#include "toolpanel.h"
#include "uiscale.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// Adds an action that the menu owns. The object name equals the member's name, so the action can
// also be found by name.
QAction* entry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

// Passing the page to the constructor installs the layout on it. vbox() later casts page->layout()
// without a check, so a page must come through here before anything is added to it.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A page holds its tool panel on top and its content, which takes the rest (stretch 1), below.
QVBoxLayout* vbox(QWidget* page) { return static_cast<QVBoxLayout*>(page->layout()); }

// A row of a record panel: its label and its field, at design positions.
struct Rows {
    QWidget* panel;
    double scale;
    // A default label starts at 8 and is 96 - 4 = 92 wide, so it ends at 100 and leaves 4 design
    // pixels before the default field position of 104.
    int labelWidth = 96;

    // Rows are 30 apart and controls 24 high, which leaves a gap of 6. Row 0 starts at 8 and row 7
    // at 218, so row 7 ends at 242, inside the 256 of P_Pat1.
    int y(int row) const { return Scaled(8 + row * 30, scale); }
    // The label becomes a child of the panel, which deletes it; most callers drop the result and
    // keep only the labels they change later.
    QLabel* label(int row, const char* name, const QString& caption, int left = 8) const
    {
        auto* l = new QLabel(caption, panel);
        l->setObjectName(name);
        l->setGeometry(Scaled(left, scale), y(row), Scaled(labelWidth - 4, scale), Scaled(24, scale));
        return l;
    }
    // T can be any widget whose constructor takes just a parent, such as QLineEdit or QComboBox. A
    // wider or shifted field needs both its left and its width, since the defaults suit a field
    // beside a label.
    template <class T>
    T* field(int row, const char* name, int left = 104, int width = 200) const
    {
        auto* f = new T(panel);
        f->setObjectName(name);
        f->setGeometry(Scaled(left, scale), y(row), Scaled(width, scale), Scaled(24, scale));
        f->setEnabled(false); // browse mode until a record is edited
        return f;
    }
};

// Left, top, width and height are design pixels, relative to the parent and scaled here, so
// callers must not scale them first. The frame gets no layout: its children are placed by hand.
QFrame* panel(QWidget* parent, const char* name, double scale, int left, int top, int width, int height)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setProperty("Tag", 60);
    p->setGeometry(Scaled(left, scale), Scaled(top, scale), Scaled(width, scale), Scaled(height, scale));
    return p;
}
} // namespace

void TfmNorvMain::buildMenus()
{
    // Entries whose commands are not part of the frame stay disabled until their commands exist.
    mnuFile = menuBar()->addMenu("&Fichiers");
    mnuFile->setObjectName("mnuFile");
    mnuNormes = entry(mnuFile, "mnuNormes", "Normes");
    mnuTypes = entry(mnuFile, "mnuTypes", "Protocoles");
    mnuFile->addSeparator();
    mnuQuit = entry(mnuFile, "mnuQuit", "&Quitter");
    // Quitting goes through close() and so through closeEvent, where an edit in progress or an
    // unfinished letter is still asked about. Ending the application directly would skip those
    // questions and the saving in FormClose.
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);
    mnuUtil = menuBar()->addMenu("Utilitaires");
    mnuUtil->setObjectName("mnuUtil");
    mnuPubli = entry(mnuUtil, "mnuPubli", "Publipostage");
    mnuStat = menuBar()->addMenu("Statistiques");
    mnuStat->setObjectName("mnuStat");
    mnuParametres = menuBar()->addMenu("&Configuration");
    mnuParametres->setObjectName("mnuParametres");
    mnuAgenda = entry(mnuParametres, "mnuAgenda", "Agenda");
    mnuCabinet = entry(mnuParametres, "mnuCabinet", "Cabinet médical");
    mnuAide = menuBar()->addMenu("Aide");
    mnuAide->setObjectName("mnuAide");
    mnuAnrep = entry(mnuAide, "mnuAnrep", "Légende Vuvaza");
    mnuNews = entry(mnuAide, "mnuNews", "Nouveautés");
    // mnuQuit is left out because it is connected above. An entry that gets its command must be
    // enabled again by the code that connects it.
    for (QAction* a : {mnuNormes, mnuTypes, mnuPubli, mnuAgenda, mnuCabinet, mnuAnrep, mnuNews})
        a->setEnabled(false);

    // The popups the views borrow for their drawings, charts and print buttons.
    auto popup = [this](const char* name) {
        // The window is the parent, so a popup lives as long as the window, whichever view shows
        // it, and a view must not delete it.
        auto* m = new QMenu(this);
        m->setObjectName(name);
        return m;
    };
    PopMesure = popup("PopMesure");
    popAttached = entry(PopMesure, "popAttached", "Attacher à l'examen");
    PopExportMatrixClip = entry(PopMesure, "PopExportMatrixClip", "Exporter les matrices");
    popEasycad = entry(PopMesure, "popEasycad", "CadCam");
    popRealSize = entry(PopMesure, "popRealSize", "Enregistrer en taille réelle");
    PopPaintBox = popup("PopPaintBox");
    PopAttachPB = entry(PopPaintBox, "PopAttachPB", "Attacher à l'examen");
    PopGraph = popup("PopGraph");
    PopExportClip = entry(PopGraph, "PopExportClip", "Exporter les séries dans Excel");
    PopPrint = popup("PopPrint");
    popPrintAttach = entry(PopPrint, "popPrintAttach", "Attacher à l'examen");
    popAnaZone = popup("popAnaZone");
    pop10zones = entry(popAnaZone, "pop10zones", "Analyse 10 zones");
}

// Builds the frame from the outside in: client area, background panel, page control, pages, then
// the content of each page. The order matters, because the page builders need the page pointers
// and their layouts, and buildComparePage also needs client_.
void TfmNorvMain::buildPages()
{
    client_ = new QWidget;
    client_->setObjectName("ClientArea");
    // The frame's background: the workspace colour under the comparison windows.
    client_->setBackgroundRole(QPalette::Dark);
    client_->setAutoFillBackground(true);
    // The client area has no layout, so its children do not follow its size by themselves. The
    // filter lets the window see the area's events; B_Pause is watched by the same eventFilter,
    // which has to tell the two apart.
    client_->installEventFilter(this);
    setCentralWidget(client_);

    P_Fond = new QWidget(client_);
    P_Fond->setObjectName("P_Fond");
    P_Fond->setBackgroundRole(QPalette::Window); // not the frame's workspace colour
    P_Fond->setAutoFillBackground(true);
    auto* fond = new QVBoxLayout(P_Fond);
    fond->setContentsMargins(0, 0, 0, 0);
    PC_PAGE = new TPageControl(P_Fond);
    PC_PAGE->setObjectName("PC_PAGE");
    fond->addWidget(PC_PAGE);

    // The rows must keep the order of the Page enum, because code compares page indexes:
    // TS_Courrier, the last row, is index 12, the value FormCloseQuery tests. A new page needs its
    // place in both lists.
    const struct {
        QWidget** page;
        const char* name;
        const char* caption;
    } pages[] = {
        {&TS_Accueil, "TS_Accueil", "Accueil"},   {&TS_Agenda, "TS_Agenda", "Agenda"},
        {&TS_Patient, "TS_Patient", "Patient"},   {&TS_Examen, "TS_Examen", "Examen"},
        {&TS_Mesure, "TS_Mesure", "Acquisition"}, {&TS_Detail, "TS_Detail", "Analyse"},
        {&TS_Seq, "TS_Seq", "Séquentielle"},      {&TS_Graph, "TS_Graph", "Graphes"},
        {&TS_Compare, "TS_Compare", "Comparaison"}, {&TS_ResSeq, "TS_ResSeq", "Interprétation"},
        {&TS_Rapport, "TS_Rapport", "Rapport"},   {&TS_Video, "TS_Video", "Vidéo"},
        {&TS_Courrier, "TS_Courrier", "Courrier"},
    };
    // Each page gets its layout at once, before the builders below look it up with vbox() or
    // layout().
    for (const auto& p : pages) {
        *p.page = PC_PAGE->AddPage(p.name, p.caption);
        pageLayout(*p.page);
    }
    // Attached only after the pages are added, so that nothing AddPage does can call the page
    // handlers while the controls of the pages are still missing.
    PC_PAGE->OnChanging = [this] { return PC_PAGEChanging(); };
    PC_PAGE->OnChange = [this] { PC_PAGEChange(); };

    // EditInProgress dereferences B_Pat_OK, B_Exa_OK and B_Pause, which the first three builders
    // set. Each builder disables its button, so the window starts with no edit in progress.
    buildPatientPage();
    buildExamenPage();
    buildMesurePage();
    buildDetailPage();
    buildComparePage();
    buildVideoPage();
    // Pages without content yet keep their tool panel at the top.
    for (int i = 0; i < PC_PAGE->PageCount(); ++i)
        vbox(PC_PAGE->Page(i))->addStretch(0);
}

// The tool panel goes on top and a plain area takes the rest. The area has no layout, so the four
// panels keep the geometry given here until other code moves them.
void TfmNorvMain::buildPatientPage()
{
    const double s = UiScale(this);
    TB_Patient = new TToolPanel("TB_Patient", s);
    B_Pat_New = TB_Patient->AddButton("B_Pat_New", "Nouveau", "Nouveau");
    B_Pat_OK = TB_Patient->AddButton("B_Pat_OK", "Valider", "Valider");
    B_Pat_OK->setEnabled(false);
    auto* area = new QWidget;
    area->setObjectName("PatientArea");
    vbox(TS_Patient)->addWidget(TB_Patient);
    vbox(TS_Patient)->addWidget(area, 1);

    // Identity and notes on the left, address and body measures on the right; the window's
    // resizing sets the widths.
    P_Pat1 = panel(area, "P_Pat1", s, 8, 8, 540, 256);
    // Stacked panels are 8 apart: P_Pat1 ends at 8 + 256 = 264 and this one starts at 272. The
    // columns are 16 apart: the left one ends at 548 and the right one starts at 564.
    P_Pat2 = panel(area, "P_Pat2", s, 8, 272, 540, 160);
    P_Pat3 = panel(area, "P_Pat3", s, 564, 8, 540, 104);
    P_Pat4 = panel(area, "P_Pat4", s, 564, 120, 540, 104);

    const Rows id{P_Pat1, s};
    // The record number sits at the right of row 0: 440 + 92 = 532 leaves a margin of 8 in the 540
    // wide panel. Its label runs from 340 to 432 and is aligned right, so that the text stands
    // next to the field.
    T_NO = id.field<QLineEdit>(0, "T_NO", 440, 92);
    lPatDossier = id.label(0, "lPatDossier", "N° dossier", 340);
    lPatDossier->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    id.label(1, "lPatUse", "Utilisateur");
    T_Pat_Use = id.field<QComboBox>(1, "T_Pat_Use");
    id.label(2, "lPatNom", "Nom");
    T_Nom = id.field<QLineEdit>(2, "T_Nom");
    id.label(3, "lPatPrenom", "Prénom");
    T_Prenom = id.field<QLineEdit>(3, "T_Prenom");
    id.label(4, "lPatDateNais", "Né(e) le");
    T_BirthDT = id.field<QLineEdit>(4, "T_BirthDT", 104, 110);
    id.label(5, "lPatLieuNais", "Lieu de nais.");
    T_LieuNais = id.field<QLineEdit>(5, "T_LieuNais");
    id.label(6, "lPatProf", "Profession");
    T_Prof = id.field<QComboBox>(6, "T_Prof");
    id.label(7, "lPatPied", "Pied");
    T_Pied = id.field<QComboBox>(7, "T_Pied");
    // The order fixes the indexes, 0 for Droit and 1 for Gauche; code that works with the index
    // rather than the text depends on it.
    T_Pied->addItems({"Droit", "Gauche"});

    TM_Note = new QPlainTextEdit(P_Pat2);
    TM_Note->setObjectName("TM_Note");
    // Read-only where the other fields are disabled, so a long note can still be scrolled,
    // selected and copied while browsing. Code that starts or ends an edit must switch this
    // property and not the enabled state.
    TM_Note->setReadOnly(true);
    TM_Note->setGeometry(Scaled(8, s), Scaled(8, s), Scaled(524, s), Scaled(144, s));

    const Rows address{P_Pat3, s};
    address.label(0, "lPatAdresse", "Adresse");
    // The address has row 1 to itself, under its label, and spans the panel from 8 to 532. The
    // town on row 2 ends at the same edge, 104 + 428.
    T_Adresse = address.field<QLineEdit>(1, "T_Adresse", 8, 524);
    address.label(2, "lPatVille", "Ville");
    T_Ville = address.field<QComboBox>(2, "T_Ville", 104, 428);

    const Rows body{P_Pat4, s};
    body.label(0, "lPatPoids", "Poids");
    T_Poids = body.field<QLineEdit>(0, "T_Poids", 104, 80);
    // Created without text because the unit depends on the settings; SetUnitCaptions fills it and
    // lPatm. It starts at 190, just after the field, which ends at 184.
    lPatKG = body.label(0, "lPatKG", QString(), 190);
    body.label(1, "lPatTaille", "Taille");
    T_Taille = body.field<QLineEdit>(1, "T_Taille", 104, 80);
    lPatm = body.label(1, "lPatm", QString(), 190);
    body.label(2, "lPatPointure", "Pointure");
    T_Pointure = body.field<QLineEdit>(2, "T_Pointure", 104, 80);
}

void TfmNorvMain::buildExamenPage()
{
    TB_Examen = new TToolPanel("TB_Examen", UiScale(this));
    B_Exa_New = TB_Examen->AddButton("B_Exa_New", "Nouveau", "Nouveau");
    B_Exa_OK = TB_Examen->AddButton("B_Exa_OK", "Valider", "Valider");
    B_Exa_OK->setEnabled(false);
    // Made by hand instead of with AddButton, to give it a standard icon of the style. No text is
    // set here, so the icon stands alone until a text is given, which then appears beside it.
    B_Exa_Docs = new QToolButton;
    B_Exa_Docs->setObjectName("B_Exa_Docs");
    B_Exa_Docs->setToolTip("Documents liés");
    B_Exa_Docs->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    B_Exa_Docs->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Exa_Docs->setAutoRaise(true);
    TB_Examen->AddWidget(B_Exa_Docs);
    B_FPI = TB_Examen->AddButton("B_FPI", "FPI", "Foot Posture Index");
    bEmail = TB_Examen->AddButton("bEmail", "Envoyer par mail", "Envoyer par mail");
    bEmail->hide();
    // Added without a stretch factor, so a form docked on the page later with factor 1 takes the
    // remaining height.
    TS_Examen->layout()->addWidget(TB_Examen);
}

void TfmNorvMain::buildMesurePage()
{
    const double s = UiScale(this);
    TB_Acqui = new TToolPanel("TB_Acqui", s);
    B_Mes_Zoom = TB_Acqui->AddButton("B_Mes_Zoom", "Zoom", "Zoom");
    B_ZoomDown = TB_Acqui->AddButton("B_ZoomDown", "Zoom -", "Zoom");
    // Both hidden and disabled: showing a zoom button is not enough, it must be enabled as well.
    for (QToolButton* b : {B_Mes_Zoom, B_ZoomDown}) {
        b->hide();
        b->setEnabled(false);
    }
    B_Pause = TB_Acqui->AddButton("B_Pause", "Pause", "Pause");
    // An enabled pause button counts as an acquisition in progress in EditInProgress, so it must
    // be disabled again when the acquisition ends.
    B_Pause->setEnabled(false);
    B_Pause->installEventFilter(this);
    // The live views, then the plate test: variants without them move the test to their place.
    btLive = TB_Acqui->AddButton("btLive", "Visualisation temps réel", "Visualisation temps réel", false, 206);
    btElectro = TB_Acqui->AddButton("btElectro", "Electro-Stabilogramme", "Electro-Stabilogramme");
    B_BarGraph = TB_Acqui->AddButton("B_BarGraph", "Poussée G/D temps réel", "Poussée G/D temps réel");
    B_Mes_Test = TB_Acqui->AddButton("B_Mes_Test", "Test de la plateforme", "Test de la plateforme");
    B_Remote = TB_Acqui->AddButton("B_Remote", "Télécommande", "Télécommande", true);
    // The test has two entrances, this button and B_Podoscope below, and both lead to
    // B_Mes_TestClick.
    connect(B_Mes_Test, &QToolButton::clicked, this, [this] { B_Mes_TestClick(); });

    AcqArea = new QWidget;
    AcqArea->setObjectName("AcqArea");
    vbox(TS_Mesure)->addWidget(TB_Acqui);
    vbox(TS_Mesure)->addWidget(AcqArea, 1);
    P_AcqInfos = panel(AcqArea, "P_AcqInfos", s, 0, 0, 280, 400);
    pDessin1 = new QFrame(AcqArea);
    pDessin1->setObjectName("pDessin1");
    // The drawing starts at 287, 7 design pixels to the right of the information panel, which is
    // 280 wide. AcqArea has no layout, so this gap is not kept by itself when either one is
    // resized.
    pDessin1->setGeometry(Scaled(287, s), Scaled(8, s), Scaled(400, s), Scaled(400, s));
    pbDessin1 = new TPaintBox(pDessin1);
    pbDessin1->setObjectName("pbDessin1");
    pbDessin1->setAutoFillBackground(true);
    pbDessin1->setBackgroundRole(QPalette::Base);
    // The margin-free layout ties the paint box to its frame, so resizing pDessin1 is enough and
    // pbDessin1 must not be placed separately.
    auto* fill = new QVBoxLayout(pDessin1);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(pbDessin1);
    // Only a size is given, so the preview stays at the top left corner of the area until it is
    // moved. It is created after the information panel and the drawing, and therefore lies above
    // them once shown.
    vwPreview = new QWidget(AcqArea);
    vwPreview->setObjectName("vwPreview");
    vwPreview->resize(Scaled(160, s), Scaled(120, s));
    vwPreview->hide();
    B_Podoscope = new QPushButton("PODOSCOPE", AcqArea);
    B_Podoscope->setObjectName("B_Podoscope");
    // The size comes from the caption and font in force now; a later change of either needs
    // another resize. The position is also left to other code.
    B_Podoscope->resize(B_Podoscope->sizeHint());
    connect(B_Podoscope, &QPushButton::clicked, this, [this] { B_Mes_TestClick(); });
}

void TfmNorvMain::buildDetailPage()
{
    TB_Analyse = new TToolPanel("TB_Analyse", UiScale(this));
    B_LeftFoot = TB_Analyse->AddButton("B_LeftFoot", "Pied gauche", "Pied gauche", true);
    B_RightFoot = TB_Analyse->AddButton("B_RightFoot", "Pied droit", "Pied droit", true);
    B_Twice = TB_Analyse->AddButton("B_Twice", "2 pieds", "2 pieds", true);
    // The group is exclusive by default, so pressing one of the three buttons releases the others.
    // Checking B_Twice at the start makes sure that one view is selected from the beginning, after
    // which a click cannot leave all three up.
    auto* feet = new QButtonGroup(TB_Analyse);
    for (QToolButton* b : {B_LeftFoot, B_RightFoot, B_Twice})
        feet->addButton(b);
    B_Twice->setChecked(true);
    B_Time_Det = TB_Analyse->AddButton("B_Time_Det", "Durée de contact", "Durée de contact");
    B_Impulse_Det = TB_Analyse->AddButton("B_Impulse_Det", "Durée x Pression", "Durée x Pression");
    B_Risk = TB_Analyse->AddButton("B_Risk", "Risque potentiel", "Risque potentiel");

    // The container lets the three line boxes be placed, hidden and shown as one item of the tool
    // panel.
    P_CB = new QWidget;
    P_CB->setObjectName("P_CB");
    auto* boxes = new QHBoxLayout(P_CB);
    boxes->setContentsMargins(0, 0, 0, 0);
    // The captions are only a letter or two to save room, so the hint carries the meaning. Each
    // row stores its box in the member named in the first column.
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        const char* hint;
    } lines[] = {{&cbGaitLine, "cbGaitLine", "C", "GaitLine"},
                 {&cbMaxLine, "cbMaxLine", "M", "MaxLine"},
                 {&cbPhase, "cbPhase", "Ph", "Phase de la marche"}};
    for (const auto& l : lines) {
        *l.box = new QCheckBox(l.caption, P_CB);
        (*l.box)->setObjectName(l.name);
        (*l.box)->setToolTip(l.hint);
        boxes->addWidget(*l.box);
    }
    TB_Analyse->AddWidget(P_CB);

    B_Ana_But = TB_Analyse->AddButton("B_Ana_But", "Papillon", "Papillon");
    B_AnaZone = TB_Analyse->AddButton("B_AnaZone", "Analyse par zones", "Analyse par zones");
    B_AnaLat = TB_Analyse->AddButton("B_AnaLat", "Analyse médio-latérale", "Analyse médio-latérale");
    B_PodoComp = TB_Analyse->AddButton("B_PodoComp", "Comparaison données podographiques",
                                       "Comparaison données podographiques");
    B_Derks = TB_Analyse->AddButton("B_Derks", "Derks Calculation", "Derks Calculation");
    B_Derks->hide();

    P_Export = new QWidget;
    P_Export->setObjectName("P_Export");
    auto* exports = new QHBoxLayout(P_Export);
    exports->setContentsMargins(0, 0, 0, 0);
    btSave2File = new QToolButton(P_Export);
    btSave2File->setObjectName("btSave2File");
    btSave2File->setText("Enregistre l'image");
    btSave2File->setToolTip("Enregistre l'image");
    b_export = new QToolButton(P_Export);
    b_export->setObjectName("b_export");
    b_export->setText("Export");
    // Each button is hidden on its own, so showing P_Export does not bring them back; the one
    // wanted must be shown itself.
    for (QToolButton* b : {btSave2File, b_export}) {
        b->setAutoRaise(true);
        b->hide();
        exports->addWidget(b);
    }
    TB_Analyse->AddWidget(P_Export);
    TS_Detail->layout()->addWidget(TB_Analyse);
}

void TfmNorvMain::buildComparePage()
{
    const double s = UiScale(this);
    TB_Compare = new TToolPanel("TB_Compare", s);
    // The panel's height is fixed here, whatever its buttons ask for, and the height of the
    // background panel on this page is derived from it.
    TB_Compare->setFixedHeight(Scaled(72, s));
    P_Comp_Dyn = new QWidget;
    P_Comp_Dyn->setObjectName("P_Comp_Dyn");
    auto* modes = new QHBoxLayout(P_Comp_Dyn);
    modes->setContentsMargins(0, 0, 0, 0);
    // These two buttons have no member, so other code can reach them only by object name under
    // P_Comp_Dyn; renaming them breaks such a search without a compile error.
    for (auto [name, hint] : {std::pair{"SpeedButton7", "Durée x Pression"}, {"SpeedButton6", "Durée de contact"}}) {
        auto* b = new QToolButton(P_Comp_Dyn);
        b->setObjectName(name);
        b->setText(hint);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        modes->addWidget(b);
    }
    TB_Compare->AddWidget(P_Comp_Dyn);
    TS_Compare->layout()->addWidget(TB_Compare);

    // The side bar sits in the frame, beside the comparison windows under the background panel.
    TB_CompVert = new QFrame(client_);
    TB_CompVert->setObjectName("TB_CompVert");
    TB_CompVert->setProperty("Tag", 60);
    // Without its own role the bar would inherit the dark workspace colour of client_, its parent.
    TB_CompVert->setBackgroundRole(QPalette::Window);
    TB_CompVert->setAutoFillBackground(true);
    auto* bar = new QVBoxLayout(TB_CompVert);
    bar->setContentsMargins(Scaled(2, s), Scaled(4, s), Scaled(2, s), Scaled(4, s));
    auto* tiling = new QButtonGroup(TB_CompVert);
    // An exclusive group could not return to no button pressed. The price is that pressing one
    // button does not release the other, so code that wants a single tiling must do that itself.
    tiling->setExclusive(false); // both may be up
    for (auto [button, name, hint] : {std::tuple{&B_Vertical, "B_Vertical", "Mosaique verticale"},
                                      {&B_Horizontal, "B_Horizontal", "Mosaique horizontale"}}) {
        *button = new QToolButton(TB_CompVert);
        (*button)->setObjectName(name);
        (*button)->setText(hint);
        (*button)->setToolTip(hint);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(true);
        bar->addWidget(*button);
        tiling->addButton(*button);
    }
    // The stretch keeps both buttons at the top, however tall the bar becomes.
    bar->addStretch();
    // The bar is a child of the client area and not of the comparison page, so it does not come
    // and go with that page and has to be shown and hidden explicitly.
    TB_CompVert->hide();
}

void TfmNorvMain::buildVideoPage()
{
    TB_Video = new TToolPanel("TB_Video", UiScale(this));
    B_VideoLeft = TB_Video->AddButton("B_VideoLeft", "Pied gauche", "Pied gauche", true);
    B_VideoRight = TB_Video->AddButton("B_VideoRight", "Pied droit", "Pied droit", true);
    // Exclusive by default: one foot is selected at a time, starting with the left. Unlike the
    // analysis page there is no choice for both feet.
    auto* feet = new QButtonGroup(TB_Video);
    feet->addButton(B_VideoLeft);
    feet->addButton(B_VideoRight);
    B_VideoLeft->setChecked(true);
    B_Video_Print = TB_Video->AddButton("B_Video_Print", "Imprimer", "Imprimer");
    B_Video_PrintDown = TB_Video->AddButton("B_Video_PrintDown", "▾", QString());
    TS_Video->layout()->addWidget(TB_Video);
}

// Moves a form into a page, which then owns and deletes it. A missing form or page is skipped. The
// page must already have its layout from buildPages. The form is added after the zero stretch
// placed there, but its factor of 1 still gives it the free height.
void TfmNorvMain::dock(QWidget* form, QWidget* page)
{
    if (!form || !page)
        return;
    // Makes a top-level form a child of the page; Qt hides a visible widget when its parent
    // changes.
    form->setParent(page);
    vbox(page)->addWidget(form, 1);
}

} // namespace norv::app
