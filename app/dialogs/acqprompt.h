#pragma once
// The acquisition prompt: a small stay-on-top window that tells the operator what to do while the
// library runs an acquisition, made by the main window's creation and kept for the run. Its Ok
// validates the running acquisition (after weighing the patient on the posturology platform for a
// coupled recording) and its Cancel cancels it; in progress mode it only shows a moving bar.
#include <QDialog>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace norv::app {

// Whether a platform reading of `measured` kg is lighter than the recorded weight `poids` (typed
// text, either decimal separator) minus the tolerance `delta` kg allows. An unreadable weight or a
// reading of 5 kg or less (nobody on the platform) warns of nothing.
bool WeightWarningFor(const QString& poids, int delta, float measured);

class TfmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit TfmMsgBox(QWidget* parent = nullptr);

    // The prompt, shown modally (its result) or left shown. The instruction file's name is taken
    // for the callers and not used.
    int ShowModal(const QString& title, const QString& text, const QString& rtfName, bool showCancel);
    void ShowNormal(const QString& title, const QString& text, const QString& rtfName, bool showCancel);
    // Progress mode: a bar going round, no buttons.
    void ShowInit(const QString& title, const QString& text);
    void CloseInit();

    void B_OKClick();
    void B_CancelClick();

    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancel = nullptr;
    QWidget* P_Cond = nullptr;
    QGroupBox* gbCond = nullptr;
    QComboBox* cbCond = nullptr;
    QTimer* TimerProgress = nullptr;

    std::uint8_t WeightWarning = 0;
    float MeasuredWeight = 0.0f;
    std::int32_t ProgressStep = 0;

private:
    void prepare(const QString& title, const QString& text, bool showCancel);
    void TimerProgressTimer();
    // The coupled recording's weighing on the platform, before it is validated.
    void weigh();
};

inline TfmMsgBox* fmMsgBox = nullptr;

} // namespace norv::app
