#pragma once
// The statistics window: patients per pathology, shoe size, correspondent or profession, for all
// patients, men or women, as a bar chart or a list, with the practice's counters; optionally only
// the patients created between two dates and the current user's data. One window per use.
#include "app/data/statistics.h"
#include "app/reports/report.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QAbstractBarSeries;
class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace norv::app {

class TfmStat : public QDialog {
public:
    // `databaseName`: the practice database; the user filter is the options' unless a test sets it.
    explicit TfmStat(QString databaseName, QWidget* parent = nullptr);

    // Computes the statistic of that kind and shows the window modally.
    int ShowModal(TStatKind kind);
    // The counters and the chosen series again; false (with the database's message) when refused.
    bool Compute();
    void SetKind(TStatKind kind);

    // The report of the view shown (ppStat with the chart, or ppStatList), filled.
    std::optional<Report> BuildReport();
    void btPrintClick();
    // Where a filled report goes; the report module's print rule unless a test sets it.
    std::function<void(Report&)> ShowReport;

    // The user whose data alone count, or none; the options' filter unless a test sets it.
    std::function<std::optional<int>()> UserFilter;

    // The filter of the dates; none when `cbDate` is off, false when a date does not read.
    bool ReadFilter(TStatFilter* filter) const;
    // The rows of the series chosen.
    const std::vector<TStatRow>& Rows() const;
    TStatSex ChosenSex() const;
    TStatCounters Counters() const { return counters_; }

    QChartView* ch = nullptr;
    QChart* chart = nullptr;
    QAbstractBarSeries* series = nullptr; // the series shown: all, men or women
    QTableView* dbg = nullptr;
    QStandardItemModel* model = nullptr;
    QLabel* NbPat = nullptr;
    QLabel* NbExa = nullptr;
    QLabel* NbMes = nullptr;
    QLabel* lVide = nullptr; // why nothing is shown, when nothing is
    QWidget* panGraph = nullptr;
    QCheckBox* cb3D = nullptr; // the bars in depth
    QCheckBox* cbPercent = nullptr;
    QCheckBox* cbLib = nullptr;
    QCheckBox* cbColor = nullptr;
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbMale = nullptr;
    QRadioButton* rbFemale = nullptr;
    QRadioButton* rbGraph = nullptr;
    QRadioButton* rbList = nullptr;
    QPushButton* btPrint = nullptr;
    QCheckBox* cbDate = nullptr;
    QLineEdit* meDateDeb = nullptr;
    QLineEdit* meDateFin = nullptr;
    QPushButton* B_ValidFiltre = nullptr;

private:
    void rbAllClick();
    void rbGraphClick();
    void showSeries();
    // The chosen series, with its axes, into `target`.
    QAbstractBarSeries* fillChart(QChart* target) const;
    void cbDateClick();
    void B_ValidFiltreClick();
    bool computeWithCursor();

    QString db_;
    TStatKind kind_ = TStatKind::Pathologies;
    TStatCounters counters_;
    TStatFilter lastFilter_;
    // The three series as last computed: all, men, women.
    std::vector<TStatRow> rows_[3];
};

} // namespace norv::app
