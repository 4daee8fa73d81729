#pragma once
// "Rendez-vous": creates or changes one appointment (patient, practitioner, length, place, purpose,
// state). From a grid cell it refuses a length that runs into a slot already taken.
#include "app/core/agendasettings.h"
#include "app/data/rdvstore.h"

#include <QDate>
#include <QDialog>
#include <QTime>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace norv::app {

class TAgendaGrid;
class TRadioGroup;

class TfmRdv : public QDialog {
    Q_OBJECT
public:
    // The editor's answers: its Ok, Annuler and Examen buttons.
    enum Answer { kOk = 1, kCancel = 2, kExamen = 6 };

    explicit TfmRdv(QWidget* parent = nullptr);

    // Where the editor reads and writes, and the grid it tests lengths on (none from the finder).
    TRdvStore* Store = nullptr;
    const TAgendaSettings* Settings = nullptr;
    const TAgendaGrid* Grid = nullptr;

    // The call: key -1 for a new appointment; row and column -1 when not opened from a grid cell.
    void Prepare(int key, int practitionerKey, const QTime& time, const QDate& date, int row, int column);
    // Shows the editor modally; without a screen `Driver` acts in the user's place (Annuler when
    // it closes nothing).
    int ShowModal();
    inline static std::function<void(TfmRdv&)> Driver;

    // Whether the length fits from the grid cell it was opened on.
    bool IsSlotFree() const;
    void SetPatientReadOnly(bool on);
    // Ok (0), Annuler (1), Examen (3).
    void btOkClick(int tag);
    void btFindClick();
    void btNewClick();
    void cbDureeChange();
    // The length chosen: the length box follows when it is the short or long length.
    void SetLength(int minutes);
    // The patient the appointment will hold; 0 while none is chosen.
    int PatientKey() const { return patientKey_; }
    void SetPatient(int key);
    int Key() const { return key_; }

    QLineEdit *eNom, *ePrenom, *eAdresse, *eCP, *eVille, *eTelFixe, *eTelMobile;
    QLineEdit *eDate, *eTime, *eDuree;
    QComboBox *DBLuser, *cbDuree;
    TRadioGroup *rgLieu, *rgObjet, *rgStatut;
    QSpinBox* udDuree;
    QPushButton *btFind, *btNew, *btOk, *bCancel, *btExam;
    QLabel *lDate, *lInfo;

private:
    bool prepareShow();
    void fillPatient();
    QDate date_;
    QTime time_;
    int key_ = -1;
    int practitioner_ = 0;
    int row_ = -1, column_ = -1;
    int oldExtent_ = -1;
    int patientKey_ = 0;
    bool newPatient_ = false;
    bool opened_ = false;
};

inline TfmRdv* fmRdv = nullptr;

} // namespace norv::app
