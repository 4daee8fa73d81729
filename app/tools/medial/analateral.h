#pragma once
// "Analyse médio-latérale": for the one or two measurements of the graphs page, the lateral half of
// each foot against its medial half. Foot 1 in the upper row, foot 2 in the lower one; in each, the
// footprints of both measurements at the analysed image, their L/M indices and the chart of lateral
// minus medial over the images, on which a drag picks the image. A walkway shows one chosen step of
// each box. What the window shows lives in its model (`TMedialModel`), which the report and the
// spreadsheet export read.
#include "app/models/medialmodel.h"
#include "app/reports/medialreport.h"

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace norv::app {

class TMedialChart;
class TPaintBox;
class TRadioGroup;

// What the graphs page hands the window.
struct AnaLateralHost {
    std::array<std::int32_t, 3> handles{}; // the page's measurements 1 and 2 (0 none)
    std::array<bool, 3> shown{};           // the page's slot buttons 1 and 2 shown
    std::array<QString, 3> hints;          // their hints
    std::array<QColor, 3> colours;         // the colours of their panels
    int penWidth = 2;
    QIcon leftFoot, rightFoot;              // the main window's foot glyphs
    QString globalCaption = QStringLiteral("Image globale");
    QString database;                       // the patient file for the export; the program's when empty
    std::function<void(QPainter&, const QRect&, int slot)> drawSlot; // the analysis drawing of a slot
    std::function<void(bool)> showIso;      // the iso-pressure window
};

class TfmAnaLateral : public QDialog {
    Q_OBJECT
public:
    TfmAnaLateral(TMesures& mesures, AnaLateralHost host, QWidget* parent = nullptr);
    ~TfmAnaLateral() override;

    int ShowModal(const QString& caption);
    void UpdateCharts();
    void ShowIndexTexts();
    void SetupStepButtons();
    void rgGraphDynClick();
    void sbtNormalClick(int tag);
    void toolbarManage(QToolButton* button);
    // The charts' mouse, in bottom-axis values.
    void ChartDown(double value);
    void ChartMove(double value);
    void ChartUp();
    void PrintClick();
    void btExcelClick();
    MedialFacts Facts(const HeaderFacts& header);
    QStringList QuantityItems() const;

    TMedialModel Model;
    bool ChartDragging = false;

    QWidget *P_Left = nullptr, *P_Right = nullptr;
    std::array<QWidget*, 5> P_Mes{}; // by box: P_MesLeft_1, P_MesRight_1, P_MesLeft_2, P_MesRight_2
    std::array<TPaintBox*, 5> PB{};  // PBLeft1, PBRight1, PBLeft2, PBRight2
    std::array<QWidget*, 5> tb{};    // step toolbars, a walk's only
    std::array<std::array<QToolButton*, 3>, 5> StepButtons{}; // b00 .. b32 by box, a walk's only
    QLineEdit *eL1 = nullptr, *eR1 = nullptr, *eL2 = nullptr, *eR2 = nullptr;
    QLabel *lMes1 = nullptr, *lMes2 = nullptr, *LabMes1 = nullptr, *LabMes2 = nullptr, *lTotal1 = nullptr;
    TMedialChart *chLeft = nullptr, *chRight = nullptr;
    TRadioGroup* rgGraphDyn = nullptr;
    QToolButton *B_Lat_Med = nullptr, *sbtNormal = nullptr, *sbtIso = nullptr, *sbtTrace = nullptr,
                *sbtPercent = nullptr, *B_Impulse_Det = nullptr, *B_Time_Det = nullptr, *B_Print = nullptr,
                *btExcel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintBox(TPaintBox* box, QPainter& painter);
    void afterDraw(QPainter& painter, TMedialChart& chart);
    void fillSeries(int m, int foot);
    void repaintBoxes();
    void applyDrag();
    void restore();
    QImage footPicture(int m, int foot);
    QWidget* measurePanel(QWidget* row, int box, QLineEdit*& index);

    TMesures& mesures_;
    AnaLateralHost host_;
    QTimer* dragTimer_ = nullptr;
    QElapsedTimer lastDrag_;
    bool dragPending_ = false;
    bool restored_ = false;
    std::array<QLabel*, 2> sideLabels_{};
    std::array<QWidget*, 4> bars_{};
};

} // namespace norv::app
