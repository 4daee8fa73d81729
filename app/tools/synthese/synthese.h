#pragma once
// "Graphe Synthèse": surface, mean pressure and maximum pressure of both feet over time, a cursor
// that picks an image on any chart, the footprint of each foot at that image and its values.
// `TfmGraphDynLR` shows the two feet of a dynamic measurement over all its images; `TfmSynthese`
// one step of each foot of a walk, chosen among its first three steps.
#include "app/tools/synthese/synthchart.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QToolButton;

namespace norv::app {

class TMesures;
class TPaintBox;
struct GrDynLRReportFacts;

// What the windows take from the graphs page that opens them.
struct SynthesisHost {
    bool timeMode = false; // x in ms rather than images
    int penWidth = 2;
    bool view3D = false; // the charts in depth, as the graphs page shows its own
    // The analysis drawing of a slot (its foot side and current image as set), for the footprints.
    std::function<void(QPainter&, const QRect&, int slot)> drawSlot;
};

// Foot 1 red, foot 2 navy.
QColor SynthFootColour(int foot);

// What both windows share: the three charts, the footprints, the values and the print button.
class TSynthWindow : public QDialog {
    Q_OBJECT
public:
    TSynthWindow(TMesures& mesures, SynthesisHost host, const QString& name, QWidget* parent);

    std::array<TSynthChart*, 3> Charts() const { return {chSurf, chAvg, chMax}; }
    // The report's facts: the charts on white and the footprints at the cursor.
    GrDynLRReportFacts ReportFacts();

    TSynthChart *chSurf = nullptr, *chAvg = nullptr, *chMax = nullptr;
    QWidget *panLeft = nullptr, *panRight = nullptr, *panDataL = nullptr, *panDataR = nullptr;
    TPaintBox *pbLeft = nullptr, *pbRight = nullptr;
    QLabel *SurfL = nullptr, *PMaxL = nullptr, *PAvgL = nullptr, *SurfR = nullptr, *PMaxR = nullptr, *PAvgR = nullptr;
    QLabel *lblSurfL = nullptr, *lblPMaxL = nullptr, *lblPAvgL = nullptr, *lblSurfR = nullptr, *lblPMaxR = nullptr,
           *lblPAvgR = nullptr;
    std::array<QLabel*, 6> Captions{}; // "Surface", "P.Moy.", "P.Max." of each foot
    QToolButton* btnPrint = nullptr;
    QWidget* panCmdL = nullptr; // the walkway's step bars
    QWidget* panCmdR = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The footprint of a foot (1, 2) into its box; the footprint picture for the report.
    virtual void paintFoot(int foot, QPainter& painter, const QRect& area) = 0;
    virtual void cursorAt(double value) = 0;
    void repaintAll();
    QString bottomTitle() const;

    TMesures& mesures_;
    SynthesisHost host_;
    int slot_ = 1;
    bool dragging_ = false;
};

class TfmGraphDynLR : public TSynthWindow {
    Q_OBJECT
public:
    TfmGraphDynLR(TMesures& mesures, SynthesisHost host, QWidget* parent = nullptr);

    int ShowModal(const QString& caption);
    // All three charts of both feet in one pass over the images.
    void FillCurves();
    void ShowValues();
    void PrintClick();

    int SelectedImage = 0;

protected:
    void paintFoot(int foot, QPainter& painter, const QRect& area) override;
    void cursorAt(double value) override;

private:
    void afterDraw(QPainter& painter, TSynthChart& chart);
};

class TfmSynthese : public TSynthWindow {
    Q_OBJECT
public:
    TfmSynthese(TMesures& mesures, SynthesisHost host, QWidget* parent = nullptr);

    // Steps 1 to 5 of the opening; ShowModal then shows it.
    void Prepare();
    int ShowModal(const QString& caption);
    void FillStepCurves(int side);
    void StepClick(int tag); // 1-3 the left row, 4-6 the right row
    // False when a chart picture could not be made: nothing is printed then.
    bool PrintSynthese();

    int LeftStep = 0, RightStep = 0;
    int LeftImage = 0, RightImage = 0;
    int StepFrequency = 1;
    int StepCount = 1;
    std::array<QToolButton*, 3> B_Left{}, B_Right{};

protected:
    void paintFoot(int foot, QPainter& painter, const QRect& area) override;
    void cursorAt(double value) override;

private:
    void afterDraw(QPainter& painter, TSynthChart& chart);
    void showStepValues();
};

} // namespace norv::app
