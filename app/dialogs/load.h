#pragma once
// The load dialog ("Chargement"): the patients, the current patient's examinations and the current
// examination's measurements, a detail panel for the row last clicked and a small animated preview
// of a measurement. Closing it with Ok or a double click chooses what the main window loads: the
// measurement under the cursor, or the coupled measurements of one examination, listed in the
// model's pending keys. Created once at start-up.
#include "app/models/patientlist.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;
class TPaintBox;
class TTableModel;

class TfmLoad : public QDialog {
    Q_OBJECT
public:
    // Modal results besides Ok (1) and Cancel (2): a double click on a patient, an examination or
    // a measurement.
    enum { PatientChosen = 11, ExamChosen = 12, MesureChosen = 13 };

    explicit TfmLoad(QWidget* parent = nullptr);

    // What the dialog works with: the loaded measurements, the page the main window shows, the
    // window's delete command (2 patient, 3 examination, 4 measurement) and the display switches
    // to give back to the library at closing.
    TMesures* Model = nullptr;
    std::function<int()> CurrentPage;
    std::function<void(int tag)> DeleteRecord;
    std::function<void()> RestoreSwitches;

    // Shows the dialog on the patients; the result as `exec`.
    int ShowModal();
    // Without a screen nobody can choose: this stands for the user, or the dialog is cancelled.
    inline static std::function<void(TfmLoad&)> Driver;

    // Handlers, public for the window's commands and the tests.
    void FormShow();
    void edSearchPatChange(const QString& text);
    void PatientClicked(int row);
    void ExamenClicked(int row);
    void MesureClicked(int row);
    // 0 first image, 1 back, 2 forward, 3 last, 4 play or stop.
    void btnControlClick(int tag);
    void TimerTimer();
    void btnDeleteClick();
    // Whether a close with this result may happen; a refusal tells why and keeps the dialog.
    bool FormClose(int result);
    void done(int result) override;

    QTableView* dbgPatient = nullptr;
    QTableView* dbgExamen = nullptr;
    QTableView* dbgMesure = nullptr;
    TTableModel* patients = nullptr;
    TTableModel* examens = nullptr;
    TTableModel* mesures = nullptr;
    QStackedWidget* Pages = nullptr;
    QWidget* P_Patient = nullptr;
    QWidget* P_Examen = nullptr;
    QWidget* P_Mesure = nullptr;
    QLineEdit* edSearchPat = nullptr;
    QLabel* lPatient = nullptr;
    QLabel* lExamen = nullptr;
    QLineEdit* edTypeAcq = nullptr;
    QPlainTextEdit* edNote = nullptr;
    QWidget* pMesure = nullptr;
    TPaintBox* pbMes = nullptr;
    QWidget* panDynPos = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnPlay = nullptr;
    QToolButton* btnNext = nullptr;
    QWidget* P_Dravo = nullptr;
    QLabel* CodeType = nullptr;
    QLabel* lStimu = nullptr;
    QLabel* imgVideo = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QTimer* Timer = nullptr;

    std::int32_t RecordingId = 0;
    std::int32_t ImageCount = 0;
    std::int32_t PreviewImage = 0;
    std::int32_t LoadCount = 1;

private:
    TPatientList names_;
    void ButtonSet();
    void reloadExamens();
    void reloadMesures();
    void paintPreview();
    // The page of the examination, or of the measurement, shown.
    bool onPage(QWidget* page) const;
    bool coupledSelection(); // step of a close on the measurement page
    bool coupledExamination(int exam);
    char currentKind() const;
    // Selects the row `delta` away from the current one in a list; the row, or -1 when there is
    // none there.
    static int stepRow(QTableView* grid, const TTableModel* model, int delta);
    QString tell(const QString& text) const;
};

inline TfmLoad* fmLoad = nullptr;

} // namespace norv::app
