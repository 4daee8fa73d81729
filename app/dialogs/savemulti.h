#pragma once
// The step or pass chooser ("Sélection "): six numbered boxes, "Tout Enregistrer" and "Enregistrer
// la sélection". In its convert mode it offers three boxes and "Convertir", to pick the two steps of
// a walk that become a dynamic measurement. Its caller releases it.
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace norv::app {

class TfmSaveMulti : public QDialog {
public:
    // Modal results of the two buttons.
    enum { SaveAll = 6, SaveSelection = 7 };

    explicit TfmSaveMulti(QWidget* parent = nullptr);

    // Shows the dialog modally; `convert` first hides "Tout Enregistrer" and boxes 4 to 6, shows
    // "Choisissez 2 pas :" and names the selection button "Convertir".
    int ShowModal(bool convert);
    void SetBox(int index, bool enabled, bool ticked);
    // False when there is no such box.
    bool IsChecked(int index) const;
    // Without a screen nobody can choose: this stands for the user, or the dialog is cancelled.
    inline static std::function<void(TfmSaveMulti&)> Driver;

    std::array<QCheckBox*, 6> CheckBox{};
    QPushButton* btnSaveAll = nullptr;
    QPushButton* btnSaveSel = nullptr;
    QLabel* LabChoose = nullptr;
};

} // namespace norv::app
