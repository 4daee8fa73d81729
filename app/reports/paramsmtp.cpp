/*
 * Edits and keeps the outgoing-mail settings and hands them, with the password, to whatever sends
 * mail. Settings come from the settings file as soon as the dialog is constructed, while the
 * keyring is opened only when a password or its place of storage is first asked for. Two cached
 * facts steer this: whether the password has been read and whether the keyring answers. ShowModal
 * loads both kinds of data into the edits, and btnOkClick writes them back and refreshes the
 * caches.
 */
#include "app/reports/paramsmtp.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "platform/ini/inifile.h"
#include "platform/keyring/secretstore.h"
#include "platform/ui/msgbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// Shown as reading matter in the Help box; choosing a line does not fill the server or port.
const char* const kProviders[] = {
    "Orange / Wanadoo : smtp.orange.fr (465)",
    "SFR / Neuf : smtp.sfr.fr (465)",
    "Free : smtp.free.fr (465)",
    "Bouygues Telecom : smtp.bbox.fr (587)",
    "La Poste : smtp.laposte.net (465)",
    "Gmail : smtp.gmail.com (587)",
    "Outlook / Hotmail : smtp-mail.outlook.com (587)",
    "Yahoo : smtp.mail.yahoo.com (465)",
    "iCloud : smtp.mail.me.com (587)",
    "OVH : ssl0.ovh.net (465)",
    "Gandi : mail.gandi.net (465)",
    "Infomaniak : mail.infomaniak.com (587)",
    "Ionos : smtp.ionos.fr (587)",
    "GMX : mail.gmx.com (587)",
    "Mailo : mail.mailo.com (465)",
};

} // namespace

TfmParamSMTP::TfmParamSMTP(QWidget* parent)
    : QDialog(parent),
      LegacyFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Norv99/smtp.secret")
{
    setObjectName("fmParamSMTP");
    setWindowTitle(QStringLiteral("Paramétrage du serveur SMTP"));
    Port = new QLineEdit(this);
    Port->setObjectName("Port");
    // Digits and dots only, as the port has always been typed.
    Port->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), Port));
    Serveur = new QLineEdit(this);
    Serveur->setObjectName("Serveur");
    Login = new QLineEdit(this);
    Login->setObjectName("Login");
    Pwd = new QLineEdit(this);
    Pwd->setObjectName("Pwd");
    Pwd->setEchoMode(QLineEdit::Password);
    Name = new QLineEdit(this);
    Name->setObjectName("Name");
    Help = new QPlainTextEdit(this);
    Help->setObjectName("Help");
    Help->setReadOnly(true);
    QStringList lines;
    for (const char* line : kProviders)
        lines << QString::fromUtf8(line);
    Help->setPlainText(lines.join('\n'));
    lStore = new QLabel(this);
    lStore->setObjectName("lStore");
    lStore->setWordWrap(true);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Serveur :"), Serveur);
    form->addRow(QStringLiteral("Port :"), Port);
    form->addRow(QStringLiteral("Mail :"), Login);
    form->addRow(QStringLiteral("Nom d'utilisateur :"), Name);
    form->addRow(QStringLiteral("Mot de passe :"), Pwd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lStore);
    layout->addWidget(new QLabel(QStringLiteral("Serveurs SMTP des principaux FAI :"), this));
    layout->addWidget(Help, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    resize(460, 460);
    connect(btnOk, &QPushButton::clicked, this, &TfmParamSMTP::btnOkClick);
    ApplyFormStyle(this);
    // Must come after the edits are created, since it writes into them. It reads the settings only
    // and leaves the keyring unopened.
    FormCreate();
}

TfmParamSMTP::~TfmParamSMTP()
{
    password_.fill('\0');
}

// What was learnt from the former store no longer holds, so both caches are dropped and the next
// call asks the new one. password_ itself stays until then.
void TfmParamSMTP::SetStore(std::unique_ptr<keyring::SecretStore> store)
{
    store_ = std::move(store);
    passwordRead_ = false;
    keyringAnswers_.reset();
}

// The desktop keyring is created on first use, so a store set through SetStore before that keeps
// it from being opened at all.
keyring::SecretStore& TfmParamSMTP::Store()
{
    if (!store_)
        store_ = keyring::desktopKeyring(QStringLiteral("Norv99"));
    return *store_;
}

bool TfmParamSMTP::KeyringAnswers()
{
    // A trial read decides: each state but Unavailable counts as an answer, including a keyring
    // that simply has no such entry. The outcome, yes or no, is kept until SetStore.
    if (!keyringAnswers_)
        keyringAnswers_ = Store().read(MailPasswordKey(AppDir)).state != keyring::Secret::State::Unavailable;
    return *keyringAnswers_;
}

QString TfmParamSMTP::Password()
{
    if (!passwordRead_) {
        IniFile ini(SettingsPath());
        const QString stored = ReadMailPassword(ini, Store(), MailPasswordKey(AppDir), LegacyFile);
        // Without a keyring, what was typed this session stays until the program ends.
        if (!stored.isEmpty() || KeyringAnswers())
            password_ = stored;
        // Set even when nothing was found, so an empty password does not cause a new read at each
        // call.
        passwordRead_ = true;
    }
    return password_;
}

// Callers must tell an empty string from no value: an empty string means sending without a
// password, while nullopt means the question was cancelled or answered with nothing.
std::optional<QString> TfmParamSMTP::PasswordForSending()
{
    // A relay that takes mail without logging in needs none.
    if (const QString known = Password(); !known.isEmpty() || settings_.name.isEmpty())
        return known;
    QString typed;
    if (!ui::passwordQuery(windowTitle(), QStringLiteral("Mot de passe de %1 sur %2 :").arg(settings_.name, settings_.server), typed) ||
        typed.isEmpty())
        return std::nullopt;
    return typed;
}

// Clearing passwordRead_ forces a new read at the next Password() call, but password_ is left
// alone so that one typed without a keyring survives reopening the dialog.
void TfmParamSMTP::FormCreate()
{
    settings_ = ReadMailSettings(IniFile(SettingsPath()));
    Port->setText(settings_.port);
    Serveur->setText(settings_.server);
    Login->setText(settings_.login);
    Name->setText(settings_.name);
    Pwd->clear();
    passwordRead_ = false;
}

void TfmParamSMTP::showStore()
{
    lStore->setText(KeyringAnswers()
                        ? QStringLiteral("Le mot de passe est conservé dans %1.").arg(Store().place())
                        : QStringLiteral("Aucun trousseau ne répond : le mot de passe n'est conservé nulle part. "
                                         "Celui saisi ici sert jusqu'à la fermeture du programme ; sinon il est "
                                         "demandé à chaque envoi."));
}

int TfmParamSMTP::ShowModal()
{
    FormCreate();
    // Follows FormCreate, which empties this edit and marks the password as unread.
    Pwd->setText(Password());
    showStore();
    // Without a screen the dialog is filled but not run, and the call returns at once with the
    // current result code.
    if (!ui::hasScreen())
        return result();
    return exec();
}

void TfmParamSMTP::btnOkClick()
{
    // The user name and the password stay empty for a relay that takes mail without logging in.
    if (Port->text().isEmpty() || Serveur->text().isEmpty() || Login->text().isEmpty()) {
        ui::messageBox(QStringLiteral("Veuillez remplir tous les champs !"), windowTitle(), ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    settings_ = {Port->text(), Serveur->text().trimmed(), Login->text().trimmed(), Name->text().trimmed()};
    IniFile ini(SettingsPath());
    WriteMailSettings(ini, settings_);
    // An unchanged password is not written again. If it was never read, password_ cannot be
    // compared with the store, so the edit is written whatever it holds.
    if (Pwd->text() != password_ || !passwordRead_) {
        if (KeyringAnswers() && !Store().write(MailPasswordKey(AppDir), Pwd->text()))
            ui::messageBox(QStringLiteral("Le mot de passe n'a pas pu être conservé (%1).").arg(Store().place()),
                           windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
        // Taken over even when the store refused it or none answers, so this session can still
        // send with it.
        password_ = Pwd->text();
        passwordRead_ = true;
    }
    // A password left by an older version in the settings file goes now that the store has one.
    if (ini.exists() && ini.valueExists("Mail", "Pwd"))
        ini.deleteKey("Mail", "Pwd");
    showStore();
    accept();
}

} // namespace norv::app
