/*
 * Builds the settings form at construction: a hidden field receives the library's last user, a
 * visible row the backup folder read from the settings file, with a folder beside the program as
 * fallback.
 */
#include "options.h"

#include "define.h"
#include "library.h"
#include "theme.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>

namespace norv::app {

TfmOptions::TfmOptions(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmOptions");
    setWindowTitle("Paramètres");
    auto* layout = new QFormLayout(this);
    edUser = new QLineEdit(QString::number(Library().GetLastUser()), this);
    edUser->setObjectName("edUser");
    edUser->hide();
    SaveDir = new QLineEdit;
    SaveDir->setObjectName("SaveDir");
    layout->addRow("Répertoire de sauvergarde", SaveDir);
    const QString path = SettingsPath();
    QString folder = QFileInfo::exists(path) ? IniFile(path).readString("Options", "SaveDir") : QString();
    // The original's default lived beside the program: "c:\kav-tor\data.sav".
    if (folder.isEmpty())
        folder = os::join(AppDir, "data.sav");
    folder.replace('\\', '/');
    // filePath() resolves a relative folder against AppDir and returns an absolute one unchanged,
    // so either form can be stored.
    SaveDir->setText(QDir(AppDir).filePath(folder));
    ApplyFormStyle(this);
}

} // namespace norv::app
