#pragma once
// "Sélection ": after a multi-step acquisition, turns several left/right step pairs into separate
// dynamic measurements, each with its measurement row and its folder export. Aborting sends the
// operator back to the acquisition window; answering no after a pair ends the acquisition with that
// pair as its result.
#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace norv::app {

class TfmXAcqDyn;

class TfmSaveMultiKV : public QDialog {
    Q_OBJECT
public:
    // The modal result of "&Annuler" (and of any close but the last pair's).
    enum { Abort = 3 };

    explicit TfmSaveMultiKV(TfmXAcqDyn& acquisition, QWidget* parent = nullptr);

    void btnValidateClick();
    // The box of a step position (1 to 2N); null outside.
    QCheckBox* Box(int n) const;

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* P_PG = nullptr;
    QLabel* P_PD = nullptr;
    QPushButton* btnValidate = nullptr;
    QPushButton* BitBtn1 = nullptr;

public slots:
    void reject() override;

private:
    // Stores the pair's measurement row and exports it; false when the row could not be written.
    bool storePair(int recording);

    TfmXAcqDyn& acquisition_;
    std::vector<QCheckBox*> boxes_;
};

} // namespace norv::app
