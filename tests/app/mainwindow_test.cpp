// The main window on a real practice database with every start-up form, the library played by a
// fake: the library's start by variant, the first showing, page changes and their display
// switches, the layout, and a picture of the window.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/core/uiscale.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/acquisition/drawingarea.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/pageswitches.h"
#include "app/pages/patient/patientlayout.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/video/videopage.h"
#include "app/core/folders.h"
#include "app/core/mesures.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/toolpanel.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

using namespace norv::app;

namespace {
// The text expected for result -5. Two tests compare it with the whole list of messages, so a
// changed word, or a second message beside it, fails them.
const QString kPlateMissing = "Plate forme podo non détectée. Veuillez redémarrer la plate-forme avant de relancer.";
const QString kEditing = "Mode édition activé ... Vous devez valider ou annuler !";

// Holds one running program for each test. The environment with its database and fake library is
// declared first and so goes last; the forms and the data module above it can be replaced within a
// test by calling start() again. Whatever a test leaves set on the fake library stays for the next
// start, which is why the loops below reset its counters and results themselves.
struct MainWindow : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;

    void SetUp() override { env.makeDatabase(); }
    void TearDown() override { stop(); }

    // The program's start up to its forms: settings, globals, data module, the forms in their order.
    void start(const QByteArray& settings = "[Main]\nOneShot=0\n", std::int16_t variant = 0, std::uint8_t brand = 0)
    {
        // A test may start several times, so the previous forms and data module must go before the
        // globals are set for the new start.
        stop();
        env.write("qoral.ini", settings);
        env.initDefine();
        // Variant and brand are set after initDefine and before any form exists, because the forms
        // read them while they are being built: the library's flags by variant are already settled
        // when start() returns.
        EditionState = variant;
        BrandId = brand;
        InitTheme();
        data = std::make_unique<TF_Data>();
        // The global is only a plain pointer to what `data` owns. It has to be set before the
        // forms are created, since they find the data module through it.
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
    }
    void stop()
    {
        // Takes the start apart in reverse: the forms go while the data module still exists, and
        // the global is cleared before its object, so nothing is left pointing at a deleted
        // module. The variant, the brand and the terminate request are globals too and would
        // otherwise leak into the next start; a failed library start leaves that request set.
        forms.reset();
        F_Data = nullptr;
        data.reset();
        EditionState = 0;
        BrandId = 0;
        ClearTerminate();
    }
    // The first showing, with the tabs shown by the home page's Patient button.
    void showWithTabs()
    {
        // The click also leads to the patient page, so the tests that call this begin there and
        // not on the home page.
        norv::test::showMainWindow();
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    }
    // The user clicks a tab.
    void choose(int page) { fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(page); }
    // Asks the page control and not the tab bar. After a refused change the page is still the old
    // one, and the two must agree again.
    int page() const { return fmNorvMain->PC_PAGE->ActivePageIndex(); }
    bool allTabsHidden() const
    {
        for (int i = 0; i < TfmNorvMain::PageCount; ++i)
            if (fmNorvMain->PC_PAGE->TabVisible(i))
                return false;
        return true;
    }
};
} // namespace

TEST_F(MainWindow, LibraryStartByVariantAndResult)
{
    // One row for each outcome. Results 1 and 2 both allow acquisitions and are kept as the
    // status. Results -5 and -9 let the program run without them, and -9 is kept as status 9.
    // Result -6 depends on the variant: variant 1 goes on with a message and status 0, while
    // variant 0 stops with the error code and status -6.
    const struct {
        std::int16_t variant;
        int result;
        int flags;
        QString box;      // empty: none
        bool runs;
        bool acquisitions;
        int status;
    } cases[] = {
        {0, 1, 3, {}, true, true, 1},
        {1, 1, 1027, {}, true, true, 1},
        {3, 2, 763, {}, true, true, 2},
        {0, -5, 3, kPlateMissing, true, false, 0},
        {0, -9, 3, "La plate forme et le logiciel sont incompatibles", true, false, 9},
        {1, -6, 1027, "Plate-forme posturo absente ou défectueuse !", true, false, 0},
        {0, -6, 3, "Erreur DLL NorvBox code : -6", false, false, -6},
        {4, -2, 3, "Erreur DLL NorvBox code : -2", false, false, -2},
    };
    QDir().mkpath(env.path("data.sav")); // a backup is due: its folder exists, so no warning
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", result " << c.result);
        // The fake library outlives each start, so its answer is set and its recorded switches are
        // dropped before the program is started again. The check for switch (15, 1) below then
        // speaks of this case alone.
        env.library.initResult = c.result;
        env.library.switches.clear();
        start("[Main]\nOneShot=0\n", c.variant);
        // A result that stops the program shows its effect while the forms are built, so those
        // cases are checked without a showing.
        if (c.runs)
            norv::test::showMainWindow(); // the plate's results come with the detection that follows
        EXPECT_EQ(env.library.initFlags, c.flags);
        // The whole list is compared: a case without a text must show no message at all, and the
        // others exactly one.
        EXPECT_EQ(env.boxes, c.box.isEmpty() ? QStringList{} : QStringList{c.box});
        EXPECT_EQ(StartupOk, c.runs);
        EXPECT_EQ(TerminateRequested(), !c.runs);
        EXPECT_EQ(fmNorvMain->Context().Plate.InitStatus, c.status);
        if (c.runs) {
            EXPECT_EQ(AcqEnabled, c.acquisitions);
            EXPECT_NE(fmOptions, nullptr); // every start-up form exists
            ASSERT_NE(fmNorvMain->Mesures, nullptr);
            EXPECT_EQ(fmNorvMain->Mesures->CurSlot, 1);
            EXPECT_EQ(IsoPc1, 70);
            EXPECT_EQ(IsoPc3, 20);
            EXPECT_TRUE(env.library.switches.contains(qMakePair(15, 1)));
            EXPECT_FALSE(UnitWeight.isEmpty());
        } else {
            EXPECT_EQ(fmOptions, nullptr); // the start stopped at the main window
            EXPECT_EQ(fmNorvMain->Mesures, nullptr);
        }
        stop();
    }
}

// The plate is looked for once the window shows: meanwhile the patient file is open, the commands
// that need the plate wait with a message and reach nothing, and the window stays; afterwards the
// acquisition controls follow what was found.
TEST_F(MainWindow, ThePlateIsLookedForAfterTheWindowShows)
{
    // The same text answers every command refused during the search, and closing the window as
    // well.
    const QString waiting = "Recherche de la plate-forme en cours ... Patientez S.V.P.";
    const struct {
        int result;
        QStringList boxes;
        bool acquisitions;
    } cases[] = {{1, {}, true}, {-5, {kPlateMissing}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // With this plate name the test button follows the acquisitions, so result -5 must leave
        // it disabled. A radio plate would keep it enabled, as PlateMissingAtStart shows.
        env.write("norvbox.ini", "[Plate]\nName=K40\n");
        env.library.initResult = c.result;
        // Counted afresh for each case, so that exactly one detection can be expected from each
        // start.
        env.library.detections = 0;
        start("[Main]\nOneShot=0\n[Options]\nPort=3\n");
        EXPECT_TRUE(fmNorvMain->PlateDetecting());
        EXPECT_EQ(env.library.detections, 0) << "not before the window shows";
        TAcquisitionPage* acq = fmNorvMain->TS_Mesure;
        // Shows that the hook below really ran. If the library were never asked, its checks would
        // be skipped without a failure.
        bool during = false;
        // The fake calls this from within the detection, so these checks run in the middle of
        // showMainWindow(). It holds references to this round's variables and has to be taken out
        // again before they go.
        env.library.duringDetection = [&] {
            during = true;
            EXPECT_TRUE(fmNorvMain->isVisible());
            fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
            EXPECT_EQ(page(), TfmNorvMain::PagePatient);
            for (QWidget* w : {static_cast<QWidget*>(acq->B_Mes_New), static_cast<QWidget*>(acq->B_Mes_Test),
                               static_cast<QWidget*>(acq->btLive), static_cast<QWidget*>(acq->B_Remote),
                               static_cast<QWidget*>(fmNorvMain->TS_Accueil->fmAccueil->B_Test)})
                EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
            // Whatever came up before is dropped, so that the list holds only the answers to the
            // four requests that follow.
            env.boxes.clear();
            // The commands are called directly because click() on a disabled button does nothing.
            // The refusal must also hold when a command is reached by another way than its button.
            fmNorvMain->TS_Mesure->Commands()->AcqNewClick();
            fmNorvMain->TS_Mesure->Commands()->B_Mes_TestClick();
            fmNorvMain->TS_Mesure->Commands()->btLiveClick();
            EXPECT_FALSE(fmNorvMain->close());
            // Three commands and one attempt to close give four equal messages. The counters below
            // show that none of them got through to the library.
            EXPECT_EQ(env.boxes, QStringList(4, waiting));
            EXPECT_EQ(env.library.presenceTests, 0);
            EXPECT_TRUE(env.library.creates.isEmpty());
            EXPECT_EQ(env.library.exits, 0);
            // Leaves the list empty for the check after the showing, which expects only what the
            // detection itself reports: nothing for result 1, the missing plate for -5.
            env.boxes.clear();
        };
        norv::test::showMainWindow();
        env.library.duringDetection = nullptr;
        EXPECT_TRUE(during);
        EXPECT_EQ(env.library.detections, 1);
        EXPECT_EQ(env.boxes, c.boxes);
        EXPECT_EQ(AcqEnabled, c.acquisitions);
        // New also needs an examination of today, which this practice has not.
        EXPECT_FALSE(F_Data->ExamOfToday());
        EXPECT_FALSE(acq->B_Mes_New->isEnabled());
        EXPECT_EQ(acq->B_Mes_Test->isEnabled(), c.acquisitions);
        EXPECT_EQ(acq->btLive->isEnabled(), c.acquisitions);
        EXPECT_EQ(acq->B_Remote->isEnabled(), c.acquisitions);
    }
}

TEST_F(MainWindow, HomePageAtStartHidesTheTabsUntilItsPatientButton)
{
    start();
    norv::test::showMainWindow();
    // The single tabs and the whole bar are hidden separately, so both are checked. The home page
    // is still the active page although its own tab is not shown.
    EXPECT_TRUE(allTabsHidden());
    EXPECT_TRUE(fmNorvMain->PC_PAGE->TabBar()->isHidden());
    EXPECT_EQ(page(), TfmNorvMain::PageAccueil);
    // The measurements keep their own copy of the current page, which has to follow the page
    // control at the start as well as at each later change.
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageAccueil);
    // The home form sits directly on its page. The examination form may lie deeper inside its
    // page, so only the ancestry is checked for it.
    EXPECT_EQ(fmNorvMain->TS_Accueil->fmAccueil->parentWidget(), fmNorvMain->TS_Accueil);
    EXPECT_TRUE(fmNorvMain->TS_Examen->isAncestorOf(fmNorvMain->TS_Examen->fmExamen));
    EXPECT_TRUE(fmNorvMain->isMaximized());

    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    // Without a measurement loaded the graphs and the report have nothing to show; the sequence
    // and interpretation pages never do.
    const std::set<int> idle = {TfmNorvMain::PageSeq, TfmNorvMain::PageGraph, TfmNorvMain::PageResSeq,
                                TfmNorvMain::PageRapport};
    // Goes over every page index, so a page added later has to be either shown here or entered in
    // the idle set.
    for (int i = 0; i < TfmNorvMain::PageCount; ++i)
        EXPECT_EQ(fmNorvMain->PC_PAGE->TabVisible(i), !idle.count(i)) << i;
    EXPECT_FALSE(fmNorvMain->PC_PAGE->TabBar()->isHidden());
    EXPECT_EQ(page(), TfmNorvMain::PagePatient);
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PagePatient);
    EXPECT_TRUE(fmNorvMain->windowTitle().startsWith(QCoreApplication::applicationName() + " - "));

    // Home page hidden by the settings: the agenda comes first, the other tabs show.
    start("[Main]\nOneShot=0\n[Options]\nAccueil=1\n");
    norv::test::showMainWindow();
    EXPECT_FALSE(fmNorvMain->PC_PAGE->TabVisible(TfmNorvMain::PageAccueil));
    EXPECT_TRUE(fmNorvMain->PC_PAGE->TabVisible(TfmNorvMain::PagePatient));
    EXPECT_EQ(page(), TfmNorvMain::PageAgenda);
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageAgenda);

    // The variant without home page, agenda, report and letters opens on the patient page.
    start("[Main]\nOneShot=0\n[Options]\nExpert=0\n", 3);
    norv::test::showMainWindow();
    EXPECT_EQ(page(), TfmNorvMain::PagePatient);
    for (int i : {TfmNorvMain::PageAccueil, TfmNorvMain::PageAgenda, TfmNorvMain::PageRapport,
                  TfmNorvMain::PageCourrier, TfmNorvMain::PageCompare, TfmNorvMain::PageVideo})
        EXPECT_FALSE(fmNorvMain->PC_PAGE->TabVisible(i)) << i;
    EXPECT_TRUE(fmNorvMain->PC_PAGE->TabVisible(TfmNorvMain::PageMesure));
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
    // everything on a page that is not in front and would prove nothing here.
    EXPECT_TRUE(fmNorvMain->TS_Patient->P_Pat3->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Examen->fmExamen->TRG_Adulte->isHidden());
}

TEST_F(MainWindow, PageChangesAreRefusedDuringAnEdit)
{
    start();
    showWithTabs();
    env.boxes.clear();
    // An enabled OK button on the patient or examination page, or an enabled Pause button, is what
    // marks work in progress. Each is enabled alone and disabled again at the end of its round, so
    // each refusal is known to come from that one button.
    for (QToolButton* editing : {fmNorvMain->TS_Patient->B_Pat_OK, fmNorvMain->TS_Examen->B_Exa_OK, fmNorvMain->TS_Mesure->B_Pause}) {
        SCOPED_TRACE(qPrintable(editing->objectName()));
        editing->setEnabled(true);
        choose(TfmNorvMain::PageMesure);
        EXPECT_EQ(page(), TfmNorvMain::PagePatient);
        // Choosing the tab has already moved the bar, so a refusal must also move it back.
        // Otherwise the bar would point at one page while another is shown.
        EXPECT_EQ(fmNorvMain->PC_PAGE->TabBar()->currentIndex(), TfmNorvMain::PagePatient);
        EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PagePatient);
        EXPECT_EQ(env.boxes, QStringList{kEditing});
        env.boxes.clear();
        editing->setEnabled(false);
    }
    // The same choice goes through once none of the three buttons is enabled, which shows that the
    // refusals came from them.
    choose(TfmNorvMain::PageMesure);
    EXPECT_EQ(page(), TfmNorvMain::PageMesure);
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageMesure);
    EXPECT_TRUE(env.boxes.isEmpty());

    // The window keeps its size while an acquisition runs.
    fmNorvMain->setWindowState(Qt::WindowNoState);
    // Read in the normal state and before Pause is enabled, because enabling it is what fixes the
    // window's maximum size to the current one.
    const QSize size = fmNorvMain->size();
    fmNorvMain->TS_Mesure->B_Pause->setEnabled(true);
    EXPECT_FALSE(fmNorvMain->FormCanResize());
    EXPECT_EQ(fmNorvMain->maximumSize(), size);
    fmNorvMain->TS_Mesure->B_Pause->setEnabled(false);
    EXPECT_TRUE(fmNorvMain->FormCanResize());
    // QWIDGETSIZE_MAX is Qt's value for no limit. Disabling Pause must bring it back, or the
    // window could never grow again.
    EXPECT_EQ(fmNorvMain->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // A maximised window already holds its size: fixing it would make the window manager give up
    // the maximised place.
    fmNorvMain->setWindowState(Qt::WindowMaximized);
    fmNorvMain->TS_Mesure->B_Pause->setEnabled(true);
    EXPECT_TRUE(fmNorvMain->isMaximized());
    EXPECT_EQ(fmNorvMain->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    fmNorvMain->TS_Mesure->B_Pause->setEnabled(false);
    EXPECT_TRUE(fmNorvMain->isMaximized());
}

TEST_F(MainWindow, DisplaySwitchesByPageAndKind)
{
    using V = std::vector<SwitchSetting>;
    // Distinct values show which state each switch comes from: the acquisition page's heel line is
    // off and its position box on, the other pages' the reverse; the gait line and phase boxes are
    // ticked, the maximum line box is not.
    const struct {
        // The expected lists are compared in order and may name a switch twice: page 4 with kind S
        // sends 22 as 1 and later as 0. With the state set below, pages 4 and 5 get opposite
        // values for 23 and 27, which shows that they read different fields. Switch 9 also depends
        // on kind and variant: on page 5, kind S gives 1 in variant 0 and 0 in variant 3.
        int page;
        char kind;
        int variant;
        V expected;
    } cases[] = {
        {4, 'S', 0, {{24, 1}, {22, 1}, {22, 0}, {23, 1}, {27, 0}, {12, 0}, {9, 0}}},
        {4, 'D', 0, {{24, 1}, {22, 1}, {22, 0}, {23, 1}, {27, 0}, {12, 0}, {9, 1}}},
        {4, 'C', 0, {{24, 1}, {22, 0}, {23, 1}, {27, 0}, {12, 0}, {9, 1}}},
        {5, 'S', 0, {{24, 0}, {22, 1}, {23, 0}, {20, 1}, {27, 1}, {9, 1}, {12, 0}}},
        {5, 'S', 3, {{24, 0}, {22, 1}, {23, 0}, {20, 1}, {27, 1}, {9, 0}, {12, 0}}},
        {5, 'C', 3, {{24, 0}, {22, 0}, {23, 0}, {20, 1}, {27, 1}, {9, 1}, {12, 0}}},
        {6, 'D', 0, {{24, 0}, {22, 1}, {9, 0}, {22, 0}, {23, 0}}},
        {8, 'P', 0, {{24, 1}, {22, 1}, {23, 0}, {27, 1}, {9, 1}, {12, 0}}},
        {8, 'S', 3, {{24, 1}, {22, 1}, {23, 0}, {27, 1}, {9, 0}, {12, 0}}},
        {11, 'S', 0, {{24, 1}, {22, 1}, {27, 0}, {12, 0}, {9, 0}}},
        {11, 'T', 0, {{24, 1}, {22, 1}, {27, 0}, {12, 0}, {9, 1}}},
        {2, 'D', 0, {{24, 1}, {22, 1}}},
        {7, 'C', 0, {{24, 1}, {22, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", kind " << c.kind << ", variant " << c.variant);
        // The list is worked out from this plain state alone, so the whole table is checked
        // without starting the program.
        PageSwitchState s;
        s.page = c.page;
        s.kind = c.kind;
        s.variant = c.variant;
        s.acqTalon = 0;
        s.acqPos = 1;
        s.anaTalon = 1;
        s.anaPos = 0;
        s.gaitLine = true;
        s.phase = true;
        s.maxLine = false;
        EXPECT_EQ(PageSwitches(s), c.expected);
    }

    // The window hands them to the library when the user enters a page, from its own state.
    start();
    showWithTabs();
    // No measurement is loaded, so the kind is written straight into slot 1. These three values
    // are repeated in the expected state below; the fields left out there rely on the window's
    // fresh state matching the defaults of PageSwitchState.
    fmNorvMain->Mesures->Slots[1].TypeMes = 'D';
    fmNorvMain->Context().Display.AcqTalonSwitch = 0;
    fmNorvMain->TS_Detail->cbGaitLine->setChecked(true);
    // Each page differs from the one before it, the patient page being the first, so every choice
    // is a real page change and sends its switches.
    for (int p : {TfmNorvMain::PageDetail, TfmNorvMain::PageMesure, TfmNorvMain::PageCompare}) {
        SCOPED_TRACE(p);
        // Only the switches sent by this one change may remain, since the comparison below covers
        // the complete list and its order.
        env.library.switches.clear();
        choose(p);
        PageSwitchState s;
        s.page = p;
        s.kind = 'D';
        s.acqTalon = 0;
        s.gaitLine = true;
        QList<QPair<int, int>> expected;
        // Turned into the list type in which the fake library records its calls, so that the two
        // can be compared as a whole.
        for (const auto& [n, v] : PageSwitches(s))
            expected << qMakePair(n, v);
        EXPECT_EQ(env.library.switches, expected);
        EXPECT_EQ(fmNorvMain->Context().Display.DisplaySwitch24, p != TfmNorvMain::PageDetail);
        EXPECT_EQ(fmNorvMain->TS_Compare->TB_CompVert->isHidden(), p != TfmNorvMain::PageCompare);
    }
    // The comparison page leaves the frame below its tool panel to the comparison windows.
    EXPECT_LT(fmNorvMain->P_Fond->height(), fmNorvMain->centralWidget()->height());
    // Leaving the comparison page must give the frame its full height again, or the other pages
    // would be cut short.
    choose(TfmNorvMain::PagePatient);
    EXPECT_EQ(fmNorvMain->P_Fond->height(), fmNorvMain->centralWidget()->height());
}

TEST_F(MainWindow, IsoWindowOnTheAnalysisAndComparisonPagesInIsoMode)
{
    start();
    showWithTabs();
    // View mode 2 in slot 1 is what brings up the iso window. It is set before the page is chosen,
    // because the page change decides whether the window shows.
    fmNorvMain->Mesures->Slots[1].ViewMode = 2;
    choose(TfmNorvMain::PageDetail);
    EXPECT_TRUE(F_Iso->isVisible());
    // Within the window's screen, off the menus, the tabs and the page's buttons.
    const auto global = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    // The iso window is a window of its own, so its frame is in screen coordinates. The other
    // widgets are mapped to the screen before the overlap is tested.
    const QRect iso = F_Iso->frameGeometry();
    EXPECT_TRUE(fmNorvMain->screen()->availableGeometry().contains(iso));
    for (QWidget* w : {fmNorvMain->menuWidget(), static_cast<QWidget*>(fmNorvMain->PC_PAGE->TabBar()),
                       static_cast<QWidget*>(fmNorvMain->TS_Detail->TB_Analyse)})
        EXPECT_FALSE(global(w).intersects(iso)) << qPrintable(w->objectName());
    choose(TfmNorvMain::PageMesure);
    EXPECT_FALSE(F_Iso->isVisible());
    choose(TfmNorvMain::PageCompare);
    EXPECT_TRUE(F_Iso->isVisible());
    // With another view mode the next page change hides the window, even on the analysis page
    // where it showed before.
    fmNorvMain->Mesures->Slots[1].ViewMode = 1;
    choose(TfmNorvMain::PageDetail);
    EXPECT_FALSE(F_Iso->isVisible());
}

// The graphs page's filter pair and the analysis page's are one filter: a press on either page
// shows on both, one at a time or none.
TEST_F(MainWindow, TheGraphsFiltersShareTheAnalysisPagesState)
{
    start();
    showWithTabs();
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    TGraphesPage* graphs = fmNorvMain->TS_Graph;
    const std::array<QToolButton*, 4> all{ana->B_Ana_Filtre1, ana->B_Ana_Filtre2, graphs->B_Graph_Filtre1,
                                          graphs->B_Graph_Filtre2};
    // The kind expected after each press, traced: 1 sets the first filter, 2 replaces it from the
    // other page, and pressing 2 again on the graphs page gives 0, none. Then the analysis page
    // sets 1 and the graphs page takes it off again.
    const struct {
        QToolButton* pressed;
        int kind;
    } steps[] = {{graphs->B_Graph_Filtre1, 1}, {ana->B_Ana_Filtre2, 2}, {graphs->B_Graph_Filtre2, 0},
                 {ana->B_Ana_Filtre1, 1}, {graphs->B_Graph_Filtre1, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pressed->objectName().toStdString());
        // Enabled as with a loaded capture: with none, showing the filtered slots disables them.
        step.pressed->setEnabled(true);
        step.pressed->click();
        EXPECT_EQ(graphs->fmGraph->FilterKind, step.kind);
        // A button's Tag is the kind it stands for, so both buttons with that number must be down
        // and the other two up. For kind 0 all four must be up.
        for (QToolButton* b : all)
            EXPECT_EQ(b->isChecked(), b->property("Tag").toInt() == step.kind) << qPrintable(b->objectName());
    }
}

TEST_F(MainWindow, FirstShowingEnablesByAcquisitionState)
{
    // The sleep time is in minutes and the timer in milliseconds: 7 becomes 7 * 60000 = 420000.
    env.write("norvbox.ini", "[Plate]\nName=BXEN15\n[wifi]\nsleep_time=7\n");
    const struct {
        int result;
        const char* options;
        bool test;  // platform test and podoscope
        bool live;  // live views
        bool remote;
        bool sleeping;
    } cases[] = {
        // Radio electronics: the test buttons keep their own state unless the plate is
        // incompatible, which disables them.
        {1, "Port=0\n", true, true, false, true},
        {1, "Port=3\nVeilleWifi=0\n", true, true, true, false},
        {-9, "Port=3\n", false, false, false, false},
        {-5, "Port=3\n", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.result << " " << c.options);
        env.library.initResult = c.result;
        start(QByteArray("[Main]\nOneShot=0\n[Options]\n") + c.options);
        norv::test::showMainWindow();
        EXPECT_EQ(fmNorvMain->TS_Mesure->B_Mes_Test->isEnabled(), c.test);
        EXPECT_EQ(fmNorvMain->TS_Mesure->B_Podoscope->isEnabled(), c.test);
        EXPECT_EQ(fmNorvMain->TS_Accueil->fmAccueil->B_Test->isEnabled(), c.test);
        EXPECT_EQ(fmNorvMain->TS_Mesure->btLive->isEnabled(), c.live);
        EXPECT_EQ(fmNorvMain->TS_Mesure->B_BarGraph->isEnabled(), c.live);
        EXPECT_EQ(fmNorvMain->TS_Mesure->B_Remote->isEnabled(), c.remote);
        EXPECT_EQ(fmNorvMain->tmSleepMode->isActive(), c.sleeping);
        // The interval is set in every case, including those where the timer does not run.
        EXPECT_EQ(fmNorvMain->tmSleepMode->interval(), 7 * 60000);
    }

    // Other electronics: the test buttons follow the acquisitions.
    env.write("norvbox.ini", "[Plate]\nName=K40\n");
    // Result -5 left the test buttons enabled with the radio plate above. Here the same result
    // must disable them, so the plate's name makes the difference.
    env.library.initResult = -5;
    start();
    norv::test::showMainWindow();
    EXPECT_FALSE(fmNorvMain->TS_Mesure->B_Mes_Test->isEnabled());
    EXPECT_FALSE(fmNorvMain->TS_Mesure->B_Podoscope->isEnabled());
    EXPECT_FALSE(fmNorvMain->tmSleepMode->isActive());

    // The sleep timer puts the electronics to sleep once; a plate that does not answer says so.
    env.write("norvbox.ini", "[Plate]\nName=BXEN15\n[wifi]\nsleep_time=7\n");
    env.library.initResult = 1;
    // The fake refuses the configuration call, which stands for a plate that does not answer and
    // leads to the message checked below.
    env.library.configurationResult = -1;
    start();
    norv::test::showMainWindow();
    env.boxes.clear();
    // Restarts the program's own timer with one millisecond in place of seven minutes. Its handler
    // is the one under test, and it only runs while waitFor lets events through.
    fmNorvMain->tmSleepMode->start(1);
    EXPECT_TRUE(norv::test::waitFor([&] { return !env.library.configurations.isEmpty(); }));
    EXPECT_EQ(env.library.configurations, (QList<QPair<int, int>>{{47, 1}}));
    // The timer has to stop after its first run although the plate did not answer. Otherwise the
    // message would come up again and again.
    EXPECT_FALSE(fmNorvMain->tmSleepMode->isActive());
    EXPECT_EQ(env.boxes, QStringList{"La plateforme ne répond pas. Enlever la batterie"});
}

// A plate that is not there: the radio electronics keep their plate test, which says when the plate
// still does not answer and brings the acquisitions back once it does; the other electronics and
// an incompatible plate lose it.
TEST_F(MainWindow, PlateMissingAtStart)
{
    // Only a BXEN15 plate that does not answer keeps the test: -5 in variant 0 and -6 in variant
    // 1. With -9 it loses it too, and the other two plate names lose it whatever the result.
    const struct {
        const char* plate;
        std::int16_t variant;
        int result;
        bool test;
    } cases[] = {
        {"BXEN15", 0, -5, true}, {"BXEN15", 1, -6, true}, {"K40", 0, -5, false},
        {"K40", 1, -6, false},   {"VHM48SNX", 0, -5, false}, {"BXEN15", 0, -9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plate << " " << c.result);
        // A port is given in every case because variant 1 without one can ask for a page of the
        // options, which the next test covers.
        env.write("norvbox.ini", QByteArray("[Plate]\nName=") + c.plate + "\n[PlatePosturo]\nPortComm=3\n");
        env.library.initResult = c.result;
        start("[Main]\nOneShot=0\n", c.variant);
        norv::test::showMainWindow();
        TAcquisitionPage* acq = fmNorvMain->TS_Mesure;
        EXPECT_FALSE(AcqEnabled);
        EXPECT_EQ(acq->B_Mes_Test->isEnabled(), c.test);
        EXPECT_EQ(acq->B_Podoscope->isEnabled(), c.test);
        EXPECT_EQ(fmNorvMain->TS_Accueil->fmAccueil->B_Test->isEnabled(), c.test);
        EXPECT_FALSE(acq->btLive->isEnabled());
    }

    // The radio plate is still off, then switched on, then found incompatible.
    env.write("norvbox.ini", "[Plate]\nName=BXEN15\n");
    env.library.initResult = -5;
    start("[Main]\nOneShot=0\n[Options]\nPort=3\n");
    norv::test::showMainWindow();
    TAcquisitionPage* acq = fmNorvMain->TS_Mesure;
    env.boxes.clear();
    // This is the answer to the test made by the button and is separate from the result at the
    // start. The operator can therefore go through several states without starting again.
    env.library.presence = -1;
    acq->B_Mes_Test->click();
    EXPECT_EQ(env.boxes, QStringList{"Assurez-vous que la plate-forme est active"});
    EXPECT_FALSE(AcqEnabled);
    EXPECT_FALSE(acq->btLive->isEnabled());

    env.boxes.clear();
    env.library.presence = 1;
    acq->B_Podoscope->click();
    // The live test display runs once the plate answers, and ends with the operator.
    QCoreApplication::processEvents();
    // Exactly one entry: the click before this one found no plate, so it must not have created
    // anything.
    EXPECT_EQ(env.library.creates, QList<int>{3});
    EXPECT_TRUE(env.boxes.isEmpty());
    // A plate that answers reverses the failed start. The acquisitions are allowed again and the
    // controls that depend on them come back without a new start.
    EXPECT_TRUE(AcqEnabled);
    EXPECT_TRUE(acq->btLive->isEnabled());
    EXPECT_TRUE(acq->B_BarGraph->isEnabled());
    EXPECT_TRUE(acq->B_Remote->isEnabled());

    // An incompatible plate found later counts as much as one found at the start: it takes away
    // the test buttons themselves, so the operator cannot try again from them.
    env.library.presence = -9;
    acq->B_Mes_Test->click();
    EXPECT_EQ(env.boxes, QStringList{"La plate forme et le logiciel sont incompatibles"});
    EXPECT_FALSE(acq->B_Mes_Test->isEnabled());
    EXPECT_FALSE(acq->B_Podoscope->isEnabled());
    EXPECT_FALSE(fmNorvMain->TS_Accueil->fmAccueil->B_Test->isEnabled());
    // One test for each of the three clicks, answered with -1, 1 and -9. Enabling the controls
    // again must not ask the plate a further time.
    EXPECT_EQ(env.library.presenceTests, 3);
}

TEST_F(MainWindow, PosturologyVariantCalibrationAndMissingPort)
{
    const QString calibration =
        "Faire descendre le patient de la plate-forme et relancer l'application pour accéder aux acquisitions !";
    // The result is 2 in each row, so the stored AcqPossible decides whether acquisitions are
    // allowed. If they are not and no port is given, the options are asked for at page 2; a page
    // of -1 means none was asked for.
    const struct {
        const char* options;
        const char* library;
        bool acquisitions;
        int pageAsked;
    } cases[] = {
        {"AcqPossible=1\n", "", true, -1},
        {"AcqPossible=0\n", "", false, 2},
        {"AcqPossible=0\n", "[PlatePosturo]\nPortComm=3\n", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + std::string(c.library));
        // Written in every round, also when empty, so that no plate or port from an earlier case
        // remains in the file.
        env.write("norvbox.ini", c.library);
        env.library.initResult = 2; // the platform's calibration was changed
        start(QByteArray("[Main]\nOneShot=0\n[Options]\n") + c.options, 1);
        norv::test::showMainWindow();
        EXPECT_EQ(AcqEnabled, c.acquisitions);
        // Looks for this one message among any others and expects it exactly when acquisitions are
        // not allowed.
        EXPECT_EQ(env.boxes.contains(calibration), !c.acquisitions);
        EXPECT_EQ(fmOptions->PageAsked, c.pageAsked);
    }
}

TEST_F(MainWindow, ResolutionButtonsReloadTheDynamicMeasurementsWhileTheDialogIsShown)
{
    // Recordings that no longer load: a reload is seen asked for and leaves the slots alone.
    struct Loads : norv::test::FakeLibrary {
        QList<int> ids;
        int LoadData(int id) override
        {
            ids << id;
            return -1;
        }
    } lib;
    start();
    // Put in place only after the start, which still runs on the environment's own library. From
    // here on each load asked for ends up in `ids`.
    const ScopedLibrary scoped(lib);
    TMesures& m = *fmNorvMain->Mesures;
    for (int slot : {1, 2, 3}) {
        // Whole-number division gives slots 1 and 2 the same handle and slot 3 its own: 10 + 2 / 2
        // = 11, 10 + 3 / 2 = 11 and 10 + 4 / 2 = 12. The dynamic pair is thus one recording in two
        // slots, and the static one would be seen as 12.
        m.Slots[size_t(slot)].Handle = 10 + (slot + 1) / 2;
        m.Slots[size_t(slot)].TypeMes = slot <= 2 ? 'D' : 'S';
    }
    auto click = [](const char* button) {
        auto* b = qobject_cast<QRadioButton*>(fmOptions->control(button));
        // The assertion leaves only this lambda, not the test. It keeps a wrong or missing button
        // name from ending in a null pointer.
        ASSERT_NE(b, nullptr) << button;
        b->click();
    };

    // While the dialog is hidden its buttons may change without a user behind them, so a change
    // then must not load anything.
    click("OctCircle");
    EXPECT_TRUE(lib.ids.isEmpty()) << "hidden dialog";
    fmOptions->show();
    click("Normal");
    // Both slots of the pair hold recording 11, yet it is asked for once; 12 in the static slot is
    // not asked for at all.
    EXPECT_EQ(lib.ids, QList<int>{11}) << "the dynamic pair only";
    // The load failed, so the slots must still describe the recording they had and not be emptied
    // halfway.
    EXPECT_EQ(m.Slots[1].Handle, 11);
    EXPECT_EQ(m.Slots[2].TypeMes, 'D');
    click("Normal"); // already chosen
    EXPECT_EQ(lib.ids.size(), 1);
    fmOptions->hide();
}

TEST_F(MainWindow, DatabaseSizeWarningCountsBeyondFourGigabytes)
{
    // The limit itself is still accepted, and one byte more is too much.
    EXPECT_FALSE(DatabaseSaturated(1945600000));
    EXPECT_TRUE(DatabaseSaturated(1945600001));
    EXPECT_TRUE(DatabaseSaturated((qint64(1) << 32) + 1000)); // 1000 in 32 bits

    const QString saturated = "La base de données est saturée. Veuillez contacter le service après-vente.";
    // Creates a file of the given size under the test's folder, with any folder missing on the
    // way. As in any lambda, a failed assertion ends this call and not the test.
    const auto sparse = [&](const QString& name, qint64 size) {
        QDir().mkpath(QFileInfo(env.path(name)).path());
        QFile f(env.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size)); // sparse: no disk space taken
    };
    // 3 << 30 is 3221225472 bytes, well above the limit, so the warning would appear if
    // sub-folders were added in.
    sparse("DATA/old/archive.bin", qint64(3) << 30); // sub-folders do not count
    start();
    norv::test::showMainWindow();
    EXPECT_FALSE(env.boxes.contains(saturated));

    // Now directly in the data folder: 4294968296 bytes in one file. A sum kept in 32 bits would
    // come to about a thousand and stay silent.
    sparse("DATA/big.bin", (qint64(1) << 32) + 1000);
    start();
    norv::test::showMainWindow();
    EXPECT_EQ(env.boxes.count(saturated), 1);
    // Hiding and showing again repeats the showing without a new start, which must not repeat the
    // warning.
    fmNorvMain->hide();
    norv::test::showMainWindow();
    EXPECT_EQ(env.boxes.count(saturated), 1); // once per start
}

TEST_F(MainWindow, VariantAndBrandLayouts)
{
    // Taken from a throwaway widget, so the screen's scale is known before any form exists.
    const double scale = [] {
        QWidget probe;
        return UiScale(&probe);
    }();
    // Variant and brand take effect while the program starts, so each combination below needs a
    // start and a showing of its own.
    start("[Main]\nOneShot=0\n", 2);
    norv::test::showMainWindow();
    EXPECT_TRUE(fmNorvMain->TS_Mesure->btLive->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Mesure->B_BarGraph->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Compare->B_Horizontal->isChecked());
    const TAcquisitionPage& acq = *fmNorvMain->TS_Mesure;
    // With the live views hidden, the test button has to close the gap. Its left edge may lie at
    // most four scaled pixels beyond the right edge of Pause.
    const int afterPause = acq.B_Pause->x() + acq.B_Pause->width();
    EXPECT_GE(acq.B_Mes_Test->x(), afterPause);
    EXPECT_LE(acq.B_Mes_Test->x(), afterPause + Scaled(4, scale)) << "in the live views' place";
    EXPECT_FALSE(fmNorvMain->TS_Mesure->B_Mes_Zoom->isHidden());
    EXPECT_FALSE(fmNorvMain->mnuNormes->isVisible());
    EXPECT_TRUE(TimeV);

    start("[Main]\nOneShot=0\n", 4);
    norv::test::showMainWindow();
    EXPECT_FALSE(fmNorvMain->TS_Compare->B_Horizontal->isChecked());
    EXPECT_TRUE(fmNorvMain->TS_Mesure->B_Mes_Zoom->isHidden());

    start("[Main]\nOneShot=0\n", 1);
    norv::test::showMainWindow();
    // For a menu entry this is the action's own setting, so it can be true while no menu is open.
    EXPECT_TRUE(fmNorvMain->mnuNormes->isVisible());
    EXPECT_TRUE(fmNorvMain->mnuTypes->isVisible());

    // Variant 3, brand 12 and the TimeV setting are tried together, so a failure in this block can
    // come from any of the three.
    start("[Main]\nOneShot=0\n[Options]\nTimeV=0\n", 3, 12);
    norv::test::showMainWindow();
    EXPECT_TRUE(fmNorvMain->TS_Examen->B_FPI->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Detail->B_Ana_But->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Examen->B_Exa_Docs->isHidden());
    EXPECT_TRUE(fmNorvMain->TS_Detail->B_Time_Det->isHidden()); // as the setting, before the showing set it
    EXPECT_FALSE(fmNorvMain->mnuPubli->isVisible());
    EXPECT_FALSE(fmNorvMain->popAttached->isVisible());
    EXPECT_EQ(fmNorvMain->TS_Video->B_Video_Print->height(), fmNorvMain->TS_Video->B_Video_Print->width());

    start("[Main]\nOneShot=0\n", 0, 44);
    norv::test::showMainWindow();
    EXPECT_FALSE(fmNorvMain->TS_Examen->bEmail->isHidden());
    EXPECT_EQ(fmNorvMain->mnuCabinet->text(), "Pharmacie");

    start("[Main]\nOneShot=0\n", 0, 17);
    norv::test::showMainWindow();
    EXPECT_FALSE(fmNorvMain->TS_Detail->B_Derks->isHidden());
    // The e-mail button just seen with brand 44 must be hidden again for this brand, which shows
    // that nothing is carried over from the previous start.
    EXPECT_TRUE(fmNorvMain->TS_Examen->bEmail->isHidden());

    start("[Main]\nOneShot=0\n", 0, 20);
    norv::test::showMainWindow();
    EXPECT_FALSE(fmNorvMain->TS_Detail->b_export->isHidden());
    EXPECT_EQ(fmNorvMain->TS_Detail->b_export->toolTip(), "Export 1:1");
    // Its group on the tool panel makes room for it.
    EXPECT_TRUE(norv::test::waitFor(
        [] { return fmNorvMain->TS_Detail->P_Export->width() >= fmNorvMain->TS_Detail->b_export->sizeHint().width(); }));

    start("[Main]\nOneShot=0\n[Options]\nLink=1\n[External]\nEasycad=1\n", 0, 22);
    norv::test::showMainWindow();
    EXPECT_TRUE(fmNorvMain->TS_Examen->B_FPI->isHidden());
    EXPECT_FALSE(fmNorvMain->TS_Detail->btSave2File->isHidden());
    EXPECT_TRUE(fmNorvMain->popEasycad->isVisible());
    EXPECT_FALSE(fmNorvMain->PopExportMatrixClip->isVisible());
}

TEST_F(MainWindow, LayoutScalesWithTheScreenResolution)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Every length, given or expected, goes through the same scaling, so one set of design
        // numbers covers both resolutions.
        const auto px = [scale](int v) { return Scaled(v, scale); };
        DrawingAreaInput in;
        in.window = QSize(px(1132), px(768));
        in.acqInfosWidth = px(280);
        in.top = px(8);
        in.scale = scale;
        in.slotEmpty = false;
        // The left edge is the information column plus 7: 280 + 7 = 287. The square measures 660,
        // which is 108 less than the window's height of 768.
        EXPECT_EQ(DrawingArea(in), QRect(px(287), px(8), px(660), px(660))); // bounded by the height
        in.window = QSize(px(900), px(2000));
        EXPECT_EQ(DrawingArea(in), QRect(px(287), px(8), px(520), px(520))); // by the width
        in.window = QSize(px(1132), px(768));
        in.kind = 'T';
        // Here the area is no longer square. Kind T is a third as high as it is wide, 804 / 3 =
        // 268.
        EXPECT_EQ(DrawingArea(in), QRect(px(287), px(8), px(804), px(268)));
        in.kind = 'S';
        in.bytesPerImage = 8192;
        // Kind S with 8192 bytes for an image is half as high as wide, 804 / 2 = 402. With 4096
        // bytes in variant 4 it drops to a third, 268. An empty slot goes back to 402 with the
        // byte count and variant unchanged, so neither is used when nothing is loaded.
        EXPECT_EQ(DrawingArea(in), QRect(px(287), px(8), px(804), px(402)));
        in.bytesPerImage = 4096;
        in.variant = 4;
        EXPECT_EQ(DrawingArea(in).height(), px(268));
        in.slotEmpty = true;
        EXPECT_EQ(DrawingArea(in).height(), px(402));

        const PatientColumns columns = PatientPanels(px(1132), scale);
        // Two equal columns share the width: (1132 - 52) / 2 = 540, and the right one begins 24
        // further on, at 564.
        EXPECT_EQ(columns.width, px(540));
        EXPECT_EQ(columns.rightLeft, px(564));

        const QRect drawing(px(287), px(8), px(660), px(660));
        const AroundDrawing beside = PlaceAroundDrawing(drawing, QSize(px(100), px(30)), px(400), px(1132), 0, scale);
        EXPECT_EQ(beside.preview, drawing.topLeft());
        // The drawing ends at 287 + 660 = 947, which leaves 1132 - 947 = 185 beside it. The
        // button, 100 wide, is centred in that rest; at scale 1 it stands 85 / 2 = 42 in from the
        // drawing's edge.
        EXPECT_EQ(beside.podoscope, QPoint(px(947) + (px(185) - px(100)) / 2, px(208)));
        // With 2 in place of 0 both move under the drawing, 10 below its lower edge: 8 + 660 + 10
        // = 678. The button then stands 280 to the right of the preview.
        const AroundDrawing below = PlaceAroundDrawing(drawing, QSize(px(100), px(30)), px(400), px(1132), 2, scale);
        EXPECT_EQ(below.preview, QPoint(px(287), px(678)));
        EXPECT_EQ(below.podoscope, QPoint(px(287) + px(280), px(678)));
    }

    // The window applies them at its own size.
    start();
    showWithTabs();
    fmNorvMain->showNormal();
    fmNorvMain->resize(1132, 768);
    const double s = UiScale(fmNorvMain);
    // The width is read back instead of assuming 1132, because the size asked for need not be the
    // one the window gets.
    const int W = fmNorvMain->width();
    // The same rule as for the two columns above, now with the real width and scale. The fields
    // after it are checked by their right edges, which keep 8 or 10 scaled pixels to the panel's
    // edge.
    EXPECT_EQ(fmNorvMain->TS_Patient->P_Pat1->width(), (W - Scaled(52, s)) / 2);
    EXPECT_EQ(fmNorvMain->TS_Patient->P_Pat3->x(), fmNorvMain->TS_Patient->P_Pat1->width() + Scaled(24, s));
    EXPECT_EQ(fmNorvMain->TS_Patient->T_NO->x() + fmNorvMain->TS_Patient->T_NO->width(), fmNorvMain->TS_Patient->P_Pat1->width() - Scaled(8, s));
    EXPECT_EQ(fmNorvMain->TS_Patient->T_Nom->x() + fmNorvMain->TS_Patient->T_Nom->width(), fmNorvMain->TS_Patient->P_Pat1->width() - Scaled(10, s));
    EXPECT_EQ(fmNorvMain->TS_Patient->T_Prof->width(), fmNorvMain->TS_Patient->T_Pat_Use->width());
    const QRect drawing = fmNorvMain->TS_Mesure->pDessin1->geometry();
    EXPECT_EQ(drawing.x(), Scaled(287, s));
    EXPECT_EQ(drawing.width(), drawing.height());
}

TEST_F(MainWindow, PictureOfTheAcquisitionPage)
{
    start();
    showWithTabs();
    fmNorvMain->showNormal();
    fmNorvMain->resize(1132, 768);
    choose(TfmNorvMain::PageMesure);
    // The window draws itself into the picture, so other windows on the screen cannot get into it.
    const QImage picture = fmNorvMain->grab().toImage();
    // Beside the test program, in the build's tests folder, whatever folder the test runs in.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath("mainwindow.png");
    // The file is read back and the checks below use that copy, so they also prove that the saved
    // picture can be used.
    ASSERT_TRUE(picture.save(file));
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    // The picture is in device pixels and the window's size is not. With a ratio of 2, a window of
    // 1132 x 768 gives 2264 x 1536.
    EXPECT_EQ(saved.size(), fmNorvMain->size() * fmNorvMain->devicePixelRatio());

    const qreal dpr = fmNorvMain->devicePixelRatio();
    const auto at = [&](QWidget* w, QPoint p) {
        // Widget positions are first brought into the window and then multiplied by the same
        // ratio. Without that, a screen with a higher ratio would be read at the wrong place.
        const QPoint q = w->mapTo(fmNorvMain, p) * dpr;
        return saved.pixelColor(q).rgb();
    };
    // The drawing area shows its white surface, the tool panel its panel colour.
    QWidget* drawing = fmNorvMain->TS_Mesure->pbDessin1;
    // Nothing is loaded, so the centre must show the bare background. The colour comes from the
    // widget's own palette and not from a fixed white.
    EXPECT_EQ(at(drawing, drawing->rect().center()), drawing->palette().color(QPalette::Base).rgb());
    EXPECT_GT(drawing->width(), 100);
    EXPECT_EQ(at(fmNorvMain->TS_Mesure->TB_Acqui, QPoint(1, 1)), QColor(230, 230, 230).rgb());

    // The drawing's square stays within the window, at the design size as maximised.
    const auto drawingInside = [] {
        QWidget* d = fmNorvMain->TS_Mesure->pDessin1;
        const QRect r(d->mapTo(fmNorvMain, QPoint(0, 0)), d->size());
        // A widget that had collapsed to nothing would also be square and inside the window, so a
        // minimum width is asked for as well.
        return d->width() > 100 && d->width() == d->height() && fmNorvMain->rect().contains(r);
    };
    EXPECT_TRUE(drawingInside()) << "1132 x 768";
    fmNorvMain->showMaximized();
    // The new size and the layout that follows it arrive as events, which have to be handled
    // before the drawing is measured again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawingInside()) << "maximised";
}

TEST_F(MainWindow, AnalysisCommandsActOnlyOnALoadedSlot)
{
    start();
    showWithTabs();
    TAnalysePage* ana = fmNorvMain->TS_Detail;
    TComparaisonPage* comp = fmNorvMain->TS_Compare;
    ASSERT_NE(ana->B_Calcul, nullptr);
    // The two expectations depend on different things. The commands need a loaded slot whatever
    // its kind; the timing panel follows the kind alone and shows for D and C, also with an empty
    // slot.
    const struct {
        char kind;
        bool loaded;
        bool commands, timing;
    } cases[] = {
        {'S', false, false, false},
        {'D', false, false, true},
        {'S', true, true, false},
        {'D', true, true, true},
        {'C', true, true, true},
    };
    TMesures& m = *fmNorvMain->Mesures;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.loaded ? " loaded" : " empty"));
        m.Slots[1].TypeMes = c.kind;
        // A loaded slot is imitated by a handle and a number of images. No recording is behind
        // them, so the controls must be decided from the slot's fields.
        m.Slots[1].Handle = c.loaded ? 11 : 0;
        m.Slots[1].NbImages = c.loaded ? 10 : 0;
        // Called directly, because writing to the slot tells no page about it. The one call also
        // has to bring the comparison page's timing panel up to date.
        ana->UpdateControls();
        for (QToolButton* b : {ana->B_Ana_Print, ana->B_Ana_PrintDown, ana->B_Calcul})
            EXPECT_EQ(b->isEnabled(), c.commands) << qPrintable(b->objectName());
        EXPECT_EQ(!comp->P_Comp_Dyn->isHidden(), c.timing);
    }
    // The last case leaves slot 1 looking loaded. The invented handle is taken out before the
    // forms are closed, so that closing does not meet a recording that never existed.
    m.Slots[1].Handle = 0;
}
