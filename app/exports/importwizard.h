#pragma once
// "Assistant pour l'importation": one archive read into the practice database.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norv::app {

class TF_Data;

class TfmImport : public QDialog {
    Q_OBJECT
public:
    explicit TfmImport(TF_Data& data, QWidget* parent = nullptr);

    void B_LoadClick();
    void B_StartClick();

    QLineEdit* SrceFile = nullptr;
    QPushButton* B_Load = nullptr;
    QPushButton* B_Start = nullptr;
    QPushButton* B_Close = nullptr;

private:
    TF_Data& data_;
};

} // namespace norv::app
