#pragma once
// The graphs form (`fmGraph`) of the "Graphes" tab: two charts, `grX` on top and `grY` below, with
// the curves, distributions and spectra of the loaded measurements. The choice panel on the left
// offers the graphs of the current measurement's kind; the value panels on the right show figures
// of posturology and dynamic measurements. Builders fill what each chart shows (`X`, `Y`) and
// `Render` hands it to the charts, whose series are made once.
#include "app/core/graphsource.h"
#include "app/exchange/xlsheets.h"
#include "app/pages/graphes/graphchart.h"
#include "app/pages/graphes/graphdata.h"
#include "app/widgets/radiogroup.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace norv::app {

class Report;
class TMesures;
class TFftForm;
class TStringGrid;

class TfmGraph : public QWidget, public TGraphSource {
    Q_OBJECT
public:
    explicit TfmGraph(QWidget* parent = nullptr);
    // Writes the form's settings when the settings file exists.
    ~TfmGraph() override;

    // The loaded measurements the graphs show.
    void Attach(TMesures* mesures) { Mesures = mesures; }

    // Frame operations.
    void ApplySeriesColors();
    void SetUnitLabels();
    void UpdateSlotButtons();
    // A right click on the slot button `button` of a dynamic or walkway measurement: its curves are
    // hidden or shown again; a hidden current button gives the choice to the next shown one.
    void ToggleSlotShown(int button);
    // Whether the curves of that slot button are hidden (dynamic and walkway measurements).
    bool ButtonHidden(int button) const;
    // Rebuilds the graphs of the current slot's kind; `user`: a choice made by the user.
    void Rebuild(bool user = false);
    void rgGraphClick(bool user = false);
    void rgGraphPostClick(bool user = false);
    void rgGraphDynClick(bool user = false);
    void rgTrackClick(bool user = false);
    void UpdatePanels();
    void ResetCharts();
    void Render();
    void UndoZoom();
    void Pop2GraphesClick();
    void PopPleinePageClick(int tag);
    void PopAutreGrapheClick();
    void ApplyPenWidth();
    void sbWidthDownClick();
    void sbWidthUpClick();
    void cbLibClick();
    void cb3DClick();
    void cbLogClick(QCheckBox* box);
    // Kept for the report page: the norm band is an overlay, so a repaint redraws it.
    void DrawNormBand();
    void ClearPosturoChoice() override;

    // The spreadsheet export of the loaded measurements, and what this page lends it: its graph
    // choices and curves, and the spectrum band and peak grids.
    void PopExportClipClick();
    TXLSources SpreadsheetSources();
    // What the frame lends the export of other pages (the coupling and walkway views).
    std::function<void(TXLSources&)> LendToSpreadsheet;

    // Copy, save and print.
    void PopCopieGraphClick(TGraphChart* chart);
    void PopSaveGraphClick(TGraphChart* chart);
    bool SaveGraph(TGraphChart* chart, const QString& fileName);
    void PrintView();
    // The graph report of the page in its current state.
    void FillGraph(Report& report);

    // The seven-zone analysis (kind 7), and the twelve-zone analysis (kind 12) with the sequence
    // analysis lent to its window; the ten-zone one has no window here.
    void OpenZoneAnalysis(int kind);
    // The fore/rear loads of the current dynamic measurement, modally.
    void OpenDyn2Zones();
    // The left/right synthesis curves of the current measurement, or of two steps of a walk.
    void OpenSynthesisGraph();
    // The medio-lateral analysis of the page's one or two measurements, modally.
    void OpenLateralAnalysis();
    // The iso-pressure window beside the analysis, shown or hidden (the fore/rear window's iso view).
    std::function<void(bool)> ShowIso;
    // The frame's footprint drawing of a slot, for the fore/rear window.
    std::function<void(QPainter&, const QRect&, int slot)> DrawSlot;
    QWidget* SeqForm = nullptr;    // the sequence analysis, lent
    QWidget* ZoneWindow = nullptr; // the twelve-zone window
    // Shows a window modally; returns when it is closed.
    std::function<void(QWidget*)> ShowModal;
    // The main window's phase check box, which display switch 27 follows afterwards.
    std::function<bool()> PhaseShown;
    // The gait-line box that display switch 9 follows after the seven-zone analysis, and the
    // measurement's title line for that window's caption.
    std::function<bool()> GaitLineShown;
    std::function<QString(int slot)> MesureTitle;

    // Posturology and coupled time curves.
    void BuildStabilogramGraph(int slot);
    void BuildDeviationGraph();
    void BuildInstabilityGraph();
    void BuildPosturoSpectrumGraph();
    void ShowPosturoValues();
    void cbDebClick();
    void cbFinClick();
    void LimitClick(int tag); // 0 "Valider", 1 "Annuler"
    void cbBaseGraphChange();

    // Coupled distributions, spectra and correlations.
    void BuildHistogramGraph(int slot);
    void BuildSectorHistogram();
    void BuildFftGraph(int slot, int type, int window);
    void BuildAutoCorrelationGraph(int slot);
    void BuildInterCorrelationGraph(int slot);
    void cbAbsClick();
    void cbMoyClick();
    void cbTypeChange();

    // The spectrum band and peak windows, and the band grids over the spectrum charts.
    void ShowFftInfos();
    void ShowFftPeaks();
    void ShowFftGrids();
    // The X and Y spectra of each slot alone (columns 1 to 4) drawn in print colours; the page shows
    // its own graphs again afterwards.
    std::array<QImage, 8> SpectrumPictures();
    // The coupling view's referential, as the spectrum reports name it.
    std::function<QString()> BaseAnaText;
    TStringGrid *sgFFT_X = nullptr, *sgFFT_Y = nullptr;
    // The coupling view's filter of the coupled slots (0 none, 1 low-pass, 2 high-pass).
    std::function<void(int kind)> Filter;
    int FilterKind = 0;

    // Dynamic step graphs.
    void BuildForcesGraph(int which, int kind);
    // The forces graph of the current slot's measurement (left foot, right foot) drawn in print
    // colours; the page shows its own graphs again afterwards.
    std::pair<QImage, QImage> ForcesPictures() override;
    // The report composer's chart, with the page's overlays, at the size asked.
    std::pair<QImage, QImage> ComposerCharts(TComposerChart chart, int quantity, int measureSlot, int onlySlots,
                                             QSize size) override;
    std::pair<QString, QString> SpectrumChoice() const override;
    QString ReferenceText() const override;
    void BuildSpeedGraph(int which);
    void BuildRotationGraph(int which);
    void LoadReferenceCurves(int which);
    void cbRefClick();
    void btMoveClick(int tag);
    void SetPhaseTime(int foot, int image);
    static void SortPhaseTimes(int (&times)[4]);
    void ShowPhases();
    void RazClick(int foot);
    // A phase time shown as the phase label reads it.
    QString PhaseText(int value, float delay) const;

    // Walkway graphs.
    void BuildTrackGraph();
    static void SmoothSeries(TSeriesData& series);

    // The overlays of a chart and its mouse presses.
    void AfterDraw(QPainter& painter, TGraphChart& chart);
    void ChartPressed(TGraphChart& chart, Qt::MouseButton button, QPoint viewPoint);

    // What the charts show.
    TChartData X, Y;

    // Choice panel.
    QGroupBox* P_Choix = nullptr;
    TRadioGroup* rgGraph = nullptr;
    TRadioGroup* rgGraphPost = nullptr;
    TRadioGroup* rgGraphDyn = nullptr;
    TRadioGroup* rgTrack = nullptr;
    QGroupBox *P_Phases = nullptr, *P_Histo = nullptr, *P_Coupe = nullptr, *P_Base = nullptr, *P_Ref = nullptr,
              *P_Abscisses = nullptr, *P_PostGraph = nullptr, *P_FFT = nullptr, *P_DravoGraph = nullptr,
              *Panel2 = nullptr, *P_Coord = nullptr;
    QCheckBox *cbPC = nullptr, *cbAbs = nullptr, *cbMoy = nullptr, *cbDeb = nullptr, *cbFin = nullptr,
              *cbRef = nullptr, *cbLogPost = nullptr, *cbLog = nullptr, *cbRaies = nullptr, *cbNormes = nullptr,
              *cbOrigine = nullptr, *cb3D = nullptr, *cbLib = nullptr;
    QToolButton *B_RAZ_G = nullptr, *B_RAZ_D = nullptr, *B_Limit_OK = nullptr, *B_Limit_Cancel = nullptr,
                *sbWidthUp = nullptr, *sbWidthDown = nullptr;
    std::array<QToolButton*, 8> RefArrows{};
    QComboBox *cbBaseGraph = nullptr, *cbType = nullptr, *cbFenetre = nullptr;
    QRadioButton *rbImg = nullptr, *rbTps = nullptr;
    QLabel *lX = nullptr, *lY = nullptr;
    // The sides of a deviation: right and left on the top chart, front and back on the bottom one.
    QLabel *lDroite = nullptr, *lGauche = nullptr, *lAvant = nullptr, *lArriere = nullptr;

    // Value panels.
    QWidget *P_DataPosturo = nullptr, *P_LatLat = nullptr, *P_AntPost = nullptr, *P_Ins = nullptr;
    QLineEdit *eEtdX = nullptr, *eEcartX = nullptr, *eVitMoyX = nullptr, *eEtdY = nullptr, *eEcartY = nullptr,
              *eVitMoyY = nullptr, *edLong = nullptr, *EdSurf = nullptr, *edVitMoy = nullptr, *edLS = nullptr,
              *edLatVitMoy = nullptr, *edAntVitMoy = nullptr, *edLatType = nullptr, *edAntType = nullptr,
              *edMoyX = nullptr, *edMoyY = nullptr;
    // The unit captions beside the value edits, by control name.
    std::vector<std::pair<QLabel*, int>> UnitLabels; // 0 length, 1 speed, 2 small area, 3 per length
    QWidget *P_DataDyn = nullptr, *P_DynG = nullptr, *P_DynD = nullptr, *P_Legende = nullptr;
    std::array<QWidget*, 4> P_Leg{}; // 1 to 3
    std::array<QLabel*, 4> TG{}, TD{}; // T1 to T4 of each foot (0-based)
    std::array<QLabel*, 3> PhG{}, PhD{};

    // Charts.
    QWidget* pGraph = nullptr;
    TGraphChart* grX = nullptr;
    TGraphChart* grY = nullptr;
    QMenu* PopGraph = nullptr;
    QAction *PopCopieGraph = nullptr, *PopSaveGraph = nullptr, *PopExportClip = nullptr, *PopPleinePage = nullptr,
            *PopAutreGraphe = nullptr, *Pop2Graphes = nullptr;

    // The graphs tab's controls that the form drives: the slot buttons and panels of dynamic and
    // walkway measurements, the coupling tools and the print button.
    std::array<QToolButton*, 5> B_Graph{}; // 1 to 4
    std::array<QWidget*, 5> P_Graph{};
    QWidget* P_Graph_Dravo = nullptr;
    QToolButton *B_FFT = nullptr, *B_Pics = nullptr, *B_Graph_Print = nullptr;
    QCheckBox* cbTab = nullptr;
    // For coupled measurements the slot buttons are the coupling view's: which slots have one,
    // which are shown, their hints and colours (lent by the frame).
    std::function<void()> CoupledSlotButtons;
    // A right click on a slot button or panel of the page: hides or shows that slot.
    std::function<void(int slot)> SlotRightClick;

    // State.
    std::array<std::array<double, 37>, 5> SectorX{}, SectorY{}; // slots 1 to 4
    int PhaseTimesLeft[4] = {}, PhaseTimesRight[4] = {};
    float DevOriginX = 0, DevOriginY = 0;
    float RefScaleX[2] = {1, 1}, RefScaleY[2] = {1, 1};
    std::array<std::int32_t, 3> DynHandles{}; // 1 and 2
    std::array<bool, 5> HiddenButtons{};      // 1 to 4, until a measurement is loaded again
    int PenWidth = 0;
    std::uint8_t ChartMode = 2;
    std::uint8_t PrintMode = 0;
    float CutStart = 0, CutEnd = 0;
    float ForceMax = 0;

    TMesures* Mesures = nullptr;
    // The colour of a slot's curves; invalid when the slot draws nothing. By default a loaded slot
    // takes its series colour of the settings (screen or print).
    std::function<QColor(int slot, int printMode)> SlotColor;
    // The coupling view's referential choice, given the same index as `cbBaseGraph`.
    std::function<void(int index)> SetBaseAna;
    // Shows the current measurement again after the limits changed it.
    std::function<void()> ShowCurrentMesure;
    // The file a chart is saved to, empty when the user cancels (the data module's save dialog).
    std::function<QString()> AskSaveName;
    // Shows the filled graph report in preview or prints it.
    std::function<void(Report&)> DeliverReport;

private:
    char kind() const;
    int curSlot() const;
    QColor colourOf(int slot) const;
    double abscissa(int image, double frequency, bool milliseconds) const;
    void singleChartMode();
    void placeSideLabels();
    void setChartMode(int mode);
    void readSettings();
    void writeSettings() const;
    void axisSetUp(bool deviation);
    void drawSector(QPainter& painter, TGraphChart& chart);
    void drawOptionLines(QPainter& painter, TGraphChart& chart);
    void drawLimitLines(QPainter& painter, TGraphChart& chart);
    void drawZeroLines(QPainter& painter, TGraphChart& chart);
    void drawBandLines(QPainter& painter, TGraphChart& chart);
    void drawPhaseLines(QPainter& painter, TGraphChart& chart);
    void buildPanels();
    void buildValuePanels();
    void buildFftGrids();
    void placeFftGrids();
    void showFftForm(TFftForm* form);
    void openSevenZones();
    void openTenZones();
    TGraphChart* popupChart_ = nullptr;
};

} // namespace norv::app
