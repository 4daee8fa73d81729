#pragma once
// "Examens antérieurs": the current patient's examinations with their notes, read only, and their
// printed report.
#include "app/reports/notesreport.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace norv::db {
class Table;
}

namespace norv::app {

class TfmNotes : public QDialog {
    Q_OBJECT
public:
    explicit TfmNotes(QWidget* parent = nullptr);

    // The patient's identity from its current row, and every examination of that patient read from
    // the database, in date order; then shown modally.
    void ShowModal(const db::Table& patients);
    // Without a screen nobody reads the window: this looks at it in the user's place.
    inline static std::function<void(TfmNotes&)> Driver;

    // Prints the notes report, or previews it when the settings ask for it.
    void B_PrintClick();
    // What the report shows: the patient and the examinations last shown, with the settings' logo
    // and print date.
    NotesFacts Facts() const;

    QPushButton* B_Print = nullptr;
    QLineEdit* eNom = nullptr;
    QLineEdit* ePrenom = nullptr;
    QLineEdit* eBirth = nullptr;
    QWidget* DBCtrlGrid = nullptr; // one panel per examination

private:
    QVBoxLayout* panels_ = nullptr;
    NotesFacts facts_;
};

} // namespace norv::app
