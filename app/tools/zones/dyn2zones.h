#pragma once
// Fore-foot and rear-foot loads: each foot of a dynamic measurement split at a line the user
// drags on its footprint, with the force of both parts over the images, the values of the current
// image, the image buttons and the animation.
#include "app/reports/seqreports.h"

#include <QChartView>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QLineSeries;
class QSlider;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;
class TPaintBox;

// What the window asks of the frame.
struct Dyn2ZonesHost {
    std::function<int()> penWidth;           // the graphs page's line width
    std::function<void(bool shown)> showIso; // the iso-pressure window beside the analysis
    // The frame's footprint drawing of a slot; the slot's own drawing when not set.
    std::function<void(QPainter&, const QRect&, int slot)> drawSlot;
};

class TfmDyn2Zones : public QDialog {
    Q_OBJECT
public:
    explicit TfmDyn2Zones(TMesures& mesures, QWidget* parent = nullptr);
    ~TfmDyn2Zones() override;

    Dyn2ZonesHost Host;

    int ShowModal(const QString& caption);
    void ComputeCurves(int foot);
    void ShowValues();
    // Handlers, per foot (1 left, 2 right), in box pixels.
    void MouseDown(int foot);
    void MouseMove(int foot, int y, bool leftHeld);
    void MouseUp(int foot, int y);
    void ViewModeClick(int tag);
    void ImageClick(int tag);
    void AnimeClick();
    void TimerTick();
    void SpeedChange(int position);
    void PrintClick();
    Dyn2ZonesFacts Facts(const HeaderFacts& header);

    // The current slot and its pair.
    int Slot() const;
    int Pair() const;

    int LeftSplitY = 0, RightSplitY = 0;
    bool LeftDragging = false, RightDragging = false;
    int RowsReference = 40;
    std::uint8_t SavedViewMode = 1;
    std::int32_t SavedCurImage = 1;
    double ForceReference = 1;
    int PressureUnit = 0;
    // Curve computations done, for the throttle's sake.
    int Computations = 0;

    QWidget *pLeft = nullptr, *pRight = nullptr;
    TPaintBox *PBLeft = nullptr, *PBRight = nullptr;
    QChartView *chLeft = nullptr, *chRight = nullptr;
    QLineSeries *SerieAvG = nullptr, *SerieArG = nullptr, *SerieAvD = nullptr, *SerieArD = nullptr;
    QToolButton *sbtNormal = nullptr, *sbtIso = nullptr, *B_Prem_Img = nullptr, *B_Img_Prec = nullptr,
                *B_Img_Suiv = nullptr, *B_Last_Img = nullptr, *B_Anime = nullptr, *btPrint = nullptr;
    QSlider* tbSpeed = nullptr;
    QTimer* Timer = nullptr;
    QWidget *P_ForceL = nullptr, *P_ForceR = nullptr;
    QLineEdit *edForceL = nullptr, *edSurfL = nullptr, *edPMoyL = nullptr, *edPMaxL = nullptr;
    QLineEdit *edForceR = nullptr, *edSurfR = nullptr, *edPMoyR = nullptr, *edPMaxR = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPlaying(bool playing);
    void paintFoot(TPaintBox* box, QPainter& painter);
    void repaintBoxes();
    void restoreSlots();
    QWidget* values(int foot, QWidget*& force, QLineEdit*& edForce, QLineEdit*& edSurf, QLineEdit*& edPMoy,
                    QLineEdit*& edPMax);

    TMesures& mesures_;
    QTimer* throttle_ = nullptr;
    bool pending_[3] = {false, false, false};
    bool restored_ = false;
};

} // namespace norv::app
