#pragma once
// "Foot Posture Index": dated assessments of the current patient side by side, six criteria scored
// -2 to +2 per foot and their totals, stored in FPI.DB and printed.
#include <QColor>
#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace norv::db {
class Table;
}

namespace norv::app {

class Report;

class TfmFPI : public QDialog {
    Q_OBJECT
public:
    // `assessments`: the FPI table, linked to the current patient; `patientKey` the patient's key.
    TfmFPI(db::Table& assessments, int patientKey, QWidget* parent = nullptr);

    // The colour of a total cell for its text: white when empty, then the reference classes.
    static QColor ScoreColour(const QString& total);

    void LoadAssessments();
    // A new column pair; `today` dates it.
    void AddAssessmentColumn(bool today);
    // Every pair with a total into the patient's rows, in order, appending what is missing.
    bool SaveAssessments();
    // Shows the illustration of criterion 1 to 6 when its picture exists.
    void ShowIllustration(int criterion);
    void B_PrintClick();
    void B_AideClick();
    // The filled print of the window.
    void FillFPI(Report& report);

    int Assessments() const;
    // The grid's texts by row, the header row first.
    QList<QStringList> GridTexts() const;
    // The spreadsheet export, given by the opener; the button stays disabled without it.
    std::function<void(TfmFPI&)> ExportSpreadsheet;
    int RowsLoaded = 0;
    int ColumnsAdded = 0;
    bool Modified = false;

    // Shows the window modally (without a screen, `Driver` acts in the user's place).
    int ShowModal();
    inline static std::function<void(TfmFPI&)> Driver;

    QTableWidget* sgRes = nullptr;
    QPushButton* B_New = nullptr;
    QPushButton* B_Print = nullptr;
    QPushButton* B_Aide = nullptr;
    QPushButton* btExcel = nullptr;
    QPushButton* B_Del = nullptr;
    QWidget* P_Img = nullptr;
    QLabel* lTitre = nullptr;
    QLabel* ImFPI = nullptr;
    QList<QLineEdit*> eDate;  // per assessment, from the first
    QList<QLineEdit*> eNotes;
    QList<QLabel*> pScore;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellEdited(int row, int column);
    void updateTotal(int column);
    QWidget* header_ = nullptr;
    db::Table& table_;
    int patientKey_ = 0;
    bool closing_ = false;
};

} // namespace norv::app
