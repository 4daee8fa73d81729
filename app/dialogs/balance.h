#pragma once
// The live left/right balance: while the patient stands on the plate on both feet, two gauges show
// the current load shares, a chart one bar per foot from the lowest to the highest share since the
// last reset, and a table per foot the maximum, mean and minimum. The window samples the polling
// thread's latest reading on a timer of its own; each new reading is taken once.
#include "app/dialogs/balancehistory.h"
#include "app/reports/balancereport.h"

#include <QDialog>
#include <cstdint>

class QAreaSeries;
class QChartView;
class QLineSeries;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolButton;

namespace norv::app {

class TAcqCgPodo;

class TfmBalance : public QDialog {
    Q_OBJECT
public:
    explicit TfmBalance(TAcqCgPodo& acquisition, QWidget* parent = nullptr);
    ~TfmBalance() override;

    // The window's states: idle until "Commencer", then running or paused.
    bool Running() const;

    void btStartClick();
    void btPauseClick();
    void btRAZClick();
    void btPrintClick();
    // One sample of the thread's reading; the timer runs it.
    void Sample();

    // Picture of the chart, for the report.
    QImage ChartPicture() const;
    // What the window shows, for the report.
    BalanceFacts ReportFacts(const HeaderFacts& header) const;

    QToolButton* btStart = nullptr;
    QToolButton* btPause = nullptr;
    QToolButton* btRAZ = nullptr;
    QToolButton* btPrint = nullptr;
    QProgressBar* GaugeG = nullptr;
    QProgressBar* GaugeD = nullptr;
    QChartView* chP = nullptr;
    QTableWidget* sgResG = nullptr;
    QTableWidget* sgResD = nullptr;
    BalanceHistory History;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ResetBalance();
    void RunBalanceLoop();
    void StopBalanceLoop();
    void showHistory();

    TAcqCgPodo& acquisition_;
    QTimer* loop_ = nullptr;
    std::uint64_t lastSequence_ = 0;
    QLineSeries* barTop_[2] = {};
    QLineSeries* barBottom_[2] = {};
    QAreaSeries* bar_[2] = {};
};

// The window while it is open.
inline TfmBalance* fmBalance = nullptr;

// The two gauges' colours.
constexpr unsigned kGaugeLeftColour = 1976004;  // Windows colours: red in the low byte
constexpr unsigned kGaugeRightColour = 9526334;

} // namespace norv::app
