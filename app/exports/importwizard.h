#pragma once
// "Assistant pour l'importation": one archive read into the practice database.
#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace norv::app {

class TF_Data;

class TfmImport : public QDialog {
    Q_OBJECT
public:
    explicit TfmImport(TF_Data& data, QWidget* parent = nullptr);

    void B_LoadClick();
    void B_StartClick();
    void reject() override;

    QLineEdit* SrceFile = nullptr;
    QPushButton* B_Load = nullptr;
    QPushButton* B_Start = nullptr;
    QPushButton* B_Close = nullptr; // closes, or stops a running import
    QProgressBar* pb = nullptr;

private:
    TF_Data& data_;
    bool running_ = false, stop_ = false;
};

} // namespace norv::app
