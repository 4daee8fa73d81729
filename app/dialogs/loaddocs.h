#pragma once
// The documents window: the current examination's attached documents (mode 0) or the patient's
// letters (mode 1), opened with the system's program, attached, detached, renamed and deleted. One
// window, created at start-up and shown modally per use.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace norv::app {

class TTableModel;

class TfmLoadDocs : public QDialog {
    Q_OBJECT
public:
    explicit TfmLoadDocs(QWidget* parent = nullptr);

    // Links the document table for the mode, then shows the window modally.
    int ShowModal(int mode);
    int Mode = 0;

    void B_AttachClick();
    void B_DetachClick();
    void B_ModifClick();
    void B_DeleteClick();
    void dbgDocsDblClick();

    // Reads the lists again from the tables; the current document stays current.
    void Reload();
    // The document row shown current, after a choice in the list; false when the list is empty.
    bool CurrentDocument();
    // After the letters list closed with OK: the chosen letter's file, or, when the file is gone,
    // the question whether to remove its reference (done on yes) and an empty path.
    QString ChosenLetter();

    // How the file to attach is chosen and how a document is opened (the file dialog and the
    // system's program unless replaced); without a screen `Driver` acts in the user's place.
    std::function<QString()> ChooseFile;
    std::function<bool(const QString&)> OpenFile;
    inline static std::function<void(TfmLoadDocs&)> Driver;

    QPushButton* B_Attach = nullptr;
    QPushButton* B_Detach = nullptr;
    QPushButton* B_Modif = nullptr;
    QPushButton* B_Delete = nullptr;
    QLineEdit* NOM = nullptr;
    QLineEdit* PRENOM = nullptr;
    QLineEdit* BIRTHDT = nullptr;
    QTableView* dbgExamen = nullptr;
    QTableView* dbgDocs = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The file of the current row: the letters' folder for letters, else the attachments'.
    QString currentFile() const;
    // Deletes the current row, lowering the examination's count unless `keepCount`.
    void dropRow(bool keepCount = false);
    void changeCount(int delta);
    void showExam(const QModelIndex& index);

    TTableModel* exams_ = nullptr;
    TTableModel* docs_ = nullptr;
};

inline TfmLoadDocs* fmLoadDocs = nullptr;

} // namespace norv::app
