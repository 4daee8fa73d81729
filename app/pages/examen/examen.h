#pragma once
// The examination form, docked on the examination page, which owns it: the current examination
// and its clinical sheet, bound to their tables, with the correspondent and pathology lists.
#include "app/widgets/radiogroup.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QFrame;

namespace norv::db {
class Table;
}

namespace norv::app {

class TFieldBinder;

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

private:
    std::unique_ptr<TFieldBinder> binder_;
    std::unique_ptr<TFieldBinder> sheet_;
    db::Table* exams_ = nullptr;
};

} // namespace norv::app
