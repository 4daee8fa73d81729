#pragma once
// "Acquisition dynamique multiple": single-foot steps recorded one after the other, filed into a
// left and a right row of pictures with their curves; the operator corrects a step's foot, deletes
// steps, chooses one step of each foot and pairs them into one dynamic recording (or several pairs
// through "Enregistrement multiple"). The library keeps the steps; the window keeps identifiers.
// Every action that needs the library while a step is awaited first ends that wait and runs once
// the step call has returned, so the step being recorded is never touched.
#include "app/tools/multistep/steprows.h"
#include "app/tools/multistep/stepwait.h"

#include <QDialog>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace norv::app {

class TCurveChart;
class TStepBox;

class TfmXAcqDyn : public QDialog {
    Q_OBJECT
public:
    explicit TfmXAcqDyn(QWidget* parent = nullptr);
    ~TfmXAcqDyn() override;

    // Handlers, by the controls they serve.
    void PaintBoxClick(int tag);
    void PBLeft1DblClick(int tag);
    void PopTypePiedPopup(int tag, QPoint global);
    void itemPGClick();
    void itemSuppClick();
    void rbSurfaceClick(int kind);
    void btnPrintClick();
    void B_Ana_ButClick();
    void btnValidateClick();
    void btnMultiValidateClick();
    void btnCloseClick();

    // The note memo of the layout in use.
    QPlainTextEdit* NoteMemo() const { return ed_Note; }
    TStepBox* BoxOf(int tag) const;
    // The curves shown for a foot (1 left, 2 right).
    TCurveChart* ChartOf(int foot) const { return foot == 1 ? ChartPG : ChartPD; }
    // Whether the loop waits in the library for a step now.
    bool WaitingForStep() const { return wait_.Calling(); }
    bool LoopRunning() const { return looping_; }

    int StepsPerFoot = 8;
    TStepRows Rows{8};
    bool Stopped = false;
    int PrintState = 0;
    std::int32_t ResultId = 0;
    std::vector<QColor> Colours;
    int PressureUnitCode = 0;
    int CurveKind = 0;
    std::map<std::int32_t, StepCurves> Curves;

    QWidget* pAna = nullptr;
    QLabel* P_Attente = nullptr;
    TCurveChart* ChartPG = nullptr;
    TCurveChart* ChartPD = nullptr;
    QRadioButton* rbForce = nullptr;
    QRadioButton* rbSurface = nullptr;
    QRadioButton* rbPmax = nullptr;
    QRadioButton* rbPmoy = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* B_Ana_But = nullptr;
    QPushButton* btnValidate = nullptr;
    QPushButton* btnMultiValidate = nullptr;
    QPushButton* btnClose = nullptr;
    QPlainTextEdit* ed_Note = nullptr;
    QMenu* PopTypePied = nullptr;
    QAction* itemPG = nullptr;
    QAction* itemPD = nullptr;
    QAction* itemSupp = nullptr;
    QAction* popCopy = nullptr;
    QAction* popSave = nullptr;
    QTimer* tmStart = nullptr;

    // What the butterfly button opens; the main window's butterfly by default.
    std::function<void(QWidget* parent)> OpenButterfly;
    // Prints the chosen pair; the report of the chosen steps and curves by default.
    std::function<void(TfmXAcqDyn&)> PrintSelection;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void tmStartTimer();
    void RunStepLoop();
    void fileStep(int foot, std::int32_t id, const std::vector<std::array<float, 6>>& records);
    void rebuildCharts();
    void selectNearest(int foot);
    void showRows();
    void enableButtons();
    void moveStep(int tag);
    void deleteStep(int tag);
    void finish(int result);

    std::vector<TStepBox*> boxes_; // by tag - 1
    int popupTag_ = 0;
    TLibraryWait wait_;
    bool looping_ = false;
    bool closing_ = false;
};

inline TfmXAcqDyn* fmXAcqDyn = nullptr;

// The pair report of the window: the chosen steps' pictures and both feet's curves.
void PrintStepSelection(TfmXAcqDyn& window);

} // namespace norv::app
