#pragma once
// The main window: the frame of everything the practitioner works with. Its creation initialises
// the library with the product variant's flags and decides whether the program can run; its first
// showing lays the window out for the variant and the brand; its page control allows or refuses
// page changes, leaves the old page and enters the new one. Closing it closes the library and
// saves. The frame holds the menus, the page control, the window's state and its timers; the
// pages hold their controls.
//
// Pages and state are public: the commands, the views and the window messages of the program use
// them in place, by the names the pages give them.
#include "app/core/context.h"
#include "app/core/pageindex.h"

#include <QImage>
#include <QMainWindow>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QSlider;
class QToolButton;
class QTimer;

namespace norv::winmsg {
class Window;
}

namespace norv::app {

class TPictureMenu;

class TAccueilPage;
class TAcquisitionPage;
class TAgendaPage;
class TAnalysePage;
class TComparaisonPage;
class TCourrierPage;
class TExamenPage;
class TGraphesPage;
class TInterpretationPage;
class TMesures;
class TNotifier;
class TPage;
class TPageControl;
class TPatientPage;
class TRapportPage;
class TSequentiellePage;
class TVideoPage;
class TfmMsgBox;
class TfmParamCou;
class TLoadCommand;
class TMesureDisplay;
struct AnalysisControls;
class WindowMessageServer;
struct PageEntry;

class TfrmAnal12Zone;
class TF_Iso;
class TfmCalculs;
class TAnalyseTools;

class TfmNorvMain : public QMainWindow {
    Q_OBJECT
public:
    // Index of each page in `PC_PAGE` (the value kept in `CurView` of `Mesures`).
    using enum PageIndex;

    explicit TfmNorvMain(QWidget* parent = nullptr);
    ~TfmNorvMain() override;

    // The window's handle for the library's messages.
    int Handle() const;
    // Brings the window in front of the others (a second start asked for it).
    void BringToFront();
    // An edit or an acquisition is in progress: no page change, no closing.
    bool EditInProgress() const;

    // Page control events. `PC_PAGEChange` also runs after a page was selected by program.
    bool PC_PAGEChanging();
    void PC_PAGEChange();
    // Makes every tab visible again (the home page's buttons).
    void ShowAllTabs();

    // Repaints the tool panel of the active page.
    void RedrawActivePage();
    // The iso window, made after the frame, edits the levels of the loaded measurements.
    void LendIsoWindow(TF_Iso* iso);
    // The twelve-zone window, made after the frame, acts on the sequence analysis.
    void LendZoneWindow(TfrmAnal12Zone* zone);
    // The calculation sheet, made after the frame, gets its button on the analysis page.
    void LendCalculs(TfmCalculs* calculs);
    // Unit captions of the weight and height labels here and on the examination form.
    void SetUnitCaptions();
    // Closes every open print preview.
    void ClosePreviews();
    // The window may change size only while no acquisition runs.
    bool FormCanResize() const;
    void FormResize();

    // The window's title names the measurement of a slot.
    QString MesureTitle(int slot) const;
    // The analysis page's animation, for the frame's commands.
    void SetAnimation(bool on);
    void SaveMesureImageToDocs();
    // Image stepping of the current slot: 0 first, 1 previous, 2 next, 3 last.
    void StepImageClick(int step);
    // The load dialog, then what it chose: the pages' load buttons ask for it through the notifier.
    std::unique_ptr<TLoadCommand> LoadCommand;
    // Loads the current row into the slots and shows the current slot; every page follows it.
    std::unique_ptr<TMesureDisplay> MesureDisplay;
    // The plate is looked for once the window shows (from the event loop, so that the window is
    // drawn and answers meanwhile); until it is found or not, acquisitions wait.
    bool PlateDetecting() const { return ctx_.Plate.Detecting; }
    void DetectPlate();
    // A command that needs the plate, while it is being looked for: a message, and true.
    bool RefusedWhileDetecting();

    // The window's messages: the library's, the coupled programs' and the remote commands.
    std::intptr_t WndProc(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);
    // Other programs' messages reach the window procedure through a local socket named after
    // `window`; false when it cannot listen.
    bool ListenForOutsidePrograms(const QString& window = QStringLiteral("TfmNorvMain"));
    // A copy-data record from another program (the scanner's picture path).
    void WMCopyData(std::int32_t identifier, const QByteArray& data);

    // The practice identity, with the configuration and help menus off meanwhile.
    void mnuCabinetClick();
    // The main menu's own commands (norvmainmenu.cpp): the users after an administrator's login,
    // the language of the next start, the M/M manual, the load-cell test program.
    void mnuDroitsClick();
    void mnuLangueClick();
    void mnuMMClick();
    // The CPEI legend (Tag 1) or the Vuvaza one, under the entry's caption.
    void mnuAnrepClick(QAction* item);
    void mnuTestPesonClick();
    // Keys, previewed before the control that has the focus (norvmainkeys.cpp).
    void FormKeyDown(QKeyEvent* event);
    void FormKeyUp(QKeyEvent* event);
    void FormKeyPress(QChar key);
    // One idle second; at the threshold the login locks the window until it succeeds.
    void TimerTempsTimer();
    // The idle lock's login is up: commands from outside are refused.
    bool Locked = false;

    // What the pages, tool windows, dialogs and reports work with; the frame makes it and hands it
    // down.
    TContext& Context() { return ctx_; }
    TNotifier& Notifier() { return *notifier_; }

    // State.
    std::unique_ptr<TMesures> Mesures;
    std::int32_t IdleTicks = 0;
    bool FirstShow = false;
    bool ZipDllMissing = false;
    // Brand 7 keeps the patient archive for coupled programs here.
    QString ZipFileName;

    // Menus.
    QMenu* mnuFile = nullptr;
    QMenu* mnuUtil = nullptr;
    QMenu* mnuStat = nullptr;
    QMenu* mnuParametres = nullptr;
    QMenu* mnuAide = nullptr;
    QAction* mnuNormes = nullptr;
    QAction* mnuTypes = nullptr;
    QAction* mnuQuit = nullptr;
    QAction* mnuPubli = nullptr;
    QAction* mnuParam = nullptr;
    QAction* mnuAgenda = nullptr;
    QAction* mnuCabinet = nullptr;
    QAction* mnuAnrep = nullptr;
    QAction* mnuCPEI = nullptr;
    QAction* mnuNews = nullptr;
    // Popups lent to the views.
    QMenu* PopMesure = nullptr;
    QMenu* PopPaintBox = nullptr;
    QMenu* PopGraph = nullptr;
    QMenu* popAnaZone = nullptr;
    QAction* popAttached = nullptr;
    QAction* PopExportMatrixClip = nullptr;
    QAction* popEasycad = nullptr;
    QAction* popRealSize = nullptr;
    QAction* PopAttachPB = nullptr;
    // The copy and save entries of the paint-box and chart popups, for the view they opened on.
    TPictureMenu* PaintBoxMenu = nullptr;
    TPictureMenu* GraphMenu = nullptr;
    QAction* PopExportClip = nullptr;
    QAction* pop10zones = nullptr;
    QAction* pop12zones = nullptr;
    QAction* pop7zones = nullptr;

    // Frame and pages. Each page owns its controls and the forms docked on it.
    QWidget* P_Fond = nullptr;
    TPageControl* PC_PAGE = nullptr;
    TAccueilPage* TS_Accueil = nullptr;
    TAgendaPage* TS_Agenda = nullptr;
    TPatientPage* TS_Patient = nullptr;
    TExamenPage* TS_Examen = nullptr;
    TAcquisitionPage* TS_Mesure = nullptr;
    TAnalysePage* TS_Detail = nullptr;
    TSequentiellePage* TS_Seq = nullptr;
    TGraphesPage* TS_Graph = nullptr;
    TComparaisonPage* TS_Compare = nullptr;
    TInterpretationPage* TS_ResSeq = nullptr;
    TRapportPage* TS_Rapport = nullptr;
    TVideoPage* TS_Video = nullptr;
    TCourrierPage* TS_Courrier = nullptr;
    // The page of an index of `PC_PAGE`.
    TPage* Page(int index) const;

    // Timers: the radio electronics' sleep, the idle lock; and the analysis page's image animation.
    QTimer* tmSleepMode = nullptr;
    QTimer* timerAnime = nullptr;
    QTimer* TimerTemps = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAnalyseTools* anaTools_ = nullptr;
    enum class PlateDetection { Pending, Running, Done };
    PlateDetection plateDetection_ = PlateDetection::Done;
    void setPlateDetection(PlateDetection state)
    {
        plateDetection_ = state;
        ctx_.Plate.Detecting = state != PlateDetection::Done;
    }
    bool plateAcqEnabled_ = false; // acquisitions as the library's start left them
    // The library results that leave the program without acquisitions: their message and status.
    void TakePlateStatus();
    // What follows whether acquisitions are possible: the posturology variant's checks, the sleep
    // timer and the acquisition controls.
    void ApplyPlateStatus();
    // The controls that use the plate: the acquisition and test buttons, the live views, the remote.
    void enablePlateControls(bool on);
    void FormCreate();
    void FormShow();
    void DockViews();
    bool FormCloseQuery();
    void FormClose();
    void tmSleepModeTimer();
    // The roads of the pages' commands to the frame, through the notifier.
    void connectCommands();
    // The exports of the link folder from the analysis, graphs and measurement popups.
    void connectCoupling();
    // The model's views, the drawings, the stepping and load commands.
    void connectMesures();
    // What pages lend one another, and the frame's popups they borrow.
    void lendBetweenPages();
    void lendSequence();
    // The frame's part of the measurement display: the title, the tabs, the record buttons.
    void mesureShown(int view);
    void controlsChanged(const AnalysisControls& controls);
    void updateRecordButtons();

    void buildMenus();
    void buildMainMenu();
    // Keys and activity of the whole program reach the window's handlers and the idle count.
    void watchInput();
    // Menus off while a dialog of the configuration or help menus is open.
    void lockMenus(bool locked);
    // A legend entry is offered while its page is in the program folder.
    void updateLegendEntries();
    void buildPages();
    // What the page entered is told of the current measurement and the display switches.
    PageEntry pageEntry(int page) const;
    // The background panel fills the client area, or keeps its own height at the top.
    void setFondAligned(bool aligned);
    // Height of the background panel on the comparison page: the tabs and the page's tool panel.
    int compareFondHeight() const;
    void layoutClient();

    TContext ctx_;
    TNotifier* notifier_ = nullptr;
    std::unique_ptr<winmsg::Window> window_;
    std::unique_ptr<TfmMsgBox> msgBox_;
    std::unique_ptr<TfmParamCou> paramCou_;
    std::unique_ptr<WindowMessageServer> mailbox_;
    std::array<TPage*, PageCount> pages_{};
    QWidget* client_ = nullptr;
    bool fondAligned_ = true;
    // The animation was running when a modal window held it.
    bool animationHeldRunning_ = false;
};

inline TfmNorvMain* fmNorvMain = nullptr;

} // namespace norv::app
