#pragma once
// "Publipostage": writes the mail-merge file of the patients chosen by criterion (all, a pathology,
// a prescriber) and optionally by the dates of their examinations.
#include "app/data/mailmerge.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace norv::app {

class TFileDial;
class TRadioGroup;

class TfmPubli : public QDialog {
    Q_OBJECT
public:
    explicit TfmPubli(QWidget* parent = nullptr);

    void rgCritereClick();
    void B_OKClick();
    // The choice the controls make; false with the date message when a date does not read.
    bool Choice(MailMergeChoice& choice);

    // Runs the save dialog; the dialog itself unless replaced (tests answer with a path).
    std::function<QString(TFileDial&)> ChooseFile;

    TRadioGroup* rgCritere = nullptr;
    QComboBox* cbPath = nullptr;
    QComboBox* cbPres = nullptr;
    QCheckBox* cbDate = nullptr;
    QLineEdit* meDateDeb = nullptr;
    QLineEdit* meDateFin = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancel = nullptr;
};

} // namespace norv::app
