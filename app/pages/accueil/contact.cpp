/*
 * Shows three read-only texts side by side, each taken from the "Contact" section of the settings
 * file or, without it, from a built-in text.
 */
#include "app/pages/accueil/contact.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/core/uiscale.h"
#include "platform/ini/inifile.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace norv::app {

namespace {
// A line break is written in the settings as a backslash and an "n", and turned into a real one
// here. The built-in texts take the same path, which is why they are written with "\\n" too.
QString setting(const QString& key, const QString& fallback)
{
    const QString path = SettingsPath();
    QString text = QFileInfo::exists(path) ? IniFile(path).readString("Contact", key, fallback) : fallback;
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}
} // namespace

TfmContact::TfmContact(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmContact");
    setWindowTitle("Contact");
    // With `CustomizeWindowHint` only the hints named here apply: a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const double scale = UiScale(this);
    setFixedSize(Scaled(876, scale), Scaled(368, scale));
    auto* layout = new QHBoxLayout(this);
    // Each call adds its box to the right of the last, so the order of the calls is the order on
    // screen.
    const auto box = [&](const char* name, const QString& key, const QString& fallback) {
        auto* edit = new QPlainTextEdit(setting(key, fallback), this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        layout->addWidget(edit);
        return edit;
    };
    Adresses = box("mmAdresses", "Adresses", "Adresse postale :\\nvoir le contrat de votre installation.");
    Telephones = box("mmTelephones", "Telephones", "Téléphone et télécopie :\\nvoir le contrat de votre installation.");
    Mails = box("mmMails", "Mails", "Adresses électroniques des services :\\nvoir le contrat de votre installation.");
    ApplyFormStyle(this);
}

} // namespace norv::app
