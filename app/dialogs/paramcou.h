#pragma once
// The protocol choice before a coupled acquisition of the posturology variant, made by the main
// window's creation and kept for the run. It offers the protocols, preselects the one of the newest
// coupled measurement of the current examination or of the following ones, and shows the number of
// images the protocol records.
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace norv::app {

class TfmParamCou : public QDialog {
    Q_OBJECT
public:
    explicit TfmParamCou(QWidget* parent = nullptr);

    // 1 when the user accepts (the protocol table is then on the chosen protocol), 2 when he
    // cancels. Without a screen, `Driver` plays the user; the answer is then 1 unless it rejects.
    int ShowModal();
    inline static std::function<void(TfmParamCou&)> Driver;

    // The protocol list read again from the table, on its first protocol.
    void FillProtocols();
    // Puts the protocol table on the chosen protocol and shows its number of images.
    void cbTypeAcqChange();

    QComboBox* cbTypeAcq = nullptr;
    QLineEdit* T_Duree = nullptr;
    QLineEdit* T_Freq = nullptr;
    QLineEdit* eNbImage = nullptr;
    QPushButton* B_Ok = nullptr;
    QPushButton* B_Cancel = nullptr;

private:
    void preselect();
};

inline TfmParamCou* fmParamCou = nullptr;

} // namespace norv::app
