#include "app/dialogs/options.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/theme.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>

namespace norv::app {

TfmOptions::TfmOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmOptions");
    setWindowTitle("Options de configuration");
    auto* layout = new QFormLayout(this);
    edUser = new QLineEdit(QString::number(Library().GetLastUser()), this);
    edUser->setObjectName("edUser");
    edUser->hide();
    SaveDir = new QLineEdit;
    SaveDir->setObjectName("SaveDir");
    layout->addRow("Répertoire de sauvergarde", SaveDir);

    auto check = [&](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption);
        box->setObjectName(name);
        layout->addRow(box);
        return box;
    };
    Link = check("Link", "Activer le couplage avec un logiciel externe");
    Accueil = check("Accueil", "Masquer la page d'accueil");
    Accueil->hide();
    P_BXEN15 = new QWidget;
    P_BXEN15->setObjectName("P_BXEN15");
    auto* radio = new QFormLayout(P_BXEN15);
    VeilleWifi = new QCheckBox("Activer la veille après", P_BXEN15);
    VeilleWifi->setObjectName("VeilleWifi");
    radio->addRow(VeilleWifi);
    layout->addRow(P_BXEN15);
    AcqPossible = check("AcqPossible", "Acquisitions accessibles avec calibrage peson modifié");
    AcqPossible->hide();
    Port = new QLineEdit("0");
    Port->setObjectName("Port");
    layout->addRow("Port COM", Port);

    // The electronics' family comes from the library's settings.
    const QString library = LibrarySettingsPath();
    const QString plate = QFileInfo::exists(library) ? IniFile(library).readString("Plate", "Name") : QString();
    P_BXEN15->setHidden(plate.toUpper() != "BXEN15");

    const QString path = SettingsPath();
    const bool exists = QFileInfo::exists(path);
    const IniFile ini(path);
    QString folder = exists ? ini.readString("Options", "SaveDir") : QString();
    // The original's default lived beside the program: "c:\kav-tor\data.sav".
    if (folder.isEmpty())
        folder = os::join(AppDir, "data.sav");
    folder.replace('\\', '/');
    SaveDir->setText(QDir(AppDir).filePath(folder));
    if (exists) {
        VeilleWifi->setChecked(ini.readBool("Options", "VeilleWifi", true) && !P_BXEN15->isHidden());
        Accueil->setChecked(ini.readBool("Options", "Accueil", false));
        AcqPossible->setChecked(ini.readBool("Options", "AcqPossible", false));
        AcqPossible->setHidden(!AcqPossible->isChecked());
        Link->setChecked(ini.readBool("Options", "Link", true));
        Port->setText(ini.readString("Options", "Port", "0"));
    }
    ApplyFormStyle(this);
}

int TfmOptions::ShowModal(int page)
{
    PageAsked = page;
    return 2;
}

} // namespace norv::app
