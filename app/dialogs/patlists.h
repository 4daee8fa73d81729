#pragma once
// The patient lists: patients grouped by correspondent, pathology or profession, narrowed to the
// groups whose name starts with the letters typed, and printed as shown. One window per use.
#include "app/data/statistics.h"
#include "app/reports/report.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace norv::app {

class TfmList : public QDialog {
public:
    explicit TfmList(QString databaseName, QWidget* parent = nullptr);

    // Prepares the list of that kind and shows the window modally.
    int ShowModal(TListKind kind);
    void SetKind(TListKind kind);
    // Reads the list again with the filter typed; false (with the database's message, the list
    // left empty) when the statement is refused.
    bool edFilterChange();

    // The report of the kind with the rows shown, filled.
    std::optional<Report> BuildReport() const;
    void btPrintClick();
    // Where a filled report goes; the report module's print rule unless a test sets it.
    std::function<void(Report&)> ShowReport;

    const std::vector<TListRow>& Rows() const { return rows_; }

    QLineEdit* edFilter = nullptr;
    QTableView* dbgPres = nullptr;
    QTableView* dbgPath = nullptr;
    QStandardItemModel* presModel = nullptr;
    QStandardItemModel* pathModel = nullptr;
    QPushButton* btPrint = nullptr;

private:
    QString db_;
    TListKind kind_ = TListKind::Correspondant;
    std::vector<TListRow> rows_;
};

} // namespace norv::app
