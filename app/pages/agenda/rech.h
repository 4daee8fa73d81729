#pragma once
// "Patients existants": the appointment editor's patient pick. Typing moves the list to the first
// name at or after the text; Ok or a double-click takes the row, Annuler keeps the patient as it was.
#include "app/data/rdvstore.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QTableWidget;
class QPushButton;

namespace norv::app {

class TfmRech : public QDialog {
    Q_OBJECT
public:
    explicit TfmRech(QWidget* parent = nullptr);

    // The patients to pick from and the one standing when the window opens.
    void SetPatients(std::vector<TRdvPatient> patients, int current);
    // 1 with the chosen patient's key, else 2.
    int ShowModal();
    inline static std::function<void(TfmRech&)> Driver;
    int Chosen() const;
    void Edit2Change(const QString& text);

    QLineEdit* Edit2;
    QTableWidget* lstPatient;
    QPushButton *btnOk, *btnCancel;

private:
    std::vector<TRdvPatient> patients_;
};

inline TfmRech* fmRech = nullptr;

} // namespace norv::app
