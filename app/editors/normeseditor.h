#pragma once
// The norms editor: each norm's code and, for the ten posturology parameters, a minimum, a maximum
// and a mean. A norm still used by recorded series is deleted through the reassignment wizard.
#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace norv::app {

class TDataGrid;

class TfmDefNormes : public QDialog {
    Q_OBJECT
public:
    explicit TfmDefNormes(QWidget* parent = nullptr);
    static int Execute(QWidget* parent);

    void B_NewClick();
    void B_ModifClick();
    // False (still editing) when the row is refused.
    bool B_OKClick();
    void B_CancelClick();
    void B_DelClick();
    void SetEditing(bool on);
    bool FormCloseQuery();

    TDataGrid* dbgCode = nullptr;
    QToolButton* B_New = nullptr;
    QToolButton* B_Modif = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancel = nullptr;
    QToolButton* B_Del = nullptr;
    QFrame* P_Normes = nullptr;
    QLineEdit* T_Code = nullptr;
    std::array<QLabel*, 10> RowCaption{};
    // By parameter in the rows' order, then Min, Max, Moy.
    std::array<std::array<QLineEdit*, 3>, 10> Value{};

protected:
    void done(int result) override;

private:
    void showRow();
    bool writeRow();
};

} // namespace norv::app
