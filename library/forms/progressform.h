#pragma once
// The library's progress window "Progression": the image or sample count of a run, its bar, and
// the two end buttons. The runs and the sampling workers talk to it through its plain fields.
#include <QDialog>
#include <atomic>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace norv::lib {

class TfmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfmProgress(QWidget* parent = nullptr);
    ~TfmProgress() override;

    // 1 when the run was cancelled or failed, 0 when it ends normally. Written by both sides.
    std::atomic<std::uint8_t> Cancelled{0};
    std::atomic<std::int32_t> Frequency{0};
    std::atomic<std::int32_t> ImageCount{0};  // images taken (written by the coupled worker)
    std::atomic<std::int32_t> SampleCount{0}; // platform samples received
    std::atomic<std::uint16_t> Expected{0};
    // The platform of the run is the serial one, which streams twice the samples at 5 Hz.
    std::atomic<bool> SerialPlatform{false};

    QLabel* labNbImg;
    QLabel* NbImg;
    QProgressBar* Progress;
    QWidget* Panel1;
    QPushButton* btnCancel;
    QPushButton* btnStop;
    QTimer* TimerCouplag;

    // "Annuler": the run ends as cancelled; "Terminer": it ends normally.
    void btnCancelClick();
    void btnStopClick();
    // The run's count and bar; ends the run once everything it expects has come.
    void TimerCouplagTimer();

    // What the runs show: the bar's range and position, the count text, the label.
    void SetBar(int maximum, int position, const QString& count);
    void SetPosition(int position, const QString& count);
    void SetLabel(const QString& text);
    // Shows the window at the top of the screen (centred across); nothing without a widget
    // application.
    void ShowAtTop();
    void HideForm();
};

} // namespace norv::lib
