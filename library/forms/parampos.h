#pragma once
// The posturology acquisition parameter dialog: frequency, duration and averaging factor; the
// image count follows and is held to the settings' limit (rules in ParamPosRules).
#include "paramposrules.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace norv::lib {

class TfmParamPos : public QDialog {
    Q_OBJECT
public:
    explicit TfmParamPos(QWidget* parent = nullptr);
    ~TfmParamPos() override;

    // Runs the dialog: 1 after a valid OK, 2 after Cancel. Without a screen the dialog answers as
    // an operator pressing OK at once would, and a refused OK ends as Cancel.
    int ShowModal();

    ParamPosRules& rules() { return rules_; }
    const ParamPosRules& rules() const { return rules_; }

    QLabel* lblNbImage;
    QLabel* lblDuree;
    QLabel* lblSec;
    QLabel* lblScan;
    QLabel* lblFreq;
    QLabel* lblHz;
    QLabel* lMaxImg;
    QLineEdit* EditScan;
    QLineEdit* EditDuree;
    QLineEdit* EditNbImage;
    QLineEdit* EditFreq;
    QCheckBox* chkVideo;
    QPushButton* bPlus;
    QPushButton* bMoins;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOKClick();
    void btnCancelClick();
    void bMoinsClick(bool plus);

    // Escape and the window's close answer as the Cancel button.
    void reject() override;

private:
    ParamPosRules::Texts texts() const;
    void CalcNbImages();

    ParamPosRules rules_;
    bool filling_ = false;
};

} // namespace norv::lib
