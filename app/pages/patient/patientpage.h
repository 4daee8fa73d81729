#pragma once
// The patient page: the current patient's identity, notes, address and body measures, shown from
// the patient table through a field binder, and its tool panel.
#include "app/pages/page.h"

#include <QColor>
#include <QList>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;

namespace norv::db {
class Table;
}

namespace norv::app {

class TFieldBinder;
class TPatientCommands;
struct PatientCardEdits;
struct PatientDisplay;
class TToolPanel;

class TPatientPage : public TPage {
    Q_OBJECT
public:
    // `patients`: the table whose current row the page shows; none for a page without data.
    TPatientPage(db::Table* patients, double scale, QWidget* parent = nullptr);
    ~TPatientPage() override;

    void Enter(const PageEntry& entry) override;
    void UnitsChanged(const QString& weight, const QString& height) override;
    bool Editing() const override;
    void UpdateRecordButtons() override;

    // The professions of the profession list.
    void FillProfessions(db::Table& professions);
    // Panel and field widths for the window's width.
    void Relayout(int windowWidth, double scale);
    // The fields bound to the patient table (none without one).
    TFieldBinder* Binder() const { return binder_.get(); }
    // Edit mode: the record buttons give way to Valider and Annuler, the fields open.
    // The fields Valider requires, shown in `kMandatoryColour` while editing.
    QList<QLineEdit*> MandatoryFields() const;
    inline static const QColor kMandatoryColour{255, 250, 205};
    void SetEditMode(bool on);
    // Outside an edit: the commands that act on the patient shown are offered only when there is one.
    void SetRecordButtons(bool hasPatient);
    bool EditMode() const;
    // The current patient changed: its fields, profession, age and weight warning.
    void ShowPatient(const PatientDisplay& display);
    // The towns of the postcode of the patient shown, offered by the town list.
    void ShowTowns(const QStringList& towns);
    // What the patient card's print shows of the fields, saved or not.
    PatientCardEdits CardEdits() const;
    // The record commands of the page, made once the page has a context with data (none before).
    TPatientCommands* Commands() const { return commands_.get(); }

signals:
    // The profession, postcode and town fields were left.
    void professionLeft();
    void postcodeLeft();
    void townLeft();
    // The birth date was left (its age follows it); the print button was pressed with the right
    // button (the choice of what to print).
    void birthDateLeft();
    void printChoiceAsked();

public:

    TToolPanel* TB_Patient = nullptr;
    QToolButton* B_Pat_New = nullptr;
    QToolButton* B_Pat_Modif = nullptr;
    QToolButton* B_Pat_OK = nullptr;
    QToolButton* B_Pat_Cancel = nullptr;
    QToolButton* B_Pat_Del = nullptr;
    QToolButton* B_Pat_Load = nullptr;
    QToolButton* B_Pat_Print = nullptr;
    QToolButton* B_ListPat_Print = nullptr;
    QFrame* P_Pat1 = nullptr;
    QFrame* P_Pat2 = nullptr;
    QFrame* P_Pat3 = nullptr;
    QFrame* P_Pat4 = nullptr;
    QLabel* lPatDossier = nullptr;
    QLineEdit* T_NO = nullptr;
    QComboBox* T_Pat_Use = nullptr;
    QLineEdit* T_Nom = nullptr;
    QLineEdit* T_Prenom = nullptr;
    QLineEdit* T_BirthDT = nullptr;
    QLineEdit* T_LieuNais = nullptr;
    QComboBox* T_Prof = nullptr;
    QComboBox* T_Pied = nullptr;
    QComboBox* T_Sex = nullptr;
    QLineEdit* T_Poids = nullptr;
    QLabel* lPatKG = nullptr;
    QLineEdit* T_Taille = nullptr;
    QLabel* lPatm = nullptr;
    QLineEdit* T_Pointure = nullptr;
    QLineEdit* T_Adresse = nullptr;
    QLineEdit* T_CP = nullptr;
    QComboBox* T_Ville = nullptr;
    QLineEdit* T_TelPrv = nullptr;
    QLineEdit* T_TelOff = nullptr;
    QLineEdit* T_Mobile = nullptr;
    QLineEdit* T_Mail = nullptr;
    QLabel* lPatAge = nullptr;
    QLabel* lWeight = nullptr;
    QPlainTextEdit* TM_Note = nullptr;
    QMenu* PopPatient = nullptr;
    QAction* PopCopyClip = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ContextAttached() override;

private:
    std::unique_ptr<TFieldBinder> binder_;
    std::unique_ptr<TPatientCommands> commands_;
};

} // namespace norv::app
