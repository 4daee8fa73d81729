#pragma once
// "Examens antérieurs": the current patient's examinations with their notes, read only.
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

    QPushButton* B_Print = nullptr;
    QLineEdit* eNom = nullptr;
    QLineEdit* ePrenom = nullptr;
    QLineEdit* eBirth = nullptr;
    QWidget* DBCtrlGrid = nullptr; // one panel per examination

private:
    QVBoxLayout* panels_ = nullptr;
};

} // namespace norv::app
