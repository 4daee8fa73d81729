#pragma once
// "Paramètres Agenda": a view of the agenda settings (worked days, day start and end, short and long
// lengths, the custom ranges, the practitioners who use the agenda, purpose names and colours,
// state names, two display switches). Ok writes them to the settings file; Annuler leaves them as
// they were.
#include "app/core/agendasettings.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace norv::app {

class TfmParam : public QDialog {
    Q_OBJECT
public:
    // Edits `settings` (the program's by default); `iniPath`: the file Ok writes (the program's
    // settings file when empty).
    explicit TfmParam(QWidget* parent = nullptr);
    void SetSettings(TAgendaSettings* settings, const QString& iniPath = {});
    TAgendaSettings& Settings() const { return *settings_; }

    // Rebuilds its list of practitioners from the users table of the practice database.
    void LoadPraticiens();
    // Shows the values of the settings; Ok (1) keeps and saves the edits, Annuler (2) drops them.
    int ShowModal();
    inline static std::function<void(TfmParam&)> Driver;
    void nOkClick();
    void UpdateDayCounts();
    void Button1Click();
    // A practitioner's flag was changed in this use of the window.
    bool PractitionersChanged() const { return practitionersChanged_; }

    QTabWidget* PC_Page;
    std::array<QCheckBox*, 6> CheckBox{};
    QLineEdit *eStartT, *eEndT;
    QSpinBox *shortD, *longD;
    QLabel *Label6, *Label7;
    QToolButton* Button1;
    QTreeWidget* tvPraticien;
    QLabel* lNom;
    QCheckBox* CheckBox7;
    std::array<QLineEdit*, 5> eObjet{};
    std::array<QToolButton*, 5> Shape{};
    std::array<QLineEdit*, 5> eStatut{};
    QCheckBox *chkAffActe, *cbRdv;

private:
    void showValues();
    void keepValues();
    void setShape(int n, unsigned colour);
    void tvPraticienClick();

    TAgendaSettings* settings_;
    QString iniPath_;
    TAgendaSettings edited_; // what the window shows, given to the settings on Ok only
    std::array<unsigned, 5> colours_{};
    bool practitionersChanged_ = false;
};

inline TfmParam* fmParam = nullptr;

} // namespace norv::app
