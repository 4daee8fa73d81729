#pragma once
// The static footprint view: the current image of a static, one-foot dynamic or posturology
// measurement with its colour scale, and beside it the results: surface and pressures, the zone
// table of each foot split by a draggable line with the weight carried, the arch class, the CPEI of
// the foot shown, the trace indices of a posturology recording, and the note. Owned by its page.
#include "app/core/theme.h"
#include "app/widgets/paintbox.h"

#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QSlider;
class QToolButton;

namespace norv::app {

class TMesures;
class TNoteMemo;
struct StaticViewFacts;

// What the view reads of the window around it.
struct AnalyseFrame {
    std::function<float()> zoomFactor;
    std::function<QPoint()> pan;
    std::function<bool()> closing;
    std::function<bool()> newRecord;
    // The trace of kinds other than posturology, and the posturology panel's "Lignes" box.
    std::function<bool()> showCG, linesShown;
    // The patient's examination weight as typed, dominant foot ("Droit", "Gauche" or empty) and sex.
    std::function<QString()> weight, dominantFoot, sex;
    // The CPEI texts and hints of the dynamic panel for a foot (1 left, 2 right).
    std::function<void(int foot, QString& value, QString& valueHint, QString& name, QString& nameHint)> cpei;
    std::function<void()> showCurrentMesure;
    std::function<void()> stopAnimation, restoreAnimation;
    // The mouse on the drawing, passed on to the measuring cursor.
    std::function<void(QWidget* sender, Qt::MouseButton button, int x, int y)> cursorDown;
    std::function<void(QWidget* sender, int x, int y)> cursorMove;
    std::function<void(QWidget* sender)> cursorUp;
};

// One foot's zone table: the rows above and below the line, the totals and the weight.
struct FootZones {
    QLineEdit *surfTop = nullptr, *loadTop = nullptr, *shareTop = nullptr;
    QLineEdit *surfBottom = nullptr, *loadBottom = nullptr, *shareBottom = nullptr;
    QLineEdit *surfTotal = nullptr, *loadTotal = nullptr, *weight = nullptr;
    QWidget* panel = nullptr;
};

class TfmAnalyse : public QWidget {
public:
    explicit TfmAnalyse(QWidget* parent = nullptr);

    void Attach(TMesures* mesures) { mesures_ = mesures; }
    AnalyseFrame Frame;
    // The foot buttons of the page.
    QAbstractButton* LeftFoot = nullptr;
    QAbstractButton* RightFoot = nullptr;

    // Pushes the display settings and draws the slot's current image over `area`; returns the
    // library's result. The model is read, never changed.
    int DrawMesure(QPainter& painter, const QRect& area, int slot, bool print);
    void ShowResults();
    void SetUnitLabels();
    // Colours the dominant foot's total thrust by its share.
    void ColorThrust();
    // Moves (tags 0 to 3), turns left (4) or right (5) the footprint, or centres it (`center`).
    void Frame_Move(int tag);
    void Frame_Center();
    // The line's height in percent of the drawing, as its label shows it.
    int LinePercent() const;
    void SetLinePercent(int percent);
    // What the static report shows beside the drawing.
    StaticViewFacts Facts() const;

    // Results.
    QLineEdit *T_SurfaceT = nullptr, *T_PMax = nullptr, *T_PMoy = nullptr, *edVal = nullptr;
    QWidget* P_Info = nullptr;
    QWidget* P_Arch = nullptr;
    QLabel* lbl_Arch = nullptr;
    QLabel* ImgArch = nullptr;
    std::array<QLabel*, 3> imPied{};
    QWidget* P_CalculsCpei = nullptr;
    QLineEdit* ed_Cpei = nullptr;
    QLabel* lbl_Cpei = nullptr;
    QWidget* P_DataPosturo = nullptr;
    QWidget* P_ParamDetail = nullptr;
    QLineEdit *edLong = nullptr, *edSurf = nullptr, *edVitMoy = nullptr, *edLS = nullptr, *edLatVitMoy = nullptr,
              *edAntVitMoy = nullptr, *edLatType = nullptr, *edAntType = nullptr, *edMoyX = nullptr,
              *edMoyY = nullptr, *edCurX = nullptr, *edCurY = nullptr;
    QLineEdit *edEnvArea = nullptr, *edRectArea = nullptr, *edRMSArea = nullptr, *edLengthTime = nullptr,
              *edLES = nullptr;
    FootZones Podo_G, Podo_D;
    std::array<QLabel*, 6> zoneSurfaceCaptions{};
    std::array<QLabel*, 2> weightCaptions{};
    std::array<QLabel*, 4> pressureUnits{};
    QLabel* areaUnit = nullptr;
    TNoteMemo* ed_Note = nullptr;
    // Framing.
    QToolButton *B_MoveLeft = nullptr, *B_MoveUp = nullptr, *B_MoveRight = nullptr, *B_MoveDown = nullptr,
                *B_RotLeft = nullptr, *B_RotRight = nullptr, *B_Center = nullptr;
    // The drawing, its dividing line and the colour scale.
    QWidget* pDessin2 = nullptr;
    TPaintBox* pbDessin2 = nullptr;
    QFrame* pLigne = nullptr;
    QLabel* pHauteur = nullptr;
    TPaintBox* pbColor = nullptr;
    // Zoom of the drawing in percent.
    QSlider* tbZoom = nullptr;
    int ArchType = -1;
    std::array<QString, 3> ArchNames;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeLine(int y);
    void layoutDrawing();
    void tbZoomChange(int position);
    void showPosturo(int slot);
    void clearResults();
    void showArch(int recording);
    void fillFoot(FootZones& zones, int slot, int foot, float weight);
    void frameStored(const std::function<void(int foot)>& change, int foot);
    int pressedFoot() const;

    TMesures* mesures_ = nullptr;
    bool dragging_ = false;
};

} // namespace norv::app
