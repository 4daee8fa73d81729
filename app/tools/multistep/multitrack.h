#pragma once
// "Acquisition dynamique multiple" on the walkway: up to six passes recorded one after the other,
// each shown as a picture with its left and right curves; the pass nearest to the mean is proposed
// and the passes kept are stored as walkway measurements (the last one by the main window). Every
// action that needs the library while a walk is awaited first ends that wait and runs once the walk
// call has returned, so the walk being recorded is never touched.
#include "app/tools/multistep/passrows.h"
#include "app/tools/multistep/stepwait.h"

#include <QDialog>
#include <QRect>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace norv::app {

class TCurveChart;
class TStepBox;

// Where the window's parts go in a client area of W x H (see the window's layout rules).
struct TMultitrackLayout {
    QRect chart;
    int waitTop = 0;
    int boxWidth = 0, boxHeight = 0, margin = 0;
    std::array<QRect, 6> panels{};
};
TMultitrackLayout MultitrackLayout(int width, int height, int commandTop, int waitHeight, int labelHeight,
                                   int variant);

class TfmMultitrack : public QDialog {
    Q_OBJECT
public:
    explicit TfmMultitrack(QWidget* parent = nullptr);
    ~TfmMultitrack() override;

    void PB0Click(int tag);
    void PB0DblClick(int tag);
    void PopmnuPopup(int tag, QPoint global);
    void mnuDeleteClick();
    void rgParamClick(int kind);
    void btnPrintClick();
    void btnValidateClick();
    void btnCloseClick();
    // Stores pass `index` as a walkway measurement with its row; ends the loop first.
    void SavePassage(int index);
    // The remote control's validate: pass w (from 1), or with 0 the chosen pass and then closing.
    void RemoteValidate(int w);

    TStepBox* BoxOf(int tag) const;
    bool LoopRunning() const { return looping_; }
    bool WaitingForWalk() const { return wait_.Calling(); }

    bool Stopped = false;
    bool Busy = false;
    TPassList Passes;
    std::int32_t LastDataId = 0;
    int ChosenPass = 0;
    int CurveKind = 0;

    std::array<QLabel*, 6> etiq{};
    QLabel* P_Scanning = nullptr;
    TCurveChart* Chart = nullptr;
    QWidget* rgParam = nullptr;
    std::array<QRadioButton*, 4> rgParamItems{};
    QWidget* panCmde = nullptr;
    QPushButton* btnPrint = nullptr;
    QPlainTextEdit* ed_Note = nullptr;
    QPushButton* btnValidate = nullptr;
    QPushButton* btnClose = nullptr;
    QMenu* Popmnu = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* popCopy = nullptr;
    QAction* Enregistrerdansunfichier1 = nullptr;
    QTimer* tmStart = nullptr;
    QTimer* tmBlink = nullptr;

    // Prints the chosen pass; the walkway detail of the chosen pass by default.
    std::function<void(TfmMultitrack&)> PrintPass;

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tmStartTimer();
    void RunWalkLoop();
    void layOut();
    void rebuildCurves();
    void selectNearestPass();
    void showPasses();
    void storePass(int index);
    void finish(int result);
    void setScanning(bool computing);

    std::array<TStepBox*, 6> boxes_{};
    int popupTag_ = -1;
    TLibraryWait wait_;
    bool looping_ = false;
    bool closing_ = false;
};

inline TfmMultitrack* fmMultitrack = nullptr;

// The walkway detail report of the chosen pass: its picture and the window's curves.
void PrintChosenPass(TfmMultitrack& window);

} // namespace norv::app
