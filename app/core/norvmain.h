#pragma once
// The main window: the frame of everything the practitioner works with. Its creation initialises
// the library with the product variant's flags and decides whether the program can run; its first
// showing docks the views into the pages and lays the window out for the variant and the brand;
// its page control allows or refuses page changes and sets the library's display switches of the
// page entered. Closing it closes the library and saves.
//
// Controls and state are public: the commands, the views and the window messages of the program
// use them in place, by the names the pages give them.
#include <QImage>
#include <QMainWindow>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace norv::winmsg {
class Window;
}

namespace norv::app {

class TMesures;
class TPageControl;
class TPaintBox;
class TToolPanel;
class TfmMsgBox;
class TfmParamCou;

class TfmNorvMain : public QMainWindow {
    Q_OBJECT
public:
    // Index of each page in `PC_PAGE` (the value kept in `CurView` of `Mesures`).
    enum Page {
        PageAccueil, PageAgenda, PagePatient, PageExamen, PageMesure, PageDetail, PageSeq,
        PageGraph, PageCompare, PageResSeq, PageRapport, PageVideo, PageCourrier, PageCount
    };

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
    // Unit captions of the weight and height labels here and on the examination form.
    void SetUnitCaptions();
    // Closes every open print preview.
    void ClosePreviews();
    // The window may change size only while no acquisition runs.
    bool FormCanResize() const;
    void FormResize();

    // State of the current measurement, refined by the measurement display's own work.
    void LoadCurrentMesure(std::uint8_t count);
    void ShowCurrentMesure();
    QString MesureTitle(int slot) const;
    void UpdateAnalysisControls();
    void SetAnimation(bool on);
    void SaveMesureImageToDocs();
    // The plate test of the acquisition page.
    void B_Mes_TestClick();

    // State.
    std::unique_ptr<TMesures> Mesures;
    std::int32_t InitStatus = 0;
    std::int32_t IdleTicks = 0;
    bool TestRunning = false;
    bool FirstShow = false;
    bool ZipDllMissing = false;
    bool ImageSavePending = false;
    bool Closing = false;
    bool NewRecord = false;
    bool CtrlClick = false;
    std::uint8_t AcqTalonSwitch = 1;
    std::uint8_t AcqPosSwitch = 0;
    std::uint8_t AnaTalonSwitch = 1;
    std::uint8_t AnaPosSwitch = 0;
    bool DisplaySwitch24 = true;
    std::int16_t PanX = 0;
    std::int16_t PanY = 0;
    float ZoomFactor = 1.0f;
    QImage ScanBitmap;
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
    QAction* mnuAgenda = nullptr;
    QAction* mnuCabinet = nullptr;
    QAction* mnuAnrep = nullptr;
    QAction* mnuNews = nullptr;
    // Popups lent to the views.
    QMenu* PopMesure = nullptr;
    QMenu* PopPaintBox = nullptr;
    QMenu* PopGraph = nullptr;
    QMenu* PopPrint = nullptr;
    QMenu* popAnaZone = nullptr;
    QAction* popAttached = nullptr;
    QAction* PopExportMatrixClip = nullptr;
    QAction* popEasycad = nullptr;
    QAction* popRealSize = nullptr;
    QAction* PopAttachPB = nullptr;
    QAction* PopExportClip = nullptr;
    QAction* popPrintAttach = nullptr;
    QAction* pop10zones = nullptr;

    // Frame and pages.
    QWidget* P_Fond = nullptr;
    TPageControl* PC_PAGE = nullptr;
    QWidget* TS_Accueil = nullptr;
    QWidget* TS_Agenda = nullptr;
    QWidget* TS_Patient = nullptr;
    QWidget* TS_Examen = nullptr;
    QWidget* TS_Mesure = nullptr;
    QWidget* TS_Detail = nullptr;
    QWidget* TS_Seq = nullptr;
    QWidget* TS_Graph = nullptr;
    QWidget* TS_Compare = nullptr;
    QWidget* TS_ResSeq = nullptr;
    QWidget* TS_Rapport = nullptr;
    QWidget* TS_Video = nullptr;
    QWidget* TS_Courrier = nullptr;

    // Patient page.
    TToolPanel* TB_Patient = nullptr;
    QToolButton* B_Pat_New = nullptr;
    QToolButton* B_Pat_OK = nullptr;
    QFrame* P_Pat1 = nullptr;
    QFrame* P_Pat2 = nullptr;
    QFrame* P_Pat3 = nullptr;
    QFrame* P_Pat4 = nullptr;
    QLabel* lPatDossier = nullptr;
    QLineEdit* T_NO = nullptr;
    QComboBox* T_Pat_Use = nullptr;
    QLineEdit* T_Nom = nullptr;
    QLineEdit* T_Prenom = nullptr;
    QLineEdit* T_BirthDT = nullptr;
    QLineEdit* T_LieuNais = nullptr;
    QComboBox* T_Prof = nullptr;
    QComboBox* T_Pied = nullptr;
    QLineEdit* T_Poids = nullptr;
    QLabel* lPatKG = nullptr;
    QLineEdit* T_Taille = nullptr;
    QLabel* lPatm = nullptr;
    QLineEdit* T_Pointure = nullptr;
    QLineEdit* T_Adresse = nullptr;
    QComboBox* T_Ville = nullptr;
    QPlainTextEdit* TM_Note = nullptr;

    // Examination page.
    TToolPanel* TB_Examen = nullptr;
    QToolButton* B_Exa_New = nullptr;
    QToolButton* B_Exa_OK = nullptr;
    QToolButton* B_Exa_Docs = nullptr;
    QToolButton* B_FPI = nullptr;
    QToolButton* bEmail = nullptr;

    // Acquisition page.
    TToolPanel* TB_Acqui = nullptr;
    QToolButton* B_Mes_Zoom = nullptr;
    QToolButton* B_ZoomDown = nullptr;
    QToolButton* B_Pause = nullptr;
    QToolButton* btLive = nullptr;
    QToolButton* btElectro = nullptr;
    QToolButton* B_BarGraph = nullptr;
    QToolButton* B_Mes_Test = nullptr;
    QToolButton* B_Remote = nullptr;
    QWidget* AcqArea = nullptr; // the page below its tool panel
    QFrame* pDessin1 = nullptr;
    TPaintBox* pbDessin1 = nullptr;
    QFrame* P_AcqInfos = nullptr;
    QPushButton* B_Podoscope = nullptr;
    QWidget* vwPreview = nullptr;

    // Analysis page.
    TToolPanel* TB_Analyse = nullptr;
    QToolButton* B_LeftFoot = nullptr;
    QToolButton* B_RightFoot = nullptr;
    QToolButton* B_Twice = nullptr;
    QToolButton* B_Time_Det = nullptr;
    QToolButton* B_Impulse_Det = nullptr;
    QToolButton* B_Risk = nullptr;
    QToolButton* B_Ana_But = nullptr;
    QToolButton* B_AnaLat = nullptr;
    QToolButton* B_AnaZone = nullptr;
    QToolButton* B_PodoComp = nullptr;
    QToolButton* B_Derks = nullptr;
    QWidget* P_CB = nullptr;
    QCheckBox* cbGaitLine = nullptr;
    QCheckBox* cbMaxLine = nullptr;
    QCheckBox* cbPhase = nullptr;
    QWidget* P_Export = nullptr;
    QToolButton* btSave2File = nullptr;
    QToolButton* b_export = nullptr;

    // Comparison page and its side bar.
    TToolPanel* TB_Compare = nullptr;
    QWidget* P_Comp_Dyn = nullptr;
    QFrame* TB_CompVert = nullptr;
    QToolButton* B_Vertical = nullptr;
    QToolButton* B_Horizontal = nullptr;

    // Video page.
    TToolPanel* TB_Video = nullptr;
    QToolButton* B_VideoLeft = nullptr;
    QToolButton* B_VideoRight = nullptr;
    QToolButton* B_Video_Print = nullptr;
    QToolButton* B_Video_PrintDown = nullptr;

    // Timers: the radio electronics' sleep, the image animation, the idle lock.
    QTimer* tmSleepMode = nullptr;
    QTimer* timerAnime = nullptr;
    QTimer* TimerTemps = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void DockViews();
    bool FormCloseQuery();
    void FormClose();
    void tmSleepModeTimer();

    void buildMenus();
    void buildPages();
    void buildPatientPage();
    void buildExamenPage();
    void buildMesurePage();
    void buildDetailPage();
    void buildComparePage();
    void buildVideoPage();
    // Puts a form on a page, under the page's tool panel.
    void dock(QWidget* form, QWidget* page);
    // The background panel fills the client area, or keeps its own height at the top.
    void setFondAligned(bool aligned);
    // Height of the background panel on the comparison page: the tabs and the page's tool panel.
    int compareFondHeight() const;
    void layoutClient();
    void layoutPatientPage(int windowWidth, double scale);

    std::unique_ptr<winmsg::Window> window_;
    std::unique_ptr<TfmMsgBox> msgBox_;
    std::unique_ptr<TfmParamCou> paramCou_;
    QWidget* client_ = nullptr;
    bool fondAligned_ = true;
};

inline TfmNorvMain* fmNorvMain = nullptr;

} // namespace norv::app
