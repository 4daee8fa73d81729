/*
 * Declares a wizard dialog whose widgets are public pointers set by the constructor, while the
 * choices themselves live in the two models and their grid selections.
 */
#pragma once
// "Assistant pour l'exportation": one patient, the examinations chosen, and the archive to write.
#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

namespace norv::app {

class TF_Data;

class TfmExport : public QDialog {
    Q_OBJECT
public:
    explicit TfmExport(TF_Data& data, QWidget* parent = nullptr);

    void edSearchPatChange();
    void btPatNextClick();
    void btExaNextClick();
    void B_LoadClick();
    void btStartClick();

    QStackedWidget* Pages = nullptr;
    QLineEdit* edSearchPat = nullptr;
    QTableView* dbgPat = nullptr;
    QPushButton* btPatNext = nullptr;
    QTableView* dbgExa = nullptr;
    QPushButton* btExaPrior = nullptr;
    QPushButton* btExaNext = nullptr;
    QLineEdit* DestFile = nullptr;
    QPushButton* B_Load = nullptr;
    QPushButton* btPrevDest = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btCancelExport = nullptr; // stops a running export
    QProgressBar* pb = nullptr;

private:
    // Key of the selected patient, or 0 when no row is selected.
    int currentPatient() const;
    // Keys in list order; the first examination stands in for an empty selection.
    QList<int> chosenExams() const;
    void fillExams();

    // Not owned; must outlive the dialog.
    TF_Data& data_;
    QStandardItemModel* patients_ = nullptr;
    QStandardItemModel* exams_ = nullptr;
};

} // namespace norv::app
