#pragma once
// The examination page ("Examen"): the examination form and its tool panel.
#include "app/pages/page.h"

#include <memory>

class QToolButton;

namespace norv::db {
class Table;
}

namespace norv::app {

class TExamenCommands;
class TfmExamen;

class TExamenPage : public TPage {
    Q_OBJECT
public:
    // `exams`, `sheets`: the examination and clinical-sheet tables; none for a page without data.
    explicit TExamenPage(double scale, db::Table* exams = nullptr, db::Table* sheets = nullptr, QWidget* parent = nullptr);
    ~TExamenPage() override;

    void Enter(const PageEntry& entry) override;
    // Edit mode: the record buttons give way to Valider and Annuler, the form opens.
    void SetEditMode(bool on);
    // Outside an edit: a new examination needs a patient, the commands on the examination shown
    // need one shown.
    void SetRecordButtons(bool hasPatient, bool hasExamen);

    void UnitsChanged(const QString& weight, const QString& height) override;
    bool Editing() const override;
    void UpdateRecordButtons() override;
    // The record commands of the page, made once the page has a context with data (none before).
    TExamenCommands* Commands() const { return commands_.get(); }

    TfmExamen* fmExamen = nullptr;
    TToolPanel* TB_Examen = nullptr;
    QToolButton* B_Exa_New = nullptr;
    QToolButton* B_Exa_Modif = nullptr;
    QToolButton* B_Exa_OK = nullptr;
    QToolButton* B_Exa_Cancel = nullptr;
    QToolButton* B_Exa_Del = nullptr;
    QToolButton* B_Exa_Load = nullptr;
    QToolButton* B_Exa_Print = nullptr;
    QToolButton* B_Notes = nullptr;
    QToolButton* B_Exa_Docs = nullptr;
    QToolButton* B_FPI = nullptr;
    QToolButton* bEmail = nullptr;

protected:
    void ContextAttached() override;

private:
    std::unique_ptr<TExamenCommands> commands_;
};

} // namespace norv::app
