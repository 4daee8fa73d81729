#pragma once
// The examination form, docked on the examination page, which owns it: the current examination
// and its clinical sheet, bound to their tables, with the correspondent and pathology lists.
#include "app/widgets/radiogroup.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QFrame;
class QPushButton;

namespace norv::db {
class Query;
class Table;
}

namespace norv::app {

class TFieldBinder;
class TNotifier;
struct ExamenEdits;

class TfmExamen : public QWidget {
    Q_OBJECT
public:
    // Without tables the form shows nothing and binds nothing.
    explicit TfmExamen(db::Table* exams = nullptr, db::Table* sheets = nullptr, QWidget* parent = nullptr);
    ~TfmExamen() override;

    // Edit mode: the fields the user may change open; the date and the author stay shut.
    void SetEditMode(bool on);
    TFieldBinder* Binder() const { return binder_.get(); }
    TFieldBinder* SheetBinder() const { return sheet_.get(); }
    // Shows the current examination (not while it is edited).
    void Refresh();
    // Reloads one row of the clinical sheet (type 1 to 11): its label and its pick lists, from the
    // vocabulary read through `query`.
    void FillParamRow(int type, db::Query& query);
    // The correspondent and pathology lists from their tables.
    void FillNames(db::Table& prescribers, db::Table& pathologies);
    // What the examination sheet's print shows of the form, saved or not.
    ExamenEdits Edits() const;
    // Who the reference editors opened from the form tell of their changes (the page's notifier).
    TNotifier* Notifier = nullptr;

    QFrame* P_Exa1 = nullptr;
    QFrame* P_Exa2 = nullptr;
    QLineEdit* T_Date2 = nullptr;
    QLineEdit* T_Intitule2 = nullptr;
    QLabel* lExaAge = nullptr;
    TRadioGroup* TRG_Adulte = nullptr;
    QLineEdit* T_Pointure2 = nullptr;
    QLineEdit* T_Taille2 = nullptr;
    QLineEdit* T_Poids2 = nullptr;
    QLabel* lblExamPoidsUnit = nullptr;
    QLabel* lblExamTailleUnit = nullptr;
    QLabel* lWeight = nullptr;
    QComboBox* T_Path = nullptr;
    QPlainTextEdit* TM_Interro = nullptr;
    QPlainTextEdit* TM_Note2 = nullptr;
    QComboBox* T_Pres = nullptr;
    QLineEdit* T_PrescDT2 = nullptr;
    QLineEdit* T_Presc2 = nullptr;
    QLineEdit* DB_Autre = nullptr;
    QComboBox* T_Exa_Use = nullptr;
    QPushButton* bShoeSize = nullptr; // hidden

    // The clinical sheet, shown in the expert mode only.
    QFrame* P_Exa3 = nullptr;
signals:
    // The correspondent and pathology boxes were left while editing.
    void prescriberLeft();
    void pathologyLeft();

public:
    QLabel* labParam[12] = {};        // by type; none for type 10
    QLabel* lParamHint = nullptr;     // shown while a list of the sheet is empty
    QComboBox* dbCB[12][3] = {};      // by type and side (1 left, 2 right)
    QLineEdit* DBEd[6] = {};          // DBEd1 to DBEd5
    QLineEdit* DBEdit12 = nullptr;
    TRadioGroup* T_RGFormule = nullptr;
    QPlainTextEdit* DB_Detail = nullptr;
    QFrame* P_Usure = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildClinical(QWidget* parent);
    void bindClinical();

    std::unique_ptr<TFieldBinder> binder_;
    std::unique_ptr<TFieldBinder> sheet_;
    db::Table* exams_ = nullptr;
    db::Table* sheets_ = nullptr;
};

} // namespace norv::app
