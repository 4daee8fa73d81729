#pragma once
// The twelve-zone sequence analysis: one foot of the current measurement divided by nine lines
// that the user moves with the mouse, with the force share, surface, maximum and mean pressure of
// each zone over the images as four charts and a result grid, and the rotation that stores a
// straightened copy of a recording. Docked on the sequence page, lent to the twelve-zone window.
#include "app/core/seqrules.h"

#include <QChartView>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace norv::app {

class TMesures;
class TPaintBox;
struct AnaSeqFacts;
struct HeaderFacts;

// One of the four charts: a curve per zone over the images.
class TSeqChart : public QChartView {
public:
    TSeqChart(const QString& name, QWidget* parent = nullptr);
    void SetTitle(const QString& title);
    void Clear();
    // The curves of every zone that has one (none where null), in place of the chart's.
    void SetCurves(const std::array<const std::vector<double>*, 13>& values, const std::array<QColor, 13>& colours,
                   int penWidth);
    void ShowZone(int zone, bool shown);
    // The zones that have a curve.
    int SeriesCount() const;
    std::vector<double> Values(int zone) const;
    bool ZoneShown(int zone) const;
    QImage Picture();

private:
    QLineSeries* seriesOf(int zone);
    std::array<QLineSeries*, 13> series_{};
};

// What the analysis asks of the frame and the pages around it.
struct AnaSeqHost {
    // The shown foot is the left one (the analysis page's left foot or both feet are down).
    std::function<bool()> leftShown;
    // The analysis page's left-foot button alone is down (the legend's orientation).
    std::function<bool()> leftOnly;
    // The frame's foot handler with the sequence page's left (1) or right (2) foot button.
    std::function<void(int foot)> selectFoot;
    // The graphs page's line width.
    std::function<int()> penWidth;
    // The frame draws the slot into the drawing as its analysis drawing does; the slot's own drawing
    // when not set.
    std::function<void(QPainter&, const QRect&, int slot)> drawSlot;
    // The rotated copy stored under identifier `recording`: a measurement row appended for it and
    // loaded into the current slot; false when the row could not be written.
    std::function<bool(int recording, const QString& note)> storeRotated;
    // The sequence spreadsheet export, opened modally.
    std::function<void()> exportSeries;
    // The main window is laid out: the form lays itself out only then.
    std::function<bool()> laidOut;
};

class TfmAnaSeq : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaSeq(QWidget* parent = nullptr);
    void Attach(TMesures* mesures);

    AnaSeqHost Host;

    void ActivateAnalysis(bool on);
    // 0 full, 1 after an end was dragged, 2 after a movable line was moved.
    void RefreshAnalysis(int mode);
    void SetGridTitles();
    void ComputeAxes(int mode);
    void ComputeZones();
    void FillResultGrid();
    // Fills and prints the sequence report; the button is off meanwhile.
    void PrintView(QAbstractButton* button = nullptr);
    // The report's facts: charts, legend and drawing on white, the grid's texts.
    AnaSeqFacts Facts(const HeaderFacts& header);

    // Mouse on the drawing, in its pixels.
    void pbProtocMouseDown(QPoint at);
    void pbProtocMouseMove(QPoint at);
    void pbProtocMouseUp(QPoint at);
    void pbProtocClick();
    // Legend: toggles zone z.
    void ImageClick(int zone);
    // The zone under a point of the legend, 0 when none.
    int LegendZoneAt(QPoint at) const;

    // Rotation.
    void cbRotationClick();
    void B_RotateClick();
    void eAngleChange(int angle);
    void B_Valid_RotClick();
    void B_Cancel_RotClick();
    double AxisAngleOfShownFoot();

    int Slot() const;
    TAxes& Axes() { return editor_.Axes; }

    // Zone colours 1 to 12.
    static const std::array<QColor, 13> ZoneColors;

    TAxisEditor& Editor() { return editor_; }
    TZoneSet Zones;
    TMaxValues MaxImageValues{};
    std::array<bool, 13> ZoneVisible{};
    TGridCells Grid;
    bool Active = false;
    int PressureUnit = 0;
    int LeftAngle = 0, RightAngle = 0;
    double ForceReference = 1;
    float ScaleX = 1, ScaleY = 1;

    QWidget *P_Seq1 = nullptr, *P_Seq2 = nullptr, *P_Dessin = nullptr, *P_Chiffre = nullptr, *P_Rotate = nullptr;
    TPaintBox *pbProtoc = nullptr, *pbChiffre = nullptr;
    QSlider* tbPodo = nullptr;
    QTableWidget* ResGrid = nullptr;
    TSeqChart *chForce = nullptr, *chSurface = nullptr, *chPMax = nullptr, *chPmoy = nullptr;
    QCheckBox* cbRotation = nullptr;
    QSpinBox* upAngle = nullptr;
    QLineEdit* eAngle = nullptr;
    QAbstractButton *B_Rotate = nullptr, *B_Valid_Rot = nullptr, *B_Cancel_Rot = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintProtoc(QPainter& painter);
    void drawAxes(QPainter& painter);
    void paintLegend(QPainter& painter);
    void addZoneSeries(int zone, const std::vector<std::array<float, 3>>& items);
    void computeScale();
    void layOut();
    void trackChanged();
    bool leftShown() const;
    std::array<TSeqChart*, 4> charts() const;
    void showGrid();

    TMesures* mesures_ = nullptr;
    TAxisEditor editor_;
    bool pressed_ = false;
};

} // namespace norv::app
