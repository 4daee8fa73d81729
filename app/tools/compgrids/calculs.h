#pragma once
// The calculation sheet of a coupled capture: for one loaded slot, the patient, the measurement's
// identification, the nine normed stabilometry parameters beside the slot's norm, and seventeen
// further parameters. Slot buttons switch between the loaded coupled captures; two filter buttons
// filter every coupled capture and refresh the sheet. Created once; shown modally again and again.
#include <QDialog>
#include <QColor>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace norv::app {

class TMesures;

// What the sheet asks of the main window; each may be left unset.
struct CalculsHost {
    std::function<int(int slot)> normeId;     // the slot's norm key
    std::function<QColor(int slot)> slotColour;
    std::function<int()> filterKind;          // the filter applied: 0 none, 1 low-pass, 2 high-pass
    std::function<void(int kind)> applyFilter;
    std::function<QString()> heightCaption;   // the patient page's height label
};

class TfmCalculs : public QDialog {
    Q_OBJECT
public:
    explicit TfmCalculs(QWidget* parent = nullptr);

    void SetModel(const TMesures* model) { model_ = model; }
    CalculsHost Host;
    // The database the patient and norm rows are read from (an alias or a folder).
    QString Database;

    int ShowModal();
    void FormShow();
    void ShowSlot();
    void B_CalculClick(int slot);
    void P_CalculMouseDown(int slot);
    void B_FiltreClick(QToolButton* sender);

    int SelectedSlot = 0;

    std::array<QToolButton*, 5> B_Calcul{};
    std::array<QWidget*, 5> P_Calcul{};
    QToolButton *B_Filtre1 = nullptr, *B_Filtre2 = nullptr;
    QLineEdit *T_PatNom = nullptr, *T_PatPrenom = nullptr, *T_PatPointure = nullptr, *T_PatTaille = nullptr;
    QLineEdit *eDate = nullptr, *eHeure = nullptr, *eType = nullptr, *eDuration = nullptr, *eFrequence = nullptr;
    QLabel *lSituation = nullptr, *labTaille = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLabel *lNormes = nullptr, *lNorme = nullptr, *lParam = nullptr;
    QTableWidget *sgVal = nullptr, *sgNormes = nullptr;
    // The value labels of the further parameters, by their names ("lAN03X", "lPente"...).
    QLabel* Value(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void FillCaptions();
    void showPatient(int pkPat);
    void showNorm(int key);
    void filterCaptions(int kind);

    const TMesures* model_ = nullptr;
};

inline TfmCalculs* fmCalculs = nullptr;

} // namespace norv::app
