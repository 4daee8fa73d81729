// The frame of the main window: its menus and popups, the client area with its background panel,
// and the page control with the pages in their order.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/uiscale.h"
#include "app/data/datamodule.h"
#include "app/dialogs/adddocument.h"
#include "app/dialogs/options.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/agenda/agendapage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/picture.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/courrier/courrierpage.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/interpretation/interpretationpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/rapport/rapportpage.h"
#include "app/pages/sequentielle/sequentiellepage.h"
#include "app/pages/video/videopage.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/picturemenu.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// Builds the window's skeleton and keeps the pointers that the rest of the class uses. buildMenus
// creates the popups with their entries, then wraps the drawing and chart popups in picture menus
// that know which picture was asked for. buildPages nests the page control in a background panel
// inside the client area, creates the pages and registers them in one order, which Page later uses
// to turn an index into a page.
QAction* entry(QMenu* menu, const char* name, const QString& caption)
{
    // The menu owns the action it creates, so the returned pointer is valid only as long as the
    // menu lives.
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}
} // namespace

void TfmNorvMain::buildMenus()
{
    buildMainMenu();

    // The popups the views borrow for their drawings and charts.
    auto popup = [this](const char* name) {
        // The window is the parent and deletes the popup; callers keep a plain pointer.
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
    PaintBoxMenu = new TPictureMenu(this, PopPaintBox);
    GraphMenu = new TPictureMenu(this, PopGraph);
    connect(PopAttachPB, &QAction::triggered, this, [this] {
        // One name serves twice: the picture is written to AttachedDir + name, while the document
        // entry receives the bare name. AttachedDir is joined as it stands, so it must already end
        // with a separator.
        const QString name = "IMG_" + TimeStamp() + ".jpg";
        // The && keeps the order: the document is added only once the picture is saved. A failed
        // save, or any result of AddDocument other than 1, leads to the error message.
        const bool attached = SavePicture(PaintBoxMenu->Current(), AttachedDir + name) && AddDocument(name) == 1;
        ui::messageBox(attached ? Msg(65033) : Msg(65032), QCoreApplication::applicationName(), ui::Buttons::Ok,
                       attached ? ui::Icon::Information : ui::Icon::Error);
    });
    popAnaZone = popup("popAnaZone");
    pop10zones = entry(popAnaZone, "pop10zones", "Analyse 10 zones");
    pop12zones = entry(popAnaZone, "pop12zones", "Analyse 12 zones");
    // Only this entry carries the number. Reading the property on pop10zones gives an invalid
    // QVariant, which converts to 0.
    pop12zones->setProperty("Tag", 12);
}

void TfmNorvMain::buildPages()
{
    client_ = new QWidget;
    client_->setObjectName("ClientArea");
    // The frame's background: the workspace colour under the comparison windows.
    client_->setBackgroundRole(QPalette::Dark);
    // A plain child widget does not paint its own background role unless this is set.
    client_->setAutoFillBackground(true);
    client_->installEventFilter(this);
    // The window takes ownership of client_ here, which is why it was created without a parent.
    setCentralWidget(client_);

    // client_ is given no layout here, so nothing in this function sizes P_Fond; its geometry has
    // to be set by code.
    P_Fond = new QWidget(client_);
    P_Fond->setObjectName("P_Fond");
    P_Fond->setBackgroundRole(QPalette::Window); // not the frame's workspace colour
    P_Fond->setAutoFillBackground(true);
    auto* fond = new QVBoxLayout(P_Fond);
    fond->setContentsMargins(0, 0, 0, 0);
    PC_PAGE = new TPageControl(P_Fond);
    PC_PAGE->setObjectName("PC_PAGE");
    fond->addWidget(PC_PAGE);

    const double s = UiScale(this);
    TS_Accueil = new TAccueilPage;
    TS_Agenda = new TAgendaPage;
    // The choice between table and null is made once, when the page is built, so the data module
    // must exist before this point for the pages to receive their tables.
    TS_Patient = new TPatientPage(F_Data ? &F_Data->tPat : nullptr, s);
    TS_Examen = new TExamenPage(s, F_Data ? &F_Data->tExa : nullptr, F_Data ? &F_Data->tBilan : nullptr);
    TS_Mesure = new TAcquisitionPage(s);
    TS_Detail = new TAnalysePage(s);
    TS_Seq = new TSequentiellePage;
    TS_Graph = new TGraphesPage(s);
    // This page also receives client_, so the client area must be built before it.
    TS_Compare = new TComparaisonPage(s, client_);
    TS_ResSeq = new TInterpretationPage;
    TS_Rapport = new TRapportPage(s);
    TS_Video = new TVideoPage(s);
    TS_Courrier = new TCourrierPage;
    // The order is a contract: Page(index) reads this array, and the key handling passes it
    // Mesures->CurView. Index 0 gives TS_Accueil and index 5 TS_Detail, so moving a page means
    // changing the page constants too.
    pages_ = {TS_Accueil, TS_Agenda, TS_Patient, TS_Examen, TS_Mesure, TS_Detail, TS_Seq,
              TS_Graph,   TS_Compare, TS_ResSeq, TS_Rapport, TS_Video,  TS_Courrier};
    for (TPage* page : pages_)
        PC_PAGE->AddPage(page);
    // The handlers are set after the pages are added, so nothing that happens during AddPage can
    // reach the window's page-change code.
    PC_PAGE->OnChanging = [this] { return PC_PAGEChanging(); };
    PC_PAGE->OnChange = [this] { PC_PAGEChange(); };

    TS_Mesure->B_Pause->installEventFilter(this);
}

// Gives null for an index outside the array, such as -1 or PageCount. The sign is tested before
// the cast, since -1 as size_t would be a huge index.
TPage* TfmNorvMain::Page(int index) const
{
    return index >= 0 && index < PageCount ? pages_[size_t(index)] : nullptr;
}

} // namespace norv::app
