#pragma once
// The shared yes/no question. Without a screen it is asked through the platform's message box,
// which tests answer.
#include <QDialog>

class QLabel;
class QPushButton;

namespace norv::app {

class TF_Confirm : public QDialog {
    Q_OBJECT
public:
    explicit TF_Confirm(QWidget* parent = nullptr);
    // Ok (1) or Cancel (2). A destructive question focuses Annuler, so Enter keeps the data.
    int ShowModal(const QString& message, bool destructive = false);
    // Sets the question up as ShowModal shows it.
    void Prepare(const QString& message, bool destructive);

    QLabel* labMsg = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

inline TF_Confirm* F_Confirm = nullptr;

// The shared question: true on Ok.
bool Confirmed(const QString& message);
// The shared question before something is deleted or lost: Annuler is the default answer.
bool ConfirmedDestructive(const QString& message);

} // namespace norv::app
