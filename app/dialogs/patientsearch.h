#pragma once
// The search behind the Recherche buttons of the patient and examination pages: every patient of
// the practice in name order, found as the user types the start of a name, with the chosen
// patient's examinations. The lists read their own datasets once per showing, so the program's
// current patient moves only when the choice is made.
#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;

namespace norv::app {

class TTableModel;

class TfmPatientSearch : public QDialog {
    Q_OBJECT
public:
    // Modal results besides Ok (1) and Cancel (2).
    enum { PatientChosen = 11, ExamChosen = 12 };

    explicit TfmPatientSearch(QWidget* parent = nullptr);
    ~TfmPatientSearch() override;

    // Lists the patients of the database `databaseName`, on `patientKey` when given, and waits for
    // the choice.
    int ShowModal(const QString& databaseName, const QVariant& patientKey);
    // Without a screen nobody can choose: this stands for the user, or the search is cancelled.
    inline static std::function<void(TfmPatientSearch&)> Driver;

    // The choice: the patient and, when one was picked, its examination.
    QVariant PatientKey() const;
    QVariant ExamKey() const;
    // The patient's row in the list, -1 when none is current.
    int CurrentRow() const;

    QLineEdit* edSearchPat = nullptr;
    QTableView* dbgPatient = nullptr;
    QTableView* dbgExamen = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void edSearchPatChange(const QString& text);
    void dbgPatientDblClick() { done(PatientChosen); }
    void dbgExamenDblClick();

private:
    void showExams();
    void selectRow(int row);

    QString database_;
    std::unique_ptr<TTableModel> patients_;
    std::unique_ptr<TTableModel> exams_;
    // Upper-case names with their rows, in name order, for the search.
    std::vector<std::pair<QString, int>> names_;
};

} // namespace norv::app
