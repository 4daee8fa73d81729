#pragma once
// The login window "Droits d'accès": a user's name and password against the practice's users, at
// the start, before the user editor (administrator mode), before a protected setting (the service
// password while the settings dialog is open) and at the idle lock. Without a screen the password
// is asked through the platform's prompt, which tests answer.
#include "app/dialogs/logincheck.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QLineEdit;
class QPushButton;

namespace norv::app {

class TfmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfmLogin(QWidget* parent = nullptr);

    // 1 when a user logged in, 2 when cancelled. Administrator mode fixes the name to ADMIN.
    int ShowModal(int administrator);
    // With the name shown first: the user of this key (the idle lock's current user).
    void PresetUser(int key) { presetUser_ = key; }

    void B_OKClick();
    void B_CancelClick();

    QLineEdit* eLogin = nullptr;
    QLineEdit* ePassWd = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancel = nullptr;

    // 2 not accepted, 0 accepted or cancelled, 1 account expired.
    std::uint8_t LoginState = 2;
    bool LoginEdited = false;
    // The key of the user who logged in (0 for the service password).
    int AcceptedUser = 0;
    TLoginCheck Check;
    // Run on the GUI thread while a user's password is checked on a worker (the check is slow on
    // purpose): the start builds its forms there, and shows them only once the login passed.
    std::function<void()> WhileChecking;

protected:
    void reject() override;

private:
    void prepare(bool administrator);
    // Offers the typed password to an account that has none; true when it became its own.
    bool choosePassword(int key);
    QString caption() const;

    int presetUser_ = 0;
    bool administrator_ = false;
};

inline TfmLogin* fmLogin = nullptr;

} // namespace norv::app
