/*
 * Asks for a user name and password, and lets a user without a password choose one. ShowModal
 * resets the window through prepare, then either runs it or feeds it from text prompts when there
 * is no screen; both ways end in B_OKClick or B_CancelClick. B_OKClick turns the verdict of Check
 * into LoginState: 0 closes the window, 1 and 2 keep it open for another try. A cancel sets
 * LoginState to 0 as well, so only the dialog's result tells it from an accepted login.
 */
#include "app/dialogs/login.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/loginusers.h"
#include "app/dialogs/options.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QFileInfo>
#include <future>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace norv::app {

namespace {
const QString kWaitText = QStringLiteral("Trop d'essais : réessayez dans %d s.");
const QString kChooseText =
    QStringLiteral("Aucun mot de passe n'est défini pour %s : le mot de passe saisi deviendra le sien.");
const QString kBlankText = QStringLiteral("Le mot de passe ne peut pas être vide.");
const QString kUserPrompt = QStringLiteral("Utilisateur");
constexpr int kUnattendedAttempts = 5;
} // namespace

TfmLogin::TfmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmLogin");
    setWindowTitle("Droits d'accès");
    // On top, and no close box: the window ends through its buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    auto* lLogin = new QLabel("Utilisateur", this);
    lLogin->setObjectName("lLogin");
    eLogin = new QLineEdit(this);
    eLogin->setObjectName("eLogin");
    auto* lPassWd = new QLabel("Mot de passe", this);
    lPassWd->setObjectName("lPassWd");
    ePassWd = new QLineEdit(this);
    ePassWd->setObjectName("ePassWd");
    ePassWd->setEchoMode(QLineEdit::Password);
    B_OK = new QPushButton("&Ok", this);
    B_OK->setObjectName("B_OK");
    B_OK->setDefault(true);
    B_Cancel = new QPushButton("&Annuler", this);
    B_Cancel->setObjectName("B_Cancel");
    grid->addWidget(lLogin, 0, 0);
    grid->addWidget(eLogin, 0, 1);
    grid->addWidget(lPassWd, 1, 0);
    grid->addWidget(ePassWd, 1, 1);
    grid->addWidget(B_OK, 2, 0);
    grid->addWidget(B_Cancel, 2, 1);
    connect(B_OK, &QPushButton::clicked, this, &TfmLogin::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TfmLogin::B_CancelClick);
    // textEdited fires for typing but not for setText, so the name filled in by prepare does not
    // count as edited.
    connect(eLogin, &QLineEdit::textEdited, this, [this] { LoginEdited = true; });
    ApplyFormStyle(this);
}

QString TfmLogin::caption() const { return windowTitle(); }

// Chooses the name to offer. The administrator's name is fixed and read-only; otherwise
// presetUser_ comes first, then the last user from the settings file. If neither is found, an
// empty user table offers the administrator, and a filled one leaves the field blank.
void TfmLogin::prepare(bool administrator)
{
    QString name;
    if (administrator) {
        name = kAdminName;
    } else if (F_Data) {
        TUsers users(F_Data->tUser);
        int key = presetUser_;
        if (key == 0) {
            const IniFile ini(LibrarySettingsPath());
            key = ini.exists() ? ini.readInteger("Main", "LastUser", 99) : 0;
        }
        if (const auto row = users.FindKey(key))
            name = row->name;
        else if (users.Empty())
            name = kAdminName;
    }
    eLogin->setText(name);
    eLogin->setReadOnly(administrator);
    administrator_ = administrator;
    // Starts as not logged in. Clearing the result matters too: an Accepted from the previous
    // showing would end the loop in ShowModal after a refused password.
    LoginState = 2;
    LoginEdited = false;
    AcceptedUser = 0;
    setResult(0);
    ePassWd->clear();
    ePassWd->setFocus();
}

int TfmLogin::ShowModal(int administrator)
{
    prepare(administrator != 0);
    if (ui::hasScreen())
        return exec() == QDialog::Accepted ? 1 : 2;
    // Without a screen the answerer types the name when none is shown, then the password, until
    // the login is accepted; it cancels, or gives up after a few refusals.
    for (int attempt = 0; attempt < kUnattendedAttempts; ++attempt) {
        QString name = eLogin->text();
        if (name.isEmpty()) {
            if (!ui::inputQuery(caption(), kUserPrompt, name))
                break;
            eLogin->setText(name);
            // Set by hand because setText does not emit textEdited; without it the name would not
            // be remembered as the last user.
            LoginEdited = true;
        }
        QString typed;
        if (!ui::inputQuery(caption(), eLogin->text(), typed))
            break;
        ePassWd->setText(typed);
        // On success this closes the dialog with Accepted; a refusal clears the password but keeps
        // the name, so the next round asks for the password only.
        B_OKClick();
        if (result() == QDialog::Accepted)
            return 1;
    }
    B_CancelClick();
    return 2;
}

// Key 0 means the user has no row yet: one is created and its new key comes back through the
// pointer. Otherwise the existing row gets the password. AcceptedUser is set only once the table
// has taken the change.
bool TfmLogin::choosePassword(int key)
{
    const QString typed = ePassWd->text();
    if (typed.isEmpty()) {
        ui::messageBox(kBlankText, caption(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    // Trimmed and put in capitals for both the question and a new user: " admin " becomes "ADMIN".
    const QString name = eLogin->text().trimmed().toUpper();
    if (ui::messageBox(Format(kChooseText, {name}), caption(), ui::Buttons::OkCancel, ui::Icon::Question) != ui::Ok)
        return false;
    TUsers users(F_Data->tUser);
    if (key == 0) {
        if (users.Create(name, typed, Check.Today(), &key) != TUsers::Change::Done)
            return false;
    } else if (!users.SetPassword(key, typed)) {
        return false;
    }
    AcceptedUser = key;
    return true;
}

void TfmLogin::B_OKClick()
{
    const QString typed = ePassWd->text();
    LoginOutcome outcome;
    // The service password guards the settings' protected change only: the idle lock, raised
    // while the settings are open too, takes the users' own passwords.
    if (administrator_ && fmOptions && fmOptions->isVisible())
        outcome = Check.Service(typed);
    else if (F_Data)
        outcome = [&] {
            TUsers users(F_Data->tUser);
            // With WhileChecking set, the password is compared on another thread while the
            // callback runs on this one, and get() then waits for the answer. The async policy is
            // needed, since a deferred task would only start at get(), after the callback.
            if (WhileChecking)
                Check.Verify = [this](const QString& stored, const QString& entered) {
                    auto match = std::async(std::launch::async, CheckPassword, stored, entered);
                    WhileChecking();
                    return match.get();
                };
            const LoginOutcome o = Check.User(users, eLogin->text(), typed);
            // The function holds this window's pointer, so it is taken out again as soon as the
            // check is over.
            Check.Verify = nullptr;
            return o;
        }();
    switch (outcome.verdict) {
    case LoginVerdict::Accepted:
        LoginState = 0;
        AcceptedUser = outcome.user;
        break;
    case LoginVerdict::NoPassword:
        LoginState = choosePassword(outcome.user) ? 0 : 2;
        break;
    case LoginVerdict::Expired: LoginState = 1; break;
    case LoginVerdict::Refused:
    case LoginVerdict::Wait: LoginState = 2; break;
    }

    if (LoginState == 2) {
        // Rounded up to whole seconds: 4200 ms shows 5, 4000 ms shows 4, and a wait of 1 ms shows
        // 1 rather than 0.
        const QString text = outcome.verdict == LoginVerdict::Wait
                                 ? Format(kWaitText, {QString::number((outcome.waitMs + 999) / 1000)})
                                 : Msg(64955);
        // After NoPassword the user has already been told or has declined in choosePassword, so no
        // second message follows.
        if (outcome.verdict != LoginVerdict::NoPassword)
            ui::messageBox(text, caption(), ui::Buttons::Ok, ui::Icon::Error);
        ePassWd->clear();
        return;
    }
    // An expired user stays in the window and may enter another name.
    if (LoginState == 1) {
        ui::messageBox(Msg(64837), caption(), ui::Buttons::Ok, ui::Icon::Error);
        ePassWd->clear();
        return;
    }
    // A name typed here makes that user the next run's; a cancel never does.
    if (LoginEdited && AcceptedUser > 0) {
        IniFile ini(LibrarySettingsPath());
        // Written only into an existing settings file; a login does not create one.
        if (ini.exists())
            ini.writeInteger("Main", "LastUser", AcceptedUser);
    }
    // The records made from now on carry the user who logged in.
    if (AcceptedUser > 0)
        Library().SetLastUser(AcceptedUser);
    done(QDialog::Accepted);
}

void TfmLogin::B_CancelClick()
{
    LoginState = 0;
    done(QDialog::Rejected);
}

// QDialog calls this for Escape, and its own version would leave LoginState unchanged. done() does
// not call reject(), so there is no loop.
void TfmLogin::reject()
{
    // Escape is the cancel button.
    B_CancelClick();
}

} // namespace norv::app
