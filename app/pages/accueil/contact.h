#pragma once
// "Contact": the supplier's addresses, telephone numbers and e-mail addresses, read only. The
// texts belong to the installation: section "Contact" of the program's settings file.
#include <QDialog>

class QPlainTextEdit;

namespace norv::app {

class TfmContact : public QDialog {
public:
    explicit TfmContact(QWidget* parent = nullptr);

    QPlainTextEdit* Adresses = nullptr;
    QPlainTextEdit* Telephones = nullptr;
    QPlainTextEdit* Mails = nullptr;
};

} // namespace norv::app
