#pragma once
// The library's live posturology windows: the electro-stabilogram (two scrolling deviation curves
// with alarm limits dragged with the mouse) and the live trace of the centre of pressure with a
// limit rectangle and direction warnings. Readings are driven by a timer of the window's own event
// loop; closing a window stops its timer and the plate first.
#include "liverules.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace norv::posturo {

class StripChart;

class TfmElectro : public QDialog {
    Q_OBJECT
public:
    explicit TfmElectro(std::unique_ptr<LiveSource> source, QWidget* parent = nullptr);
    ~TfmElectro() override;

    std::uint16_t PointCount = 0;
    float RefX = 0, RefY = 0;
    float AntHigh = 1, AntLow = 1, LatHigh = 1, LatLow = 1;
    QColor AlarmColour = Qt::red;

    StripChart* chAnt;
    StripChart* chLat;
    QPushButton* BTStart;
    QPushButton* btPause;
    QPushButton* btRAZ;
    QPushButton* btClose;
    QCheckBox* cbSound;
    QSpinBox* UpDownAnt;
    QSpinBox* UpDownAvgFact;
    QTimer Timer;
    // The wait between the plate's start and the reading of the reference.
    int SettleMs = 1000;

    void SetNbImages(int points);
    void BTStartClick();
    void btRAZClick();
    void btPauseClick();
    void btCloseClick();
    // One reading and its two points; what the timer runs.
    void Step();
    bool Running() const { return running_; }
    // The values of the curves, oldest first.
    const std::vector<double>& AntValues() const;
    const std::vector<double>& LatValues() const;
    // Any way of closing: the loop ends, the plate stops, the host is told.
    void done(int result) override;

private:
    void StopRun();
    std::unique_ptr<LiveSource> source_;
    LivePoint current_;
    int savedScans_ = 0;
    bool running_ = false;
};

class LiveTrace;

class TfmLive : public QDialog {
    Q_OBJECT
public:
    explicit TfmLive(std::unique_ptr<LiveSource> source, QWidget* parent = nullptr);
    ~TfmLive() override;

    LiveTrace* panTrace;
    QPushButton* btStart;
    QPushButton* Button3;
    QPushButton* btRAZ;
    QPushButton* btRazLimits;
    QPushButton* btClose;
    QCheckBox* cbSound;
    QCheckBox* cbLR;
    QCheckBox* cbLine;
    QLabel* WarnU;
    QLabel* WarnR;
    QLabel* WarnD;
    QLabel* WarnL;
    QTimer Timer;

    void btStartClick();
    void btRAZClick();
    void btRazLimitsClick();
    void btCloseClick();
    void Step();
    // Paints one live point as the loop does.
    void PaintPoint(const LivePoint& p);
    void SetLimits(const QRect& r);
    bool Running() const { return running_; }
    void done(int result) override;

private:
    void StopRun();
    std::unique_ptr<LiveSource> source_;
    bool running_ = false;
    bool firstPoint_ = true;
    QPoint lastPixel_;
};

// The three exports' windows, shown modally: their modal result, or -1.
int ShowElectro(int points);
int ShowLive();
// Asks the operator to stand the patient on both feet, before a live loop starts.
void ShowPositionPrompt();
// Plays the alarm of a chart: the system beep (no sound library is bundled).
void PlayAlarm();

} // namespace norv::posturo
