#pragma once
// "Analyse 10 zones": each foot of the dynamic measurement of slots 1 and 2 with the ten zones,
// maxima and axes the library draws, the chart of the ten zone curves over the images (forces,
// surfaces or duration x pressure), three reference points per foot that the user drags and the
// library's next calculation takes, the print and the spreadsheet export. The library's results
// file lies in a folder of the window's own, removed when it closes.
#include "app/exchange/xlexp.h"
#include "app/reports/tenzonereport.h"
#include "app/tools/maxima/max9rules.h"
#include "app/tools/maxima/max9workbook.h"

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>

class QChartView;
class QLogValueAxis;
class QValueAxis;
class QCheckBox;
class QLabel;
class QLineSeries;
class QTimer;
class QToolButton;

namespace norv {
class IniFile;
}

namespace norv::app {

class TMesures;
class TPaintBox;
class TRadioGroup;

// What the window asks of the frame.
struct DetectMaxHost {
    std::function<QString(int slot)> title; // the measurement's title line
    // The analysis view's drawing of a slot (screen mode); the slot's own drawing when not set.
    std::function<void(QPainter&, const QRect&, int slot)> drawSlot;
};

// A chart's axes: the bottom one, and the linear and logarithmic value axes of which one is shown.
struct TMax9ChartAxes {
    QValueAxis* bottom = nullptr;
    QValueAxis* linear = nullptr;
    QLogValueAxis* log = nullptr;
};

class TfmDetectMax : public QDialog {
    Q_OBJECT
public:
    explicit TfmDetectMax(TMesures& mesures, QWidget* parent = nullptr);
    ~TfmDetectMax() override;

    DetectMaxHost Host;

    void FormShow();
    // One step of the calculation sequence: ReadTag 2 the right foot, 1 the left foot and the
    // curves, 0 the points.
    void tmReadTimer();
    // Starts the sequence from the right foot.
    void StartCalculation();
    // Runs the whole sequence at once (what the timer does over three ticks).
    void CalculateNow();
    void manageButton(int tag);
    void manageCBclick(int tag);
    void rgTypeClick(int index);
    void cbLogClick();
    // The zone values at the image under bottom-axis value `x` of a foot's chart.
    void ChartHover(int foot, double x);
    void tmUpdateTimer();
    void ReadZoneSeries();
    void ReadMobilePoints();
    void SaveMobilePoints();
    // Per foot (1 left, 2 right), in box pixels.
    void PBMouseDown(int foot, QPoint at);
    void PBMouseMove(int foot, QPoint at, bool leftHeld);
    void PBMouseUp(int foot, QPoint at);
    void B_PrintClick();
    TXLResult btExcelClick();

    // The report's facts and the workbook's.
    TenZoneFacts Facts(const HeaderFacts& header);
    TMax9BookFacts BookFacts();
    // Writes the six sheets (and the empty seventh) into a new workbook; false when cancelled.
    bool WriteWorkbook(TWorkbook& book, const std::function<bool(const QString& step)>& step = {});

    QString ResultsPath() const;
    double PointScale() const;
    // The series of zone z of a foot.
    QLineSeries* Series(int foot, int zone) const;
    // The zones drawn for a foot, and the number of calculations made.
    const QImage& ZonePicture(int foot) const { return zones_[std::size_t(foot == 2 ? 1 : 0)]; }
    int Calculations = 0;

    QStringList ZoneNames;
    int CurveKind = kMax9Forces;
    const int CalcMode = 3;
    std::array<TMobilePoints, 2> MobilePoints{};
    int HoverPoint = -1;
    bool PointsLoaded = false;
    std::array<bool, 2> Dragging{};
    int ReadTag = -1;

    QWidget* P_Titre = nullptr;
    QToolButton *B_Print = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *B_Time = nullptr,
                *B_Impulse = nullptr, *btExcel = nullptr;
    TRadioGroup* rgType = nullptr;
    QCheckBox *cbCapteur = nullptr, *cbAxe = nullptr, *cbMax = nullptr, *cbLog = nullptr;
    TPaintBox *pbLeft = nullptr, *pbRight = nullptr;
    QChartView *leftCh = nullptr, *rightCh = nullptr;
    std::array<QLabel*, kMax9ZoneCount> lVal{}, rVal{};
    QTimer *tmRead = nullptr, *tmUpdate = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void calculate(int foot);
    void readZoneSeries(const IniFile& results);
    void readMobilePoints(const IniFile& results);
    // Both charts' value axes over the visible ones of these curves.
    void fitValueAxes(const std::array<QList<QPointF>, kMax9ZoneCount>& left,
                      const std::array<QList<QPointF>, kMax9ZoneCount>& right);
    void paintFoot(TPaintBox* box, QPainter& painter);
    void layOut();
    void restoreSlots();
    void setLog(bool on);
    int recording() const;
    int columns() const;

    TMesures& mesures_;
    QTemporaryDir folder_;
    std::array<QImage, 2> zones_;
    std::array<std::array<QLineSeries*, kMax9ZoneCount>, 2> series_{};
    std::array<TMax9ChartAxes, 2> axes_{};
    std::array<std::uint8_t, 2> savedViewMode_{};
    std::uint8_t savedSlot_ = 1;
    bool shown_ = false, restored_ = false;
};

} // namespace norv::app
