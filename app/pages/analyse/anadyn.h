#pragma once
// The dynamic result panel: both feet of a dynamic measurement side by side, each with its drawing,
// surface and pressures and its CPEI class, the risk panel that blinks when the risk display is
// chosen, and the note. Owned by its page.
#include "app/core/theme.h"
#include "app/pages/analyse/cpei.h"
#include "app/widgets/paintbox.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;
class TNoteMemo;

struct AnaDynFrame {
    std::function<QString()> sex;
    std::function<bool()> gaitLine, maxLine;
    std::function<bool()> closing, newRecord;
    // Draws a slot's current image over the area (the static view's drawing).
    std::function<void(QPainter& painter, const QRect& area, int slot)> drawSlot;
    std::function<void()> focusToolPanel;
};

// One foot's fields.
struct DynFoot {
    QWidget* panel = nullptr;
    QLineEdit *surf = nullptr, *pMax = nullptr, *pMoy = nullptr, *cpei = nullptr;
    QLabel* cpeiName = nullptr;
    QWidget* cpeiPanel = nullptr;
    QWidget* drawingPanel = nullptr;
    TPaintBox* drawing = nullptr;
    CpeiClass cls = CpeiNormal;
};

class TfmAnaDyn : public QWidget {
public:
    explicit TfmAnaDyn(QWidget* parent = nullptr);

    void Attach(TMesures* mesures) { mesures_ = mesures; }
    AnaDynFrame Frame;

    // Classifies both feet of the current slot and fills their CPEI fields.
    void ShowCPEI();
    void ShowResults();
    void SetUnitLabels();
    // The risk display chosen or left.
    void StartRisk();
    void StopRisk();
    void TimerDangerTimer();
    // The CPEI texts of a foot (1 left, 2 right) for the static view.
    void CpeiTexts(int foot, QString& value, QString& valueHint, QString& name, QString& nameHint) const;
    // Read and cleared by the picture commands: the right foot's drawing was the last one pressed.
    bool TakeRightFootClicked();

    DynFoot Left, Right;
    TPaintBox* pbDessin3 = nullptr; // left foot
    TPaintBox* pbDessin4 = nullptr; // right foot
    TPaintBox* pbColor = nullptr;
    QToolButton* P_AideCPEI = nullptr;
    TNoteMemo* ed_Note = nullptr;
    QWidget* P_Danger = nullptr;
    QLabel* L_Danger = nullptr;
    QWidget* P_MM = nullptr;
    QTimer* TimerDanger = nullptr;
    int BlinkCount = 0;
    bool RightFootClicked = false;
    std::array<QLabel*, 2> areaUnits{};
    std::array<QLabel*, 4> pressureUnits{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFoot(DynFoot& foot, bool right);
    void layoutFeet();

    TMesures* mesures_ = nullptr;
};

} // namespace norv::app
