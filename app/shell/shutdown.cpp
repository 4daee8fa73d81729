/*
 * Ends the program in two steps: MainCloseQuery can still stop the closing, and MainClose then
 * stores what has to outlast the run. The library's Exit comes in the first step and its user and
 * settings are saved in the second, so the two belong in that order. Both read the program's
 * globals, such as BackupDue and the data folders.
 */
#include "app/shell/shutdown.h"

#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/data/backup.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace norv::app {

bool MainCloseQuery(bool editInProgress)
{
    if (editInProgress) {
        ui::messageBox(Msg(64992), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    const QString question = Msg(64999) + "\r\r" + Msg(64844);
    // Without the shared dialog a temporary one asks the question, so closing is confirmed either
    // way.
    const int answer = F_Confirm ? F_Confirm->ShowModal(question) : TF_Confirm().ShowModal(question);
    if (answer != ui::Ok)
        return false;
    const int result = Library().Exit();
    if (result == -9)
        ui::messageBox(Msg(64756), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    // Zero and the negative results other than -9 keep the window open.
    return result > 0 || result == -9;
}

void MainClose(int currentUser, const QString& backupFolder)
{
    Library().SetLastUser(currentUser);
    Library().SaveIni();

    const bool folderExists = !backupFolder.isEmpty() && QFileInfo(backupFolder).isDir();
    bool backupOk = false;
    if (BackupDue && folderExists) {
        auto display = std::make_unique<TfmDisplay>();
        // The global points at a local window, so it is cleared before that window is destroyed.
        fmDisplay = display.get();
        fmDisplay->Show(Msg(64863), false);
        QString error;
        const QString data = F_Data ? F_Data->DataPath : QDir(AppDir).filePath("DATA");
        backupOk = BackupData(data, DocsDir, MoviesDir, backupFolder, &error);
        fmDisplay = nullptr;
        display.reset();
        if (!backupOk)
            ui::messageBox(Msg(65032) + error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
    }

    const QString settings = SettingsPath();
    // The counter is updated only in an existing settings file; a missing one is not created here.
    if (QFileInfo::exists(settings)) {
        IniFile ini(settings);
        const int index = ini.readInteger("Options", "SaveIndex", 1);
        ini.writeInteger("Options", "SaveIndex", NextSaveIndex(index, BackupDue, folderExists, backupOk));
    }
}

} // namespace norv::app
