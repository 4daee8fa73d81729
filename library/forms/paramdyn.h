#pragma once
// The dynamic acquisition parameter dialog: the operator picks the frequency and the duration;
// the image count follows and is held to the settings' limit (rules in ParamDynRules).
#include "paramdynrules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace norv::lib {

class TfmParamDyn : public QDialog {
    Q_OBJECT
public:
    explicit TfmParamDyn(QWidget* parent = nullptr);
    ~TfmParamDyn() override;

    // Runs the dialog: 1 after a valid OK, 2 after Cancel. Without a screen the dialog answers as
    // an operator pressing OK at once would, and a refused OK ends as Cancel.
    int ShowModal();
    // Rebuilds the frequency choices for the configured plate and the language.
    void FillFrequencies();
    // The texts in the dictionary's language, then the choices.
    void RefreshTexts();

    ParamDynRules& rules() { return rules_; }
    const ParamDynRules& rules() const { return rules_; }

    QLabel* lblNbImg;
    QLabel* lblDuree;
    QLabel* lblFreq;
    QLabel* lblSec;
    QLabel* labMsg;
    QLineEdit* EditDuree;
    QComboBox* cbType;
    QLineEdit* EditNbImg;
    QCheckBox* chkVideo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTimer* Timer;

    void TimerTimer();
    void btnOKClick();
    void btnCancelClick();

    // Escape and the window's close answer as the Cancel button.
    void reject() override;

private:
    void CalcNbImg();
    void cbTypeChange(int index);
    void chkVideoClick(bool checked);
    void showImageCount();
    void showChoices();
    void translateTexts();

    ParamDynRules rules_;
};

} // namespace norv::lib
