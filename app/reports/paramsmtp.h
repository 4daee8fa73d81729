#pragma once
// "Paramétrage du serveur SMTP": the outgoing-mail server, the sender's address, the user name and
// the password. Created once at start-up; the settings are in the program's settings file and the
// password in the desktop's keyring, opened the first time the password is needed. Without a
// keyring the password is kept nowhere: what is typed here lasts the session, and a sending without
// one asks for it.
#include "app/core/mailsettings.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace norv::keyring {
class SecretStore;
}

namespace norv::app {

class TfmParamSMTP : public QDialog {
    Q_OBJECT
public:
    explicit TfmParamSMTP(QWidget* parent = nullptr);
    ~TfmParamSMTP() override;

    // Puts another store in (tests); the default opens the desktop's keyring.
    void SetStore(std::unique_ptr<keyring::SecretStore> store);
    keyring::SecretStore& Store();

    // Reads the settings and the password into the edits.
    void FormCreate();
    void btnOkClick();
    int ShowModal();

    // What is stored now.
    MailSettings Settings() const { return settings_; }
    // The password, read from the store once.
    QString Password();
    // The password for a sending: the known one, else, with a user name, asked for (and not kept);
    // none when the operator cancels.
    std::optional<QString> PasswordForSending();
    // A keyring answers, so that a password typed is kept for the next sessions.
    bool KeyringAnswers();
    // An SMTP server is set: mail goes through it rather than the desktop's mail program.
    bool ServerSet() const { return !settings_.server.trimmed().isEmpty(); }
    // Where an earlier version kept the password when no keyring answered: emptied when read.
    QString LegacyFile;
    // Certificates trusted besides the system's (a practice's own server; the tests' server).
    QString CaFile;

    QLineEdit* Port = nullptr;
    QLineEdit* Serveur = nullptr;
    QLineEdit* Login = nullptr;
    QLineEdit* Pwd = nullptr;
    QLineEdit* Name = nullptr;
    QPlainTextEdit* Help = nullptr;
    QLabel* lStore = nullptr;
    QPushButton* btnOk = nullptr;

private:
    void showStore();

    MailSettings settings_;
    QString password_;
    bool passwordRead_ = false;
    std::optional<bool> keyringAnswers_;
    std::unique_ptr<keyring::SecretStore> store_;
};

inline TfmParamSMTP* fmParamSMTP = nullptr;

} // namespace norv::app
