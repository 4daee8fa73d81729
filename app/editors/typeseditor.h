#pragma once
// The acquisition protocols editor: a protocol's code, duration, frequency, number of measurements
// and, for each measurement, the eyes, the six stimulations and the norm.
#include "app/core/protocolrules.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace norv::app {

class TDataGrid;

class TfmGestionTypes : public QDialog {
    Q_OBJECT
public:
    explicit TfmGestionTypes(QWidget* parent = nullptr);
    static int Execute(QWidget* parent);

    // The colours of a stimulation choice, by index: black, red.
    static const std::array<QColor, 2>& StimuColours();

    void dbgCodeCellClick();
    void B_NewClick();
    void B_ModifClick();
    bool B_OKClick();
    void B_CancelClick();
    void B_DelClick();
    void B_NormesClick();
    void T_DureeChange();
    void T_NbMesChange();
    void SetEditing(bool on);
    bool FormCloseQuery();
    // Measurement n (1 to 4): its code from the choices, and the choices from a code (a code that
    // is not 7 characters long leaves them).
    QString StimuCode(int n) const;
    void ShowStimuCode(int n, const QString& code);

    TDataGrid* dbgCode = nullptr;
    QToolButton* B_New = nullptr;
    QToolButton* B_Modif = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancel = nullptr;
    QToolButton* B_Del = nullptr;
    QFrame* P_Types = nullptr;
    QLineEdit* T_Code = nullptr;
    QComboBox* T_Duree = nullptr;
    QComboBox* T_Freq = nullptr;
    QComboBox* T_NbMes = nullptr;
    QCheckBox* cbPressions = nullptr;
    std::array<QLabel*, 8> RowHeading{};        // rows 1 (eyes) to 7
    std::array<QFrame*, 5> p{};                 // measurement columns 1 to 4
    std::array<std::array<QComboBox*, 8>, 5> cbStimu{}; // [measurement][row]
    std::array<QComboBox*, 5> T_Norm{};
    std::array<QLineEdit*, 5> T_Mes{};
    QPushButton* B_Normes = nullptr;

protected:
    void done(int result) override;

private:
    void paint(QComboBox* combo);
    void fillNorms();
    void showRow();
    void showColumns(int n);
};

} // namespace norv::app
