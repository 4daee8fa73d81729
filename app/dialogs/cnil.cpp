/*
 * Shows a read-only notice with a tick box and, on closing, stores in the settings file whether it
 * is to come again. The Ok button and QDialog's own reject both end in done, so the choice is
 * saved on either way out.
 */
#include "app/dialogs/cnil.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "platform/ini/inifile.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
const char* const kNotice =
    "Vous allez constituer un fichier informatisé de vos patients contenant des informations médicales "
    "confidentielles.\n\n"
    "Les articles 26, 34 et 40 de la loi n° 78-17 du 6 janvier 1978 relative à l'informatique, aux fichiers "
    "et aux libertés vous imposent des obligations quant à la détention d'informations concernant vos "
    "patients.\n\n"
    "Renseignez-vous et déclarez votre système informatique auprès de la Commission Nationale de "
    "l'Informatique et des Libertés (CNIL) :\n"
    "3 place de Fontenoy, TSA 80715, 75334 Paris Cedex 07\n"
    "Téléphone : 01 53 73 22 22\n"
    "Site web : www.cnil.fr";
}

TtfCnil::TtfCnil(QWidget* parent) : QDialog(parent)
{
    setObjectName("tfCnil");
    setWindowTitle("Cnil information");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("INFORMATION");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* text = new QPlainTextEdit(kNotice);
    text->setReadOnly(true);
    layout->addWidget(text);
    cbAffichage = new QCheckBox("Ne plus afficher ce message");
    cbAffichage->setObjectName("cbAffichage");
    layout->addWidget(cbAffichage);
    auto* ok = new QPushButton("&Ok");
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    ApplyFormStyle(this);
}

int TtfCnil::ShowModal()
{
    // open() does not wait for the user, so result() is read before any answer exists; the choice
    // is saved later, in done.
    open();
    return result();
}

void TtfCnil::done(int result)
{
    // Unless the box is ticked, the notice comes back at the next start.
    IniFile ini(SettingsPath());
    // Without a settings file nothing is written and the choice is not kept. The stored flag is
    // the inverse of the box: ticked writes false, unticked writes true.
    if (ini.exists())
        ini.writeBool("Main", "InfoCnil", !cbAffichage->isChecked());
    QDialog::done(result);
}

} // namespace norv::app
