#pragma once
// The patient chooser of the mobile synchronisation: a patient of the file picked in its list, or a
// new one typed (and made at once) from the mobile patient's values. The choice is a key, so that a
// homonym is never taken for the patient picked.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace norv::app {

class TfmSelectPat : public QDialog {
public:
    explicit TfmSelectPat(QWidget* parent = nullptr);

    // The chooser on the patients of the alias. In new mode the new-patient edits hold `values`
    // (name, first name, birth date, shoe size, height, weight); otherwise the list stands on
    // `current` and the edits are empty.
    int ShowModal(const QString& alias, bool newMode, qint64 current, const QStringList& values = {});

    bool NewMode = false;
    qint64 ChosenKey = 0;
    QString ChosenNom, ChosenPrenom;
    int User = 0; // the owner of a patient made here

    QLineEdit* edSearchPat;
    QTableView* dbgPatient;
    QLineEdit *eNom, *ePrenom, *eDate, *ePointure, *eTaille, *ePoids;
    QComboBox* cbSexe;
    QPushButton *B_OK, *B_Cancel;

    void B_OKClick();
    void dbgPatientDblClick();
    void edSearchPatChange();

private:
    void fill(qint64 current);
    bool chooseRow(int row);
    QString alias_;
    QSqlQueryModel* model_;
};

inline TfmSelectPat* fmSelectPat = nullptr;

} // namespace norv::app
